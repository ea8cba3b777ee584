// A message of the native bridge as the host passes it around: a name and text values by key.
#pragma once

#include <map>
#include <string>

namespace velmora::app {

using MessageParams = std::map<std::string, std::string>;

}  // namespace velmora::app
