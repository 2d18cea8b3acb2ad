/*
 * Builds an animated character from a skeleton file and a sprite sheet, then moves it through two
 * frame callbacks that work in opposite directions. The animation callback poses the bones and
 * lets the bounding-box polygons follow; the physics callback reads the polygons and moves the
 * bones to match. The polygons live in imgBoxes, a group of their own on the stage, and each
 * points to its bone. Dragging a polygon halts the animation, moves its bone, and at the end
 * resumes or stays stopped as playAnimationAfterDrag says.
 */
#include "game/libs/SkeletonHelper.h"

#include <cmath>
#include <cstdio>

#include "engine/anim/timers.h"
#include "engine/runtime/runtime.h"
#include "engine/display/image.h"
#include "engine/input/input.h"
#include "game/globals.h"

namespace game {

namespace {

const char* const kTitle = "SkeletonHelper";
const pk::Color kBoxFill{0, 1, 1, 1};
const pk::Color kBoxStroke{1, 0, 0, 1};
constexpr float kBoxAlpha = 0.01f;

void log(const std::string& line) { rt().console().log(line); }

// Numbers as a script would print them: whole numbers without a fraction.
std::string number(float v) {
    char text[32];
    // A value within 0.0001 of a whole number counts as whole, so 2.00003 prints as 2, while
    // 12.3456 prints as 12.35.
    if (std::fabs(v - std::round(v)) < 1e-4f) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

}  // namespace

std::shared_ptr<SkeletonHelper> SkeletonHelper::create(const SkeletonHelperOptions& options) {
    // A shared_ptr has to own the helper before a box is drawn, because drawBoundingBox passes
    // weak_from_this to touch handlers. After a failed build the destructor removes what was
    // already put on the stage.
    std::shared_ptr<SkeletonHelper> helper(new SkeletonHelper());
    if (!helper->build(options)) return nullptr;
    return helper;
}

SkeletonHelper::~SkeletonHelper() {
    // Both frame callbacks capture a bare this, so they must go before the members do. The
    // skeleton is null when its file could not be loaded, though imgBoxes is already on the stage
    // by then.
    removeAnimationUpdate();
    removePhysicsUpdate();
    if (skeleton) skeleton->group()->removeSelf();
    if (imgBoxes) imgBoxes->removeSelf();
}

bool SkeletonHelper::build(const SkeletonHelperOptions& options) {
    imgBoxes = pk::newGroup(&rt().stage());

    if (!options.sheetDescriptor.empty() && options.sheetDescriptor != pk::withoutExtension(options.imageSheetName) + ".json")
        log("SkeletonHelper: " + options.sheetDescriptor + " is not the descriptor beside " + options.imageSheetName +
            "; using the one beside the image");
    sheet_ = rt().sheets().load(options.imageSheetName);

    skeletonData = rt().skeletons().load(options.skeletonJson, options.scale);
    if (!skeletonData) return false;
    skeleton = std::make_unique<pk::Skeleton>(skeletonData);
    skeleton->setHooks({[this](const pk::Attachment& a) { return makeImage(a); },
                        [this](pk::DisplayObject& image, const pk::Attachment& a) { changeImage(image, a); }});

    pk::Group& group = *skeleton->group();
    group.x = group.y = 0;
    group.alpha = alpha;
    skeleton->flipX = flipX;
    skeleton->flipY = flipY;
    skeleton->debugBones = options.debug;
    skeleton->debugAabb = options.debugAabb;
    displayGroup = options.displayGroup;
    if (displayGroup) displayGroup->insert(skeleton->group());
    else rt().stage().insert(skeleton->group());

    skeleton->setToSetupPose();
    skeleton->updateWorldTransform();

    root = &skeleton->rootBone();
    root->x = root->y = 0;
    root->rotation = 0;
    root->scaleX = root->scaleY = 1;

    changeSkin(options.skin);

    stateData = std::make_shared<pk::AnimationStateData>(skeletonData);

    // Stays null only for a skeleton without animations, and track 0 then starts empty. A missing
    // or unknown name falls back to the front of the list.
    const pk::Animation* first = nullptr;
    if (skeletonData->animations.empty()) {
        log("SkeletonHelper: " + options.skeletonJson + " has no animations");
    } else if (!options.animationName) {
        first = skeletonData->animations.front().get();
        log("No params.animation provided, applying the first one: " + first->name);
    } else if (!(first = skeletonData->findAnimation(*options.animationName))) {
        first = skeletonData->animations.front().get();
        log("Animation name doesn't exist, applying the first one: " + first->name);
    }
    const bool loop = options.animLoop.value_or(true);

    state = std::make_unique<pk::AnimationState>(stateData, rt().console());
    if (first) state->setAnimation(0, first->name, loop, 0);
    playAnimation();
    return true;
}

std::shared_ptr<pk::DisplayObject> SkeletonHelper::makeImage(const pk::Attachment& attachment) {
    if (sheet_->frameCount() == 0) return nullptr;  // the sheet's loader has said why
    const auto frame = sheet_->frameIndex(attachment.name);
    if (!frame) {
        // insert reports true only for a name not seen before, so a missing frame is logged once
        // however often a slot asks for it.
        if (missingFrames_.insert(attachment.name).second)
            log("SkeletonHelper: no frame \"" + attachment.name + "\" in " + sheet_->path());
        return nullptr;
    }
    auto image = std::make_shared<pk::Image>(sheet_, *frame);
    image->name = attachment.name;
    image->setSize(attachment.width, attachment.height);
    return image;
}

void SkeletonHelper::changeImage(pk::DisplayObject& image, const pk::Attachment& attachment) {
    auto* sprite = dynamic_cast<pk::Image*>(&image);
    const auto frame = sheet_->frameIndex(attachment.name);
    // On a missing frame the picture keeps its old frame, name and size, unlike makeImage, which
    // then gives no picture.
    if (!sprite || !frame) {
        if (missingFrames_.insert(attachment.name).second)
            log("SkeletonHelper: no frame \"" + attachment.name + "\" in " + sheet_->path());
        return;
    }
    sprite->setFrame(*frame);
    sprite->name = attachment.name;
    sprite->setSize(attachment.width, attachment.height);
}

void SkeletonHelper::removeAnimationUpdate() {
    if (!animationUpdate_) return;
    rt().frameCallbacks().remove(animationUpdate_);
    animationUpdate_ = 0;
}

void SkeletonHelper::removePhysicsUpdate() {
    if (!physicsUpdate_) return;
    rt().frameCallbacks().remove(physicsUpdate_);
    physicsUpdate_ = 0;
}

// Removing both callbacks first keeps a repeated call from registering a duplicate and stops
// physics from writing the same bones. Clearing dragEnabled affects only boxes drawn later;
// handlers already attached stay.
void SkeletonHelper::playAnimation() {
    animationIsPlaying = true;
    physicsIsPlaying = false;
    dragEnabled = false;
    removePhysicsUpdate();
    removeAnimationUpdate();
    // The negative mark makes the first step zero, so time spent paused or dragging is not played
    // back as one jump.
    lastFrameMs_ = -1;
    animationUpdate_ = rt().frameCallbacks().add([this](double nowMs) { animationFrame(nowMs); });
}

// Hands the bones to physics only if an animation callback was registered. Called again, it just
// clears the flag and leaves a running physics callback in place.
void SkeletonHelper::stopAnimation() {
    if (animationUpdate_) {
        removeAnimationUpdate();
        if (physicsEnabled) playPhysics();
    }
    animationIsPlaying = false;
}

void SkeletonHelper::animationFrame(double nowMs) {
    const float step = lastFrameMs_ < 0 ? 0.0f : static_cast<float>((nowMs - lastFrameMs_) / 1000.0);
    lastFrameMs_ = nowMs;
    animationCompleted = state->current(0) == nullptr;
    state->update(step);
    state->apply(*skeleton);

    pk::Group& group = *skeleton->group();
    group.x = x;
    group.y = y;
    group.alpha = alpha;
    skeleton->flipX = flipX;
    skeleton->flipY = flipY;
    // Root values are written after apply, so the helper's rotation and scale win over what the
    // animation set on the root. The closing updateWorldTransform passes them on to the other
    // bones.
    root->rotation = -rotation;
    root->scaleX = scaleX;
    root->scaleY = scaleY;
    if (isPolygonPresent) moveBoxesToBones();
    skeleton->updateWorldTransform();
}

void SkeletonHelper::changeSkin(const std::optional<std::string>& skinName) {
    const std::vector<pk::Skin>& skins = skeletonData->skins;
    if (skins.empty()) return;
    // A skin asked for as "default" is treated like an unknown one and leads to the first skin in
    // the list.
    if (skinName && *skinName != "default" && skeletonData->findSkin(*skinName)) {
        skeleton->setSkin(*skinName);
        skeleton->setSlotsToSetupPose();
        log("skin exists: \t" + *skinName);
        return;
    }
    skeleton->setSkin(skins.front().name);
    skeleton->setSlotsToSetupPose();
    log(skinName ? "skin doesn't exist, using the first one available"
                 : "No config.skin provided even when skins exist, using the first one available");
}

void SkeletonHelper::changeAnimation(const ChangeAnimationOptions& options) {
    if (!options.newAnimation) {
        rt().alert(kTitle, "Pleaes provide a valid animation name");
        return;
    }
    const pk::TrackEntry* current = state->current(0);
    // The fade is stored for a pair of names, from track 0's animation to the new one, before
    // setAnimation starts the change. animationCompleted is true until the first animation frame
    // has run, so a change made earlier sets no fade.
    if (!animationCompleted && current) stateData->setMix(current->name(), *options.newAnimation, options.transitionTime);
    state->setAnimation(options.track, *options.newAnimation, options.loop, options.delay);
}

void SkeletonHelper::changeItem(const ChangeItemOptions& options) {
    if (!options.slot) {
        rt().alert(kTitle, "Plese provide a slot name");
        return;
    }
    if (!skeletonData->findSlot(*options.slot)) {
        rt().alert(kTitle, "Slot named: " + *options.slot + " doesn't exist. Please verity");
        return;
    }
    if (!options.item) {
        skeleton->setAttachment(*options.slot, "");
        return;
    }
    const pk::Attachment* attachment = skeleton->getAttachment(*options.slot, *options.item);
    if (!attachment) {
        rt().alert(kTitle, "Attachment named: " + *options.item + " doesn't exist. Please verify");
        return;
    }
    // The lookup key and the attachment's own name can differ; the slot changes only when both
    // equal the requested item.
    if (attachment->name == *options.item) skeleton->setAttachment(*options.slot, *options.item);
}

pk::Point SkeletonHelper::parentLocalPoint(const pk::Bone& bone, pk::Point point) const {
    return bone.parent ? bone.parent->worldToLocal(point) : point;
}

std::vector<std::shared_ptr<SkeletonBox>> SkeletonHelper::boxes() const {
    // The list is a snapshot of shared pointers, so callers can loop over it while boxes are added
    // to or taken from the group.
    std::vector<std::shared_ptr<SkeletonBox>> list;
    for (const auto& child : imgBoxes->children())
        if (auto box = std::dynamic_pointer_cast<SkeletonBox>(child)) list.push_back(std::move(box));
    return list;
}

SkeletonBox* SkeletonHelper::findBox(const std::string& name) const {
    for (const auto& child : imgBoxes->children())
        if (auto* box = dynamic_cast<SkeletonBox*>(child.get()); box && box->name == name) return box;
    return nullptr;
}

std::shared_ptr<SkeletonBox> SkeletonHelper::drawBoundingBox(const BoundingBoxOptions& options) {
    isPolygonPresent = true;
    pk::Bone* bone = skeleton->findBone(options.bone);
    const pk::Attachment* attachment = skeleton->getAttachment(options.slot, options.boundingBox);
    const pk::Slot* slot = skeleton->findSlot(options.slot);
    if (!bone || !slot || !attachment || attachment->type != pk::AttachmentType::boundingBox) {
        rt().alert("Skeleton Helper", "Please provide a valid bone, slot or bounding box name");
        return nullptr;
    }

    // Skeleton y points up, the display's down; a single mirror flag turns the outline over.
    std::vector<pk::Point> points;
    const std::vector<float>& v = attachment->vertices;
    // Vertices are x, y pairs, and a lone last value is dropped. The pair 10, 20 becomes 10, -20
    // unmirrored, -10, -20 with flipX and 10, 20 with flipY. The flips are read once, so changing
    // them later does not reshape the outline.
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        points.push_back({flipX ? -v[i] : v[i], flipY ? v[i + 1] : -v[i + 1]});

    const pk::Group& group = *skeleton->group();
    auto box = std::make_shared<SkeletonBox>(points);
    box->anchorX = options.anchorX;
    box->anchorY = options.anchorY;
    // With the group at 100, 200 and the bone at world 10, 30 the box lands at 110, 170.
    box->x = group.x + bone->worldX;
    box->y = group.y - bone->worldY;
    box->boundingBox = options.boundingBox;
    box->name = box->boneName = options.bone;
    box->bbBone = bone;
    box->slotName = options.slot;
    box->alpha = kBoxAlpha;
    box->setFillColor(kBoxFill);
    box->setStrokeColor(kBoxStroke);
    box->strokeWidth = 1;

    if (options.hasBody) {
        // From here on stopAnimation switches to physics; nothing in this class sets the flag
        // back.
        physicsEnabled = true;
        box->density = options.density;
        box->friction = options.friction;
        box->bounce = options.bounce;
        box->isSensor = options.isSensor;
        box->bodyType = options.bodyType;
        pk::BodyPiece piece;
        piece.density = box->density;
        piece.friction = box->friction;
        piece.bounce = box->bounce;
        piece.isSensor = box->isSensor;
        // The body's outline is about the polygon's centre, as the polygon itself is.
        pk::Bounds extent;
        for (const pk::Point p : points) extent.add(p);
        // For x values from 10 to 50 the centre is 30, so the body's outline runs from -20 to 20.
        const float cx = (extent.xMin + extent.xMax) / 2, cy = (extent.yMin + extent.yMax) / 2;
        for (const pk::Point p : points) {
            piece.polygon.push_back(p.x - cx);
            piece.polygon.push_back(p.y - cy);
        }
        rt().physics().addBody(box, box->bodyType, {piece});
    }

    // Handlers are attached only here, so dragEnabled must be set before the box is drawn. They
    // hold the helper weakly, so a touch after its end does nothing, and the box by bare pointer,
    // since the box owns the handler and a shared pointer would form a cycle.
    if (dragEnabled) {
        log("Drag is enabled");
        const std::weak_ptr<SkeletonHelper> self = weak_from_this();
        SkeletonBox* const target = box.get();
        const bool withBody = options.hasBody;
        // A dynamic body is pulled by a joint; a static one, or a box while physics is off, is
        // moved directly. Once physics is enabled, a box without a body gets no handler.
        if (physicsEnabled && withBody && box->bodyType == pk::BodyType::dynamicBody) {
            log("Physics drag enabled");
            box->onTouch = [self, target](const pk::TouchEvent& e) {
                auto helper = self.lock();
                return helper && helper->onPhysicsDrag(*target, e);
            };
        } else if (!physicsEnabled || (withBody && box->bodyType == pk::BodyType::staticBody)) {
            log("Non-Physics drag enabled");
            box->onTouch = [self, target](const pk::TouchEvent& e) {
                auto helper = self.lock();
                return helper && helper->onPlainDrag(*target, e);
            };
        }
    }

    imgBoxes->insert(box);
    imgBoxes->toFront();
    return box;
}

// Undoes the box placement: group at 100, 200 and box at 110, 170 give the point 10, 30 with y up.
// That point is then mapped into the parent's frame, because bones store local positions.
pk::Point SkeletonHelper::boxPointOnBone(const SkeletonBox& box, float& angle) const {
    const pk::Group& group = *skeleton->group();
    angle = box.rotation - group.rotation;
    return parentLocalPoint(*box.bbBone, {box.x - group.x, -(box.y - group.y)});
}

void SkeletonHelper::moveBoxesToBones() {
    const pk::Group& group = *skeleton->group();
    for (const auto& box : boxes()) {
        const pk::Bone& bone = *box->bbBone;
        box->x = group.x + bone.worldX;
        box->y = group.y - bone.worldY;
        // Angles turn opposite ways in y-up and y-down space, so 30 becomes -30. A single mirror
        // reverses the turn again and keeps 30; two mirrors cancel out.
        box->rotation = exactlyOneFlip() ? bone.worldRotationX() : -bone.worldRotationX();
    }
}

void SkeletonHelper::placeBone(SkeletonBox& box, pk::Point local, float angle) {
    box.bbBone->x = local.x;
    box.bbBone->y = local.y;
    box.bbBone->rotation = -angle;
    skeleton->updateWorldTransform();
}

void SkeletonHelper::endDrag(SkeletonBox& box, int touchId) {
    rt().input().setFocus(nullptr, touchId);
    box.hasFocus = false;
    // playAnimation also removes a physics callback started by the drag, while stopAnimation
    // leaves it running.
    if (playAnimationAfterDrag) playAnimation();
    else stopAnimation();
}

bool SkeletonHelper::onPhysicsDrag(SkeletonBox& box, const pk::TouchEvent& e) {
    float angle = 0;
    // Read before the switch, so a move puts the bone where physics has brought the box so far,
    // not directly under the finger.
    const pk::Point local = boxPointOnBone(box, angle);
    pk::Physics& physics = rt().physics();
    switch (e.phase) {
        case pk::TouchPhase::began: {
            box.oldX = box.x;
            box.oldY = box.y;
            rt().input().setFocus(box.shared_from_this(), e.id);
            box.hasFocus = true;
            // The animation callback must be gone while the joint pulls; otherwise
            // moveBoxesToBones would put the box back on its bone every frame.
            stopAnimation();
            if (const auto body = physics.body(box)) box.tempJoint = physics.newTouchJoint(*body, e.x, e.y);
            log("joint created at\t" + number(e.x) + "\t" + number(e.y));
            break;
        }
        case pk::TouchPhase::moved:
            if (!box.hasFocus) break;
            if (box.tempJoint) {
                box.tempJoint->setTarget(e.x, e.y);
                box.tempJoint->setMaxForce(10000);
                box.tempJoint->setFrequency(50);
                box.tempJoint->setDamping(0);
            }
            placeBone(box, local, angle);
            break;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled:
            if (!box.hasFocus) break;
            physics.removeJoint(box.tempJoint);
            box.tempJoint.reset();
            endDrag(box, e.id);
            break;
    }
    return false;
}

bool SkeletonHelper::onPlainDrag(SkeletonBox& box, const pk::TouchEvent& e) {
    float angle = 0;
    const pk::Point local = boxPointOnBone(box, angle);
    switch (e.phase) {
        case pk::TouchPhase::began:
            box.oldX = box.x;
            box.oldY = box.y;
            rt().input().setFocus(box.shared_from_this(), e.id);
            box.hasFocus = true;
            // Only the callback is removed here, because stopAnimation would also start physics
            // when it is enabled.
            removeAnimationUpdate();
            break;
        case pk::TouchPhase::moved:
            if (!box.hasFocus) break;
            // Measured from the touch start, so the grabbed point stays under the finger: a box at
            // 100, touched at 40 and dragged to 55, moves to 115.
            box.x = box.oldX + (e.x - e.xStart);
            box.y = box.oldY + (e.y - e.yStart);
            // The bone takes the box's placement from before this move, so it trails by one event.
            placeBone(box, local, angle);
            break;
        case pk::TouchPhase::ended:
        case pk::TouchPhase::cancelled:
            if (!box.hasFocus) break;
            endDrag(box, e.id);
            break;
    }
    return false;
}

// Does not remove the animation callback; stopAnimation does that before calling. While an
// animation runs, go through stopAnimation, or both callbacks will write the bones.
void SkeletonHelper::playPhysics() {
    log("Because Physics is Enabled, now playPhysics() is running");
    physicsIsPlaying = true;
    animationIsPlaying = false;
    removePhysicsUpdate();
    physicsUpdate_ = rt().frameCallbacks().add([this](double) { physicsFrame(); });
}

void SkeletonHelper::physicsFrame() {
    // Boxes come in child order, so draw a parent bone's box before those of its children;
    // otherwise a child is mapped through its parent's old placement. The helper's position, scale
    // and rotation are not copied in this mode.
    for (const auto& box : boxes()) {
        float angle = 0;
        const pk::Point local = boxPointOnBone(*box, angle);
        pk::Bone& bone = *box->bbBone;
        bone.x = local.x;
        bone.y = local.y;
        bone.rotation = exactlyOneFlip() ? angle : -angle;
        // Before the next box, so each box maps through its parent's new placement.
        skeleton->updateWorldTransform();
    }
}

void SkeletonHelper::createJoint(const std::optional<std::string>& parentBoneName,
                                 const std::optional<std::string>& childBoneName, float lowerLimit, float upperLimit) {
    const char* const invalid = "Child or Parent Bone Name: is not valid. Please provide a valid bone name";
    if (!parentBoneName || !childBoneName) {
        rt().alert(kTitle, invalid);
        return;
    }
    SkeletonBox* parent = findBox(*parentBoneName);
    if (parent) log("Parent boneName exists");
    SkeletonBox* child = findBox(*childBoneName);
    if (child) log("Child boneName exists");
    if (!parent || !child) {
        rt().alert(kTitle, invalid);
        return;
    }
    pk::Physics& physics = rt().physics();
    const auto parentBody = physics.body(*parent), childBody = physics.body(*child);
    if (!parentBody || !childBody) {
        log("SkeletonHelper: createJoint needs bodies on both \"" + *parentBoneName + "\" and \"" + *childBoneName + "\"");
        return;
    }
    // The pivot sits where the child box is at this moment, so the boxes should already be in
    // place on their bones.
    physics.newPivotJoint(*parentBody, *childBody, child->x, child->y, pk::PivotLimits{true, lowerLimit, upperLimit});
}

void SkeletonHelper::hideBone(const std::optional<std::string>& slotName, const std::optional<std::string>& boundingBoxName) {
    if (!slotName) {
        rt().alert(kTitle, "Slot Name: is not valid. Please provide a valid slot name");
        return;
    }
    // The slot is emptied before the box name is looked up, so a wrong box name raises an alert
    // but the slot is hidden all the same.
    skeleton->setAttachment(*slotName, "");
    if (!boundingBoxName) return;
    for (const auto& box : boxes()) {
        if (box->boundingBox != *boundingBoxName) continue;
        log("boundingBox Slot exists");
        // Only the body is removed; the polygon stays in imgBoxes and can still be found by name.
        if (physicsEnabled) rt().physics().removeBody(*box);
        return;
    }
    rt().alert(kTitle, "BoundingBox Name: is not valid. Please provide a BoundingBox name");
}

void SkeletonHelper::identifyBoundingBoxes() {
    const auto list = boxes();
    log("imgBoxes: " + std::to_string(imgBoxes->numChildren()) + " children");
    for (size_t i = 0; i < list.size(); ++i) {
        const SkeletonBox& b = *list[i];
        log("  [" + std::to_string(i + 1) + "] polygon name=" + b.name + " boundingBox=" + b.boundingBox +
            " slot=" + b.slotName + " x=" + number(b.x) + " y=" + number(b.y));
    }
    // Numbers count from 1 over the boxes alone, so the front of the list prints as 1.
    for (size_t i = 0; i < list.size(); ++i)
        log("BoundingBox Name: " + list[i]->name + "\t=> YourInstance.imgBoxes[" + std::to_string(i + 1) + "]");
}

}  // namespace game
