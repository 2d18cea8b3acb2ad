#pragma once
// A posable skeleton made from a SkeletonData: bones with local and world transforms, slots with
// colours and attachments, a worn skin, and a display group in which every visible region
// attachment is one image, placed, tinted and stacked at each world-transform update.
// Skeleton space has y pointing up; the group's frame has y pointing down.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/skeleton/skeleton_data.h"

namespace pk {

struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World matrix (skeleton space): world = (a*lx + b*ly + worldX, c*lx + d*ly + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    float worldRotationX() const;  // degrees, counter-clockwise
    Point localToWorld(Point local) const;
    // A point of skeleton space in this bone's own frame.
    Point worldToLocal(Point world) const;
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color color;
    const Attachment* attachment = nullptr;
};

// How the skeleton turns region attachments into display objects.
struct AttachmentHooks {
    std::function<std::shared_ptr<DisplayObject>(const Attachment&)> makeImage;
    std::function<void(DisplayObject&, const Attachment&)> changeImage;
};

// The local pose of every bone and the colour of every slot, for blending animations.
struct BoneLocal {
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
};
struct PoseSnapshot {
    std::vector<BoneLocal> bones;
    std::vector<Color> slotColors;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<Group>& group() const { return group_; }
    void setHooks(AttachmentHooks hooks) { hooks_ = std::move(hooks); }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Bones' world transforms, then the images: one per visible region in draw order.
    void updateWorldTransform();

    Bone& rootBone() { return bones_.front(); }
    std::vector<Bone>& bones() { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    std::vector<int>& drawOrder() { return drawOrder_; }  // slot indices, back to front
    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    // Wears a named skin (or "default"); false when there is none of that name.
    bool setSkin(const std::string& name);
    const Skin* skin() const { return skin_; }
    // In the worn skin first, then in the default skin.
    const Attachment* getAttachment(int slot, const std::string& key) const;
    const Attachment* getAttachment(const std::string& slotName, const std::string& key) const;
    // Puts the attachment into the slot; an empty key empties it. False when the slot or the
    // attachment is unknown (the slot then keeps what it had).
    bool setAttachment(const std::string& slotName, const std::string& key);

    bool flipX = false, flipY = false;
    // Debug drawing: a line along every bone with a dot at its origin; the bounding rectangle.
    bool debugBones = false, debugAabb = false;

    void snapshot(PoseSnapshot& out) const;
    // Bounds of the visible regions in the group's frame, from the latest update.
    const Bounds& bounds() const { return bounds_; }

private:
    void updateBone(Bone& bone) const;
    void placeImages();
    void drawDebug();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    const Skin* skin_ = nullptr;
    AttachmentHooks hooks_;
    std::shared_ptr<Group> group_;
    std::shared_ptr<Group> debugGroup_;
    struct Shown {
        const Attachment* attachment = nullptr;
        std::shared_ptr<DisplayObject> image;
    };
    std::vector<Shown> shown_;  // by slot index
    Bounds bounds_;
};

}  // namespace pk
