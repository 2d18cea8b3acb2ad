#pragma once
// Triangles that draw a rectangle of a picture's texels through an affine map, cut along the
// picture's coverage cells so that its transparent parts cost nothing and its opaque parts can be
// drawn without blending.
#include <SDL.h>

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

// Appends to `blended` (and, with opaqueApart, to `opaque`). Cells are cut into runs along each
// row; every run carries the vertices of the run ends in the rows above and below, so that
// neighbouring pieces share every vertex of their common edges and meet without cracks or
// double-drawn pixels. Where the pieces would cost more setup than the pixels they leave out,
// the rectangle goes to `blended` as one quad.
void appendTexelMesh(const Texture& texture, const TexelRect& source, const Affine& texelToPixels, SDL_Color color,
                     const TexelMeshOptions& options, Mesh& blended, Mesh* opaque);

}  // namespace pk
