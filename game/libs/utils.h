#pragma once
// Small text helpers shared by the scenes.
#include <string>

namespace game::utils {

// The text with its first character capitalised when it is a lower-case ASCII letter.
std::string firstToUpper(const std::string& text);

}  // namespace game::utils
