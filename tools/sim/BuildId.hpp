// The commit the program was built from, as git named it when the build ran ("unknown" outside a
// git work tree; "+changes" marks a tree with uncommitted edits).
#pragma once

namespace velmora::sim {

const char* buildCommit();

}  // namespace velmora::sim
