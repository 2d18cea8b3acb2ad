#pragma once
// An animated, touchable skeletal character: a skeleton file dressed from a sprite sheet, its
// animation advanced every frame, with cross-faded animation changes, skins and items, and
// optional bounding-box polygons that follow bones, can be dragged and can carry bodies.
// Wrong names are reported on the console and by one-button alerts, never to the child.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/display/image_sheet.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"

namespace game {

struct SkeletonHelperOptions {
    std::string skeletonJson;     // required: skeleton file in the resource folder
    std::string imageSheetName;   // required: sheet image
    std::string sheetDescriptor;  // required: its descriptor, the JSON beside the image
    float scale = 1;
    std::optional<std::string> skin;           // absent: the first named skin
    std::optional<std::string> animationName;  // absent: the first animation
    std::optional<bool> animLoop;              // absent: true
    pk::Group* displayGroup = nullptr;         // absent: the skeleton's group stays at the top level
    bool debug = false;      // bones drawn as lines with a dot at their origin
    bool debugAabb = false;  // the skeleton's bounding rectangle outlined
};

struct ChangeAnimationOptions {
    std::optional<std::string> newAnimation;
    float transitionTime = 0.5f;  // seconds
    float delay = 0;
    int track = 0;
    bool loop = true;
};

struct ChangeItemOptions {
    std::optional<std::string> slot;
    std::optional<std::string> item;  // absent: empty the slot
};

struct BoundingBoxOptions {
    std::string bone, slot, boundingBox;
    float anchorX = 0.5f, anchorY = 0.5f;
    bool hasBody = false;
    float density = 0.3f, friction = 0.3f, bounce = 0.2f;
    bool isSensor = false;
    pk::BodyType bodyType = pk::BodyType::dynamicBody;
};

// A polygon made from a bounding-box attachment, following its bone.
class SkeletonBox : public pk::PolygonShape {
public:
    explicit SkeletonBox(std::vector<pk::Point> outline) : pk::PolygonShape(std::move(outline)) {}

    std::string boundingBox;  // the attachment it was made from
    std::string boneName;     // also its name
    pk::Bone* bbBone = nullptr;
    std::string slotName;
    float density = 0.3f, friction = 0.3f, bounce = 0.2f;
    bool isSensor = false;
    pk::BodyType bodyType = pk::BodyType::dynamicBody;
    float oldX = 0, oldY = 0;
    bool hasFocus = false;
    std::shared_ptr<pk::Joint> tempJoint;
};

class SkeletonHelper : public std::enable_shared_from_this<SkeletonHelper> {
public:
    // Builds the character and starts its animation. Nothing when the skeleton file cannot be
    // read (the loader writes why).
    static std::shared_ptr<SkeletonHelper> create(const SkeletonHelperOptions& options);
    // Stops the updates and takes the character and its boxes off the display.
    ~SkeletonHelper();
    SkeletonHelper(const SkeletonHelper&) = delete;
    SkeletonHelper& operator=(const SkeletonHelper&) = delete;

    // Placement, copied onto the character every animation frame.
    float x = 0, y = 0;
    float rotation = 0;  // degrees; the root bone gets its negative (the skeleton's y points up)
    float scaleX = 1, scaleY = 1;
    bool flipX = false, flipY = false;
    float alpha = 1;

    bool animationIsPlaying = true;
    bool physicsIsPlaying = false;
    bool animationCompleted = true;  // track 0 was empty at the start of the latest frame
    bool physicsEnabled = false;
    bool dragEnabled = false;
    bool playAnimationAfterDrag = true;
    bool isPolygonPresent = false;

    std::shared_ptr<const pk::SkeletonData> skeletonData;
    std::unique_ptr<pk::Skeleton> skeleton;
    pk::Bone* root = nullptr;
    std::shared_ptr<pk::AnimationStateData> stateData;
    std::unique_ptr<pk::AnimationState> state;
    pk::Group* displayGroup = nullptr;
    std::shared_ptr<pk::Group> imgBoxes;

    // The skeleton's own group, for touch listeners and stacking.
    pk::Group& group() const { return *skeleton->group(); }

    void playAnimation();
    void stopAnimation();
    void changeSkin(const std::optional<std::string>& skinName);
    void changeAnimation(const ChangeAnimationOptions& options);
    void changeItem(const ChangeItemOptions& options);

    std::shared_ptr<SkeletonBox> drawBoundingBox(const BoundingBoxOptions& options);
    void playPhysics();
    void createJoint(const std::optional<std::string>& parentBoneName, const std::optional<std::string>& childBoneName,
                     float lowerLimit = -270, float upperLimit = 270);
    void hideBone(const std::optional<std::string>& slotName, const std::optional<std::string>& boundingBoxName = {});
    void identifyBoundingBoxes();
    // A point relative to the skeleton group's origin (x right, y up) in the bone's parent's frame:
    // the local position that puts the bone there. A root bone takes the point as it is.
    pk::Point parentLocalPoint(const pk::Bone& bone, pk::Point point) const;

private:
    SkeletonHelper() = default;
    bool build(const SkeletonHelperOptions& options);
    std::shared_ptr<pk::DisplayObject> makeImage(const pk::Attachment& attachment);
    void changeImage(pk::DisplayObject& image, const pk::Attachment& attachment);
    void animationFrame(double nowMs);
    void physicsFrame();
    void moveBoxesToBones();
    void removeAnimationUpdate();
    void removePhysicsUpdate();
    std::vector<std::shared_ptr<SkeletonBox>> boxes() const;
    SkeletonBox* findBox(const std::string& name) const;
    // The box's placement mapped onto its bone: the local point and the angle.
    pk::Point boxPointOnBone(const SkeletonBox& box, float& angle) const;
    // The dragged box's bone follows it; a drag's end gives the touch back and resumes or stops.
    void placeBone(SkeletonBox& box, pk::Point local, float angle);
    void endDrag(SkeletonBox& box, int touchId);
    bool onPhysicsDrag(SkeletonBox& box, const pk::TouchEvent& event);
    bool onPlainDrag(SkeletonBox& box, const pk::TouchEvent& event);
    bool exactlyOneFlip() const { return flipX != flipY; }

    std::shared_ptr<pk::ImageSheet> sheet_;
    std::set<std::string> missingFrames_;  // each reported once
    int animationUpdate_ = 0, physicsUpdate_ = 0;
    double lastFrameMs_ = -1;
};

}  // namespace game
