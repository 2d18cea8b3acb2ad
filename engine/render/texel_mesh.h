#pragma once
// Triangles that draw a rectangle of a picture's texels through an affine map, cut along the
// picture's coverage cells so that its transparent parts cost nothing and its opaque parts can be
// drawn without blending.
#include <SDL.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture_coverage.h"

namespace pk {

struct Texture;

// Texels [x0, x1) x [y0, y1).
struct TexelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void clear() { vertices.clear(), indices.clear(); }
    bool empty() const { return indices.empty(); }
};

struct TexelMeshOptions {
    bool skipClear = true;     // false where transparent texels still change pixels (multiply)
    bool opaqueApart = false;  // opaque cells go to their own mesh
    float screenWidth = 0, screenHeight = 0;  // pieces wholly outside are left out (0: no culling)
};

// A rectangle of a picture as drawn into a picture of its own at its place on screen, with the
// opaque pieces' vertices that draw from it (made and used by the renderer).
struct TexelCopy {
    std::shared_ptr<SDL_Texture> texture;
    std::vector<SDL_Vertex> vertices;
    bool refused = false;  // the pieces cover too little for a copy to pay, or it could not be made
};

// The pieces a rectangle of a picture was last drawn in, and where.
struct TexelPieces {
    Affine texelToPixels;
    SDL_Color color{};
    float screenWidth = 0, screenHeight = 0;
    Mesh blended, opaque;
    TexelCopy copy;  // of the opaque pieces' pixels, once the picture has stayed put
};

// What cutting one rectangle of a picture costs at each level of its coverage: it does not depend
// on where the rectangle is drawn, so it is worked out once per rectangle (a whole picture or a
// frame of a sheet) and kept with the picture, with the pieces it was last drawn in (a picture
// that stays where it is is not cut again).
class TexelCuts {
public:
    struct Level {
        float texels = 0;  // texels left in
        float triangles = 0;
    };
    struct Key {
        float x0, y0, x1, y1;
        bool skipClear, opaqueApart;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::vector<Level> levels;
        std::optional<TexelPieces> last;
    };
    std::unordered_map<Key, Entry, KeyHash> byRectangle;
};

// A rectangle of texels drawn onto a quad of pixels as two triangles split along the diagonal from
// its top-left to its bottom-right corner, each mapping its texels affinely.
struct TexelQuad {
    TexelRect source;
    Point pixels[4];  // top-left, bottom-left, bottom-right, top-right

    // Below zero in the bottom-left triangle, above it in the top-right one.
    float side(Point t) const;
    Point lower(Point t) const;
    Point upper(Point t) const;
    // The point a fraction k of the way along the diagonal.
    Point diagonal(float k) const;
};

// Returns the pieces' record kept with the picture when they are those of its last draw in the
// same place, else null.
TexelPieces* appendTexelMesh(const Texture& texture, const TexelRect& source, const Affine& texelToPixels,
                             SDL_Color color, const TexelMeshOptions& options, Mesh& blended, Mesh* opaque);

// The same for a rectangle drawn onto a quad (a picture with moved corners), cutting every piece
// along the quad's diagonal; its pieces are not kept.
void appendTexelQuadMesh(const Texture& texture, const TexelQuad& quad, SDL_Color color, const TexelMeshOptions& options,
                         Mesh& blended, Mesh* opaque);

}  // namespace pk
