# Writes IN's text into OUT as the C++ string velmora::sim::kManifestText (run at build time, so the
# program carries the manifest it was built with).
file(READ "${IN}" text)
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; do not edit.\nnamespace velmora::sim {\nextern const char* const kManifestText;\nconst char* const kManifestText = R\"velmora_manifest(${text})velmora_manifest\";\n}  // namespace velmora::sim\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
