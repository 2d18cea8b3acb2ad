#pragma once
// The display tree: every visible thing is a DisplayObject in a Group. Objects are shared
// pointers; timers and transitions hold them weakly, so removing an object silences them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace pk {

class Group;

enum class TouchPhase { began, moved, ended, cancelled };
const char* touchPhaseName(TouchPhase phase);

struct TouchEvent {
    int id = 0;
    TouchPhase phase = TouchPhase::began;
    float x = 0, y = 0;            // content units
    float xStart = 0, yStart = 0;  // where this touch began
    double time = 0;               // ms since start
    class DisplayObject* target = nullptr;
};

// Returns true to claim the touch; false lets it pass to what lies below.
using TouchHandler = std::function<bool(const TouchEvent&)>;

struct DrawContext {
    Renderer& renderer;
    Affine world;  // object's local frame -> screen pixels
    float alpha = 1;
};

// A colour as vertex bytes, its opacity multiplied by `alpha`.
SDL_Color vertexColor(const Color& c, float alpha);
// Draws a texture onto a quad given in the object's local frame, corners in the order top-left,
// bottom-left, bottom-right, top-right, with texture coordinates from 0 to 1.
void drawTexturedQuad(const DrawContext& ctx, const Texture* texture, const Point (&quad)[4],
                      const float (&uv)[4][2], const Color& color, BlendMode blend);

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    virtual const char* type() const = 0;

    // The anchor every new object starts with (start-up makes it the centre).
    static void setDefaultAnchor(float ax, float ay);

    std::string name;
    float x = 0, y = 0;
    float rotation = 0;  // degrees, clockwise
    float xScale = 1, yScale = 1;
    float alpha = 1;
    float anchorX, anchorY;
    bool visible = true;
    // Stage rectangles outside which nothing of this object is drawn, for parts known to be
    // covered by what is drawn later: a fill-bound renderer then spends nothing on them. The
    // object is drawn once within each, so they must not overlap; none means no clip. Not nested:
    // the children of a clipped group must not clip themselves.
    std::vector<Bounds> drawClips;
    bool hitTestable = false;  // takes touches even while invisible or fully transparent
    BlendMode blend = BlendMode::normal;
    TouchHandler onTouch;

    int id() const { return id_; }
    Group* parent() const { return parent_; }
    bool removed() const { return removed_; }
    void removeSelf();
    void toFront();
    void toBack();
    void setPosition(float px, float py) { x = px, y = py; }
    void setScale(float s) { xScale = yScale = s; }
    void translate(float dx, float dy) { x += dx, y += dy; }

    // Unscaled size in content units. Groups report the size of their children.
    virtual float width() const { return 0; }
    virtual float height() const { return 0; }
    virtual void setSize(float w, float h) {}
    // Tint of images and text, fill of shapes.
    virtual void setFillColor(const Color& c) {}
    // What the state dump shows for "frame", "text" and (when not empty) "lit".
    virtual std::string frameName() const { return {}; }
    virtual std::string textValue() const { return {}; }
    virtual std::string litText() const { return {}; }

    Affine localTransform() const;
    Affine contentTransform() const;  // local frame -> content units
    Point localToContent(Point p) const { return contentTransform().apply(p); }
    Point contentToLocal(Point p) const { return contentTransform().inverse().apply(p); }
    // The object's own extent in its local frame (anchor applied).
    virtual Bounds localBounds() const;
    Bounds contentBounds() const;
    virtual bool hitTest(Point local) const { return localBounds().contains(local); }
    // Whether a touch may land on this object now.
    bool touchable() const { return hitTestable || (visible && alpha > 0); }

    // Called by the parent while drawing the tree.
    void render(const DrawContext& parentContext) const;

protected:
    // Draws the object itself; ctx.world maps its local frame to pixels.
    virtual void draw(const DrawContext& ctx) const {}
    virtual void markRemoved();

private:
    friend class Group;
    Group* parent_ = nullptr;
    bool removed_ = false;
    int id_;
};

class Group : public DisplayObject {
public:
    const char* type() const override { return "group"; }

    // When true the group's anchor applies to the bounds of its children, so the group is
    // positioned (and turns) about that point; otherwise its origin is its position.
    bool anchorChildren = false;
    // A modal group catches every touch that reaches it: nothing below it sees one.
    bool modal = false;

    void insert(std::shared_ptr<DisplayObject> child);
    void insert(int index, std::shared_ptr<DisplayObject> child);  // index from 0; clamped
    void remove(DisplayObject* child);
    void removeAll();
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::shared_ptr<DisplayObject>& child(int index) const { return children_[index]; }
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    int indexOf(const DisplayObject* child) const;
    // Depth-first search by name over the subtree.
    std::shared_ptr<DisplayObject> find(const std::string& childName) const;

    float width() const override { return childBounds().width(); }
    float height() const override { return childBounds().height(); }
    Bounds localBounds() const override;
    bool hitTest(Point) const override { return false; }
    // Bounds of the children in the group's own frame (before the children offset).
    Bounds childBounds() const;
    Affine childrenOffset() const;

protected:
    void draw(const DrawContext& ctx) const override;
    void markRemoved() override;

private:
    friend class DisplayObject;
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// Makes an object of type T and inserts it into parent (when given).
template <class T, class... Args>
std::shared_ptr<T> make(Group* parent, Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if (parent) parent->insert(object);
    return object;
}

std::shared_ptr<Group> newGroup(Group* parent);

}  // namespace pk
