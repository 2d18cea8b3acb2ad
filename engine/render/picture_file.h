#pragma once
// Decoding a picture file only once its header has been read: a header that claims a side larger
// than any texture the game needs would otherwise cost gigabytes before it could be refused.
#include <string>

#include <SDL.h>

namespace pk {

inline constexpr int kMaxPictureSide = 8192;

// The decoded PNG or JPEG picture, or nullptr with the reason in SDL_GetError(): no regular file,
// not a PNG or JPEG picture, a header claiming more than kMaxPictureSide a side, or the decoder's
// own error.
SDL_Surface* loadPicture(const std::string& file);

}  // namespace pk
