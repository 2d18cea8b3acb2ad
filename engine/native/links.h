#pragma once
// How the native services reach the platform: the console for what they refuse and the opener
// of addresses (the runtime's openURL) for what they open.
#include <functional>
#include <string>

#include "engine/core/console.h"

namespace pk {

struct NativeLinks {
    Console& console;
    std::function<void(const std::string& address)> openURL;
};

}  // namespace pk
