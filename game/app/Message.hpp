// A message of the native bridge as the host passes it around: a name and text values by key (the
// bridge's own parameter type).
#pragma once

#include "engine/platform/NativeBridge.hpp"

namespace velmora::app {

using MessageParams = stage::BridgeParams;

}  // namespace velmora::app
