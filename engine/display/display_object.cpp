/*
 * Keeps a tree of drawable objects and draws it from the root down. Groups own their children
 * through shared pointers, while each child holds a plain parent_ pointer that insert and the
 * removal methods keep in step with the list. render() multiplies the local transform and alpha
 * into the context it is given and calls draw(), which in a group renders the children in list
 * order, so later ones lie on top. Bounds and content transforms are worked out afresh from the
 * tree on each call, with nothing cached.
 */
#include "engine/display/display_object.h"

#include <algorithm>

namespace pk {

namespace {
float gDefaultAnchorX = 0.5f, gDefaultAnchorY = 0.5f;
int gNextId = 1;
}  // namespace

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::began: return "began";
        case TouchPhase::moved: return "moved";
        case TouchPhase::ended: return "ended";
        case TouchPhase::cancelled: return "cancelled";
    }
    return "?";
}

SDL_Color vertexColor(const Color& c, float alpha) {
    // Adding 0.5 rounds to the nearest step: 0.5 * 255 + 0.5 = 128. The clamp comes first because
    // converting a float outside the byte's range is undefined.
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

void drawTexturedQuad(const DrawContext& ctx, const Texture* texture, const Point (&quad)[4],
                      const float (&uv)[4][2], const Color& color, BlendMode blend) {
    const SDL_Color bytes = vertexColor(color, ctx.alpha);
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        const Point p = ctx.world.apply(quad[i]);
        verts[i] = SDL_Vertex{{p.x, p.y}, bytes, {uv[i][0], uv[i][1]}};
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so the corners must come in
    // order around the quad.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    ctx.renderer.drawGeometry(texture, verts, kIndices, blend);
}

void DisplayObject::setDefaultAnchor(float ax, float ay) {
    gDefaultAnchorX = ax;
    gDefaultAnchorY = ay;
}

// The default anchor is copied at construction, so changing it later affects only objects made
// afterwards.
DisplayObject::DisplayObject() : anchorX(gDefaultAnchorX), anchorY(gDefaultAnchorY), id_(gNextId++) {}

void DisplayObject::removeSelf() {
    // Hold ourselves: the parent may own the last reference.
    auto self = shared_from_this();
    if (parent_) parent_->remove(this);
    // Group::remove only detaches; the removed flag is set here, and for a group it spreads to its
    // descendants.
    markRemoved();
}

void DisplayObject::markRemoved() { removed_ = true; }

void DisplayObject::toFront() {
    if (!parent_) return;
    auto self = shared_from_this();
    Group* p = parent_;
    auto& kids = p->children_;
    // The erase drops the list's reference, and self keeps the object alive until it is put back.
    // A non-null parent_ means the object is in that list, so the search finds it.
    kids.erase(std::find(kids.begin(), kids.end(), self));
    kids.push_back(self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto self = shared_from_this();
    auto& kids = parent_->children_;
    kids.erase(std::find(kids.begin(), kids.end(), self));
    kids.insert(kids.begin(), self);
}

Affine DisplayObject::localTransform() const { return Affine::trs(x, y, rotation, xScale, yScale); }

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    // A group's bounds are measured in its children's space, so its own anchor offset has to be
    // applied before its local transform.
    if (auto g = dynamic_cast<const Group*>(this)) m = m * g->childrenOffset();
    for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * p->childrenOffset() * m;
    return m;
}

Bounds DisplayObject::localBounds() const {
    Bounds b;
    const float w = width(), h = height();
    // The anchor is the local origin: a width of 100 with anchorX 0.5 spans -50 to 50.
    b.add(Point{-anchorX * w, -anchorY * h});
    b.add(Point{(1 - anchorX) * w, (1 - anchorY) * h});
    return b;
}

Bounds DisplayObject::contentBounds() const {
    const Bounds local = localBounds();
    Bounds out;
    if (local.empty) return out;
    const Affine m = contentTransform();
    // All four corners are needed, since under rotation any of them may become an extreme.
    out.add(m.apply({local.xMin, local.yMin}));
    out.add(m.apply({local.xMax, local.yMin}));
    out.add(m.apply({local.xMin, local.yMax}));
    out.add(m.apply({local.xMax, local.yMax}));
    return out;
}

void DisplayObject::render(const DrawContext& parentContext) const {
    if (!visible || alpha <= 0) return;
    DrawContext ctx{parentContext.renderer, parentContext.world * localTransform(), parentContext.alpha * alpha};
    // Faded below half a step of 8-bit opacity, a picture changes no pixel (multiplying ignores
    // opacity), yet a full-screen one still costs a full screen of blending.
    if (ctx.alpha * 255.0f < 0.5f && blend != BlendMode::multiply && !dynamic_cast<const Group*>(this)) return;
    if (drawClips.empty()) {
        draw(ctx);
        return;
    }
    // The whole object is drawn once for each clip, and the clip is cleared afterwards so that it
    // does not carry over to the next object.
    for (const Bounds& clip : drawClips) {
        ctx.renderer.setClip(&clip);
        draw(ctx);
    }
    ctx.renderer.setClip(nullptr);
}

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(numChildren(), std::move(child)); }

void Group::insert(int index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    // Detaching comes before the clamp, so when a child moves within its own group the index
    // refers to the list without it: in A, B, C, inserting A at 3 is clamped to 2, after C.
    if (child->parent_) child->parent_->remove(child.get());
    child->parent_ = this;
    child->removed_ = false;
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(child));
}

void Group::remove(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    // A pointer that is not in this group is ignored. For one that is, parent_ is cleared before
    // the erase, which may destroy the child.
    if (it == children_.end()) return;
    (*it)->parent_ = nullptr;
    children_.erase(it);
}

void Group::removeAll() {
    // The list is emptied first, so the group already has no children while they are being marked.
    auto kids = std::move(children_);
    children_.clear();
    for (auto& k : kids) {
        k->parent_ = nullptr;
        k->markRemoved();
    }
}

int Group::indexOf(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

std::shared_ptr<DisplayObject> Group::find(const std::string& childName) const {
    for (const auto& c : children_) {
        // The search goes depth first: a child's whole subtree is tried before its next sibling,
        // and the first match wins.
        if (c->name == childName) return c;
        if (auto g = dynamic_cast<const Group*>(c.get()))
            if (auto found = g->find(childName)) return found;
    }
    return nullptr;
}

Bounds Group::childBounds() const {
    Bounds b;
    for (const auto& c : children_) {
        const Bounds cb = c->localBounds();
        if (cb.empty) continue;
        // A child group reports bounds without its anchor offset, so the offset is added here;
        // other objects get the identity.
        const Affine m = c->localTransform() * (dynamic_cast<const Group*>(c.get())
                                                    ? static_cast<const Group*>(c.get())->childrenOffset()
                                                    : Affine{});
        b.add(m.apply({cb.xMin, cb.yMin}));
        b.add(m.apply({cb.xMax, cb.yMin}));
        b.add(m.apply({cb.xMin, cb.yMax}));
        b.add(m.apply({cb.xMax, cb.yMax}));
    }
    return b;
}

Bounds Group::localBounds() const { return childBounds(); }

Affine Group::childrenOffset() const {
    if (!anchorChildren) return {};
    const Bounds b = childBounds();
    if (b.empty) return {};
    // Moves the anchor point of the children's box to the origin: children spanning 10 to 110 with
    // anchorX 0.5 shift by -(10 + 50) = -60 and then span -50 to 50.
    return Affine::translate(-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height()));
}

void Group::draw(const DrawContext& ctx) const {
    // render() has already put this group's transform and alpha into ctx, so only the anchor
    // offset is added.
    const DrawContext inner{ctx.renderer, anchorChildren ? ctx.world * childrenOffset() : ctx.world, ctx.alpha};
    for (const auto& c : children_) c->render(inner);
}

void Group::markRemoved() {
    DisplayObject::markRemoved();
    for (auto& c : children_) c->markRemoved();
}

std::shared_ptr<Group> newGroup(Group* parent) { return make<Group>(parent); }

}  // namespace pk
