/*
 * Poses a bone hierarchy and mirrors it into display objects. Setup values or animations fill the
 * local fields of bones and slots; updateWorldTransform then derives each bone's world matrix from
 * its parent, places one image per visible region and finally draws the debug shapes. Changes to
 * local pose, skin, attachments or draw order therefore show only after the next update. The slot
 * index is shared by slots_, shown_ and the values in drawOrder_, and bones and slots point into
 * the skeleton data, which the shared pointer keeps alive.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

#include "engine/display/shapes.h"

namespace pk {

namespace {

float cosDeg(float d) { return std::cos(degToRad(d)); }
float sinDeg(float d) { return std::sin(degToRad(d)); }

const Color kDebugBone{1, 0.2f, 0.2f, 1};
const Color kDebugBox{0.2f, 0.6f, 1, 1};

}  // namespace

void Bone::setToSetupPose() {
    x = data->x, y = data->y, rotation = data->rotation;
    scaleX = data->scaleX, scaleY = data->scaleY;
    shearX = data->shearX, shearY = data->shearY;
}

// The direction of the bone's world x axis, whose components are a and c; scale does not affect it
// unless it is negative or zero.
float Bone::worldRotationX() const { return radToDeg(std::atan2(c, a)); }

Point Bone::localToWorld(Point p) const { return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY}; }

Point Bone::worldToLocal(Point p) const {
    const float det = a * d - b * c;
    // A bone scaled to zero on an axis has no inverse, so the origin is returned instead of
    // dividing by almost nothing.
    if (std::fabs(det) < 1e-12f) return {0, 0};
    const float dx = p.x - worldX, dy = p.y - worldY;
    return {(d * dx - b * dy) / det, (a * dy - c * dx) / det};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)), group_(newGroup(nullptr)) {
    // The vector gets its full size before parent pointers are taken; resizing it later would
    // leave those pointers and the slots' bone pointers dangling.
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones[i];
        const int parent = data_->bones[i].parent;
        bones_[i].parent = parent >= 0 ? &bones_[parent] : nullptr;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].data = &data_->slots[i];
        slots_[i].bone = &bones_[data_->slots[i].bone];
    }
    drawOrder_.resize(slots_.size());
    shown_.resize(slots_.size());
    setToSetupPose();
}

Skeleton::~Skeleton() {
    // The group is shared and may outlive the skeleton, so the images are taken out of it
    // explicitly.
    for (Shown& s : shown_)
        if (s.image) s.image->removeSelf();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        s.color = s.data->color;
        // Looked up through the worn skin, so the same setup name can give a different attachment
        // after a skin change.
        s.attachment = s.data->attachment.empty() ? nullptr : getAttachment(static_cast<int>(i), s.data->attachment);
        drawOrder_[i] = static_cast<int>(i);
    }
}

Bone* Skeleton::findBone(const std::string& name) {
    for (Bone& b : bones_)
        if (b.data->name == name) return &b;
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
    for (Slot& s : slots_)
        if (s.data->name == name) return &s;
    return nullptr;
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = data_->findSkin(name);
    if (!skin) return false;
    // Slots keep the attachments they already show; the new skin takes effect in later lookups,
    // such as setSlotsToSetupPose.
    skin_ = skin;
    return true;
}

const Attachment* Skeleton::getAttachment(int slot, const std::string& key) const {
    if (skin_)
        if (const Attachment* a = skin_->find(slot, key)) return a;
    return data_->defaultSkin ? data_->defaultSkin->find(slot, key) : nullptr;
}

const Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& key) const {
    const SlotData* slot = data_->findSlot(slotName);
    return slot ? getAttachment(slot->index, key) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& key) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (key.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    const Attachment* a = getAttachment(slot->data->index, key);
    if (!a) return false;
    slot->attachment = a;
    return true;
}

// Resizing reuses the caller's storage when the sizes match, so repeated snapshots need no new
// allocation. Attachments and draw order are not captured.
void Skeleton::snapshot(PoseSnapshot& out) const {
    out.bones.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        out.bones[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
    }
    out.slotColors.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) out.slotColors[i] = slots_[i].color;
}

void Skeleton::updateBone(Bone& bone) const {
    // The y axis stands 90 degrees ahead of the x axis. With no rotation or shear and unit scale,
    // la and ld come out as 1 and lb and lc as 0, up to rounding.
    const float rx = bone.rotation + bone.shearX, ry = bone.rotation + 90 + bone.shearY;
    float la = cosDeg(rx) * bone.scaleX, lb = cosDeg(ry) * bone.scaleY;
    float lc = sinDeg(rx) * bone.scaleX, ld = sinDeg(ry) * bone.scaleY;
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    const Bone* p = bone.parent;
    if (!p) {
        // A root has nothing to inherit, so its transform mode is ignored and the flips enter
        // here, reaching normal children through the matrix.
        bone.a = la * fx, bone.b = lb * fx, bone.c = lc * fy, bone.d = ld * fy;
        bone.worldX = bone.x * fx;
        bone.worldY = bone.y * fy;
        return;
    }
    float pa = p->a, pb = p->b, pc = p->c, pd = p->d;
    // The position uses the parent's full matrix in each mode; the modes differ only in what the
    // axes inherit.
    bone.worldX = pa * bone.x + pb * bone.y + p->worldX;
    bone.worldY = pc * bone.x + pd * bone.y + p->worldY;
    switch (bone.data->transform) {
        case TransformMode::normal:
            bone.a = pa * la + pb * lc, bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc, bone.d = pc * lb + pd * ld;
            return;
        case TransformMode::onlyTranslation:
            bone.a = la, bone.b = lb, bone.c = lc, bone.d = ld;
            break;
        case TransformMode::noRotationOrReflection: {
            // Keep the parent's scale, drop its turn: express the bone against an unrotated frame.
            float s = pa * pa + pc * pc, parentRotation;
            if (s > 1e-4f) {
                // Rebuilds the parent's y axis square to its x axis with the area kept and any
                // reflection dropped. For pa 2, pd 3 and no turn, s is 6 / 4 = 1.5 and pd becomes
                // 3 again.
                s = std::fabs(pa * pd - pb * pc) / s;
                pb = pc * s, pd = pa * s;
                parentRotation = radToDeg(std::atan2(pc, pa));
            } else {
                // The parent's x axis has collapsed, so its turn is read from the y axis instead.
                pa = 0, pc = 0;
                parentRotation = 90 - radToDeg(std::atan2(pd, pb));
            }
            const float r1 = rx - parentRotation, r2 = ry - parentRotation;
            la = cosDeg(r1) * bone.scaleX, lb = cosDeg(r2) * bone.scaleY;
            lc = sinDeg(r1) * bone.scaleX, ld = sinDeg(r2) * bone.scaleY;
            bone.a = pa * la - pb * lc, bone.b = pa * lb - pb * ld;
            bone.c = pc * la + pd * lc, bone.d = pc * lb + pd * ld;
            break;
        }
        case TransformMode::noScale:
        case TransformMode::noScaleOrReflection: {
            // Follow the parent's turn at unit scale.
            const float cs = cosDeg(bone.rotation), sn = sinDeg(bone.rotation);
            // The bone's x direction carried through the parent. The flips are divided out here
            // because the last line of the method multiplies them in again.
            float za = (pa * cs + pb * sn) / fx, zc = (pc * cs + pd * sn) / fy;
            float s = std::sqrt(za * za + zc * zc);
            // A near-zero vector is left as it is rather than divided by its tiny length.
            if (s > 1e-5f) s = 1 / s;
            za *= s, zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // noScale keeps a parent's mirroring: a negative determinant that the flips do not
            // account for turns the y axis over. The other mode skips this.
            if (bone.data->transform == TransformMode::noScale && ((pa * pd - pb * pc < 0) != (flipX != flipY))) s = -s;
            const float r = kPi / 2 + std::atan2(zc, za);
            const float zb = std::cos(r) * s, zd = std::sin(r) * s;
            // Rotation is already contained in za and zc, so only shear and scale remain to be
            // applied.
            la = cosDeg(bone.shearX) * bone.scaleX, lb = cosDeg(90 + bone.shearY) * bone.scaleY;
            lc = sinDeg(bone.shearX) * bone.scaleX, ld = sinDeg(90 + bone.shearY) * bone.scaleY;
            bone.a = za * la + zb * lc, bone.b = za * lb + zb * ld;
            bone.c = zc * la + zd * lc, bone.d = zc * lb + zd * ld;
            break;
        }
    }
    // Normal mode has returned before this point, since its parent matrix already carries the
    // flips.
    bone.a *= fx, bone.b *= fx, bone.c *= fy, bone.d *= fy;
}

void Skeleton::updateWorldTransform() {
    for (Bone& b : bones_) updateBone(b);  // parents come before children
    placeImages();
    if (debugBones || debugAabb) drawDebug();
}

void Skeleton::placeImages() {
    bounds_ = {};
    int index = 0;
    for (int slotIndex : drawOrder_) {
        Slot& slot = slots_[slotIndex];
        Shown& shown = shown_[slotIndex];
        const Attachment* att = slot.attachment;
        // A slot with nothing to draw loses its image altogether, so showing it again goes through
        // makeImage.
        if (!att || att->type != AttachmentType::region || !hooks_.makeImage) {
            if (shown.image) shown.image->removeSelf();
            shown = {};
            continue;
        }
        if (!shown.image) {
            shown.image = hooks_.makeImage(*att);
            // With no image made, the slot is skipped and tried again at the next update.
            if (!shown.image) continue;
        } else if (shown.attachment != att && hooks_.changeImage) {
            hooks_.changeImage(*shown.image, *att);
        }
        shown.attachment = att;
        const Bone& bone = *slot.bone;
        // The region's frame inside the bone, then the bone's world matrix.
        const float cs = cosDeg(att->rotation), sn = sinDeg(att->rotation);
        const float ra = cs * att->scaleX, rb = -sn * att->scaleY, rc = sn * att->scaleX, rd = cs * att->scaleY;
        const float m00 = bone.a * ra + bone.b * rc, m01 = bone.a * rb + bone.b * rd;
        const float m10 = bone.c * ra + bone.d * rc, m11 = bone.c * rb + bone.d * rd;
        const Point at = bone.localToWorld({att->x, att->y});
        DisplayObject& image = *shown.image;
        // Into the group's frame, whose y points down.
        image.x = at.x;
        // Negating y turns angles round too: a matrix turned 90 degrees counter-clockwise has m00
        // 0 and m10 1, which gives a rotation of -90.
        image.y = -at.y;
        const float sx = std::sqrt(m00 * m00 + m10 * m10);
        image.rotation = radToDeg(std::atan2(-m10, m00));
        image.xScale = sx;
        // The determinant over the x length gives a signed height, so mirroring ends up in yScale:
        // axes (2, 0) and (0, -3) give 2 and -6 / 2 = -3.
        image.yScale = sx > 1e-6f ? (m00 * m11 - m01 * m10) / sx : 0;
        image.anchorX = image.anchorY = 0.5f;
        image.setFillColor(slot.color * att->color);
        image.blend = slot.data->blend;
        // index counts only the images shown, so they fill the group from position 0 in draw
        // order. Images already in place are not inserted again.
        if (index >= group_->numChildren() || group_->child(index).get() != &image) group_->insert(index, shown.image);
        ++index;
        const float hw = std::fabs(att->width * 0.5f), hh = std::fabs(att->height * 0.5f);
        // The corners go through the full matrix, then y is negated to match the group's frame.
        for (const Point corner : {Point{-hw, -hh}, Point{hw, -hh}, Point{hw, hh}, Point{-hw, hh}}) {
            const Point w{m00 * corner.x + m01 * corner.y + at.x, m10 * corner.x + m11 * corner.y + at.y};
            bounds_.add(Point{w.x, -w.y});
        }
    }
}

void Skeleton::drawDebug() {
    if (!debugGroup_) debugGroup_ = newGroup(nullptr);
    // Debug shapes are rebuilt from nothing at each update rather than moved.
    debugGroup_->removeAll();
    group_->insert(debugGroup_);  // always on top of the images
    if (debugBones) {
        for (const Bone& b : bones_) {
            const float len = std::max(b.data->length, 1.0f);
            auto line = newRect(debugGroup_.get(), 0, 0, len, 2);
            // Anchored at its left middle, the line starts at the bone's origin and turns about
            // it.
            line->anchorX = 0, line->anchorY = 0.5f;
            line->x = b.worldX, line->y = -b.worldY;
            line->rotation = -b.worldRotationX();
            // The line has the setup length, so the world length of the x axis stretches it to
            // match scaling.
            line->xScale = std::sqrt(b.a * b.a + b.c * b.c);
            line->setFillColor(kDebugBone);
            auto dot = newCircle(debugGroup_.get(), b.worldX, -b.worldY, 3);
            dot->setFillColor(kDebugBone);
        }
    }
    if (debugAabb && !bounds_.empty) {
        auto box = newRect(debugGroup_.get(), (bounds_.xMin + bounds_.xMax) / 2, (bounds_.yMin + bounds_.yMax) / 2,
                           bounds_.width(), bounds_.height());
        box->setFillColor({0, 0, 0, 0});
        box->strokeWidth = 1;
        box->setStrokeColor(kDebugBox);
    }
}

}  // namespace pk
