/*
 * Capitalises a leading ASCII letter, so "menu" becomes "Menu"; other text returns unchanged.
 */
#include "game/libs/utils.h"

namespace game::utils {

std::string firstToUpper(const std::string& text) {
    std::string out = text;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace game::utils
