/*
 * Turns skeleton JSON into an immutable, shareable SkeletonData and caches the result by file and
 * scale. Skeletons::load reads the text and hands it to SkeletonData::parse, where a Reader walks
 * bones, slots, skins and animations in that order, because later sections refer to earlier ones
 * by name and are stored with indices. Malformed input is thrown as an exception from any depth,
 * and parse converts it to a null result with a message. Lengths are multiplied by the scale while
 * reading, so nothing downstream has to know it.
 */
#include "engine/skeleton/skeleton_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/console.h"
#include "engine/skeleton/animation.h"

namespace pk {

// Ordered, so that the file's key order decides which skin and animation come first.
using json = nlohmann::ordered_json;

namespace {

// Not derived from std::exception, which is why parse catches it separately from the JSON
// library's own errors.
struct ParseError {
    std::string what;
};

// A member of an object, or an empty object when it is absent (a reference that outlives loops).
const json& member(const json& j, const char* key) {
    static const json empty = json::object();
    const auto it = j.find(key);
    return it != j.end() ? *it : empty;
}

// A value of the wrong type counts as absent and gives the fallback, not an error.
float num(const json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string str(const json& j, const char* key, const std::string& fallback = {}) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// "rrggbbaa" (or "rrggbb") hex.
Color parseColor(const std::string& hex) {
    Color c;
    // Two hex digits become 0 to 1: "80" is 128 / 255, about 0.502. std::stoi throws when it finds
    // no digits, and the catch below turns that into a parse error.
    auto channel = [&](size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0f; };
    try {
        if (hex.size() >= 6) c = {channel(0), channel(2), channel(4), 1};
        // Runs after the six-digit case, which set alpha to 1, and replaces that alpha when two
        // more digits are present.
        if (hex.size() >= 8) c.a = channel(6);
    } catch (const std::exception&) {
        throw ParseError{"bad colour \"" + hex + "\""};
    }
    return c;
}

TransformMode parseTransform(const json& bone) {
    const std::string mode = str(bone, "transform");
    if (mode == "onlyTranslation") return TransformMode::onlyTranslation;
    if (mode == "noRotationOrReflection") return TransformMode::noRotationOrReflection;
    if (mode == "noScale") return TransformMode::noScale;
    if (mode == "noScaleOrReflection") return TransformMode::noScaleOrReflection;
    // An unknown mode is an error, because a wrong guess would misplace the bone and its children;
    // an absent mode goes on to the inherit flags.
    if (!mode.empty() && mode != "normal") throw ParseError{"unknown transform \"" + mode + "\""};
    // Older files say which parts of the parent's transform a bone ignores.
    const bool rotation = bone.value("inheritRotation", true), scale = bone.value("inheritScale", true);
    // Both flags off leaves only the position to inherit. This must be tested before the single
    // flags, or the first of them would claim the case.
    if (!rotation && !scale) return TransformMode::onlyTranslation;
    if (!rotation) return TransformMode::noRotationOrReflection;
    if (!scale) return TransformMode::noScale;
    return TransformMode::normal;
}

// An unrecognised blend name falls back to normal, unlike an unknown transform.
BlendMode parseBlend(const std::string& blend) {
    if (blend == "additive") return BlendMode::add;
    if (blend == "multiply") return BlendMode::multiply;
    if (blend == "screen") return BlendMode::screen;
    return BlendMode::normal;
}

// Holds the state of one parse. The JSON root is kept by reference, so it has to outlive the
// reader; the data it returns holds copies and does not need the root.
class Reader {
public:
    Reader(const json& root, float scale) : root_(root), scale_(scale) {
        const std::string version = str(member(root, "skeleton"), "spine");
        // Only the first character decides: "4.1" selects absolute curve control points, while
        // "3.8" or a missing version leaves them relative.
        absoluteCurves_ = !version.empty() && version[0] >= '4';
    }

    std::shared_ptr<SkeletonData> read() {
        auto data = std::make_shared<SkeletonData>();
        // The root is const, and indexing a const JSON object with a missing key is undefined, so
        // contains comes first here and in the other sections.
        if (root_.contains("skeleton") && root_["skeleton"].is_object()) {
            data->width = num(root_["skeleton"], "width", 0) * scale_;
            data->height = num(root_["skeleton"], "height", 0) * scale_;
        }
        // The order matters: slots look up bones, skins look up slots, and animations look up
        // both.
        readBones(*data);
        readSlots(*data);
        readSkins(*data);
        readAnimations(*data);
        return data;
    }

private:
    void readBones(SkeletonData& data) {
        const json& bones = member(root_, "bones");
        if (!bones.is_array() || bones.empty()) throw ParseError{"no bones"};
        for (const json& b : bones) {
            BoneData bone;
            bone.index = static_cast<int>(data.bones.size());
            bone.name = str(b, "name");
            if (bone.name.empty()) throw ParseError{"a bone without a name"};
            // Names are how later sections refer to bones, so a duplicate would make those
            // references ambiguous.
            if (data.findBone(bone.name)) throw ParseError{"bone \"" + bone.name + "\" twice"};
            const std::string parent = str(b, "parent");
            if (!parent.empty()) {
                // Parents come first in the file, so a parent named later is unknown or a cycle.
                const BoneData* p = data.findBone(parent);
                if (!p) throw ParseError{"bone \"" + bone.name + "\": unknown or later parent \"" + parent + "\""};
                // The index is stored rather than the pointer, because push_back may move the
                // bones. As parents precede children, parent is less than the bone's own index.
                bone.parent = p->index;
            } else if (!data.bones.empty()) {
                throw ParseError{"bone \"" + bone.name + "\" has no parent; only the first bone is the root"};
            }
            // Length and position take the scale; angles, shears and scale factors are unit-free
            // and stay as written.
            bone.length = num(b, "length", 0) * scale_;
            bone.x = num(b, "x", 0) * scale_;
            bone.y = num(b, "y", 0) * scale_;
            bone.rotation = num(b, "rotation", 0);
            bone.scaleX = num(b, "scaleX", 1);
            bone.scaleY = num(b, "scaleY", 1);
            bone.shearX = num(b, "shearX", 0);
            bone.shearY = num(b, "shearY", 0);
            bone.transform = parseTransform(b);
            data.bones.push_back(bone);
        }
    }

    void readSlots(SkeletonData& data) {
        if (!root_.contains("slots")) return;
        const json& slots = root_["slots"];
        if (!slots.is_array()) throw ParseError{"\"slots\" is not a list"};
        for (const json& s : slots) {
            SlotData slot;
            slot.index = static_cast<int>(data.slots.size());
            slot.name = str(s, "name");
            if (slot.name.empty()) throw ParseError{"a slot without a name"};
            const BoneData* bone = data.findBone(str(s, "bone"));
            if (!bone) throw ParseError{"slot \"" + slot.name + "\": unknown bone \"" + str(s, "bone") + "\""};
            // Every slot must name a known bone, so this index is valid for a skeleton to use
            // unchecked.
            slot.bone = bone->index;
            slot.color = parseColor(str(s, "color", "ffffffff"));
            slot.attachment = str(s, "attachment");
            slot.blend = parseBlend(str(s, "blend", "normal"));
            data.slots.push_back(slot);
        }
    }

    std::shared_ptr<const Attachment> readAttachment(const std::string& key, const json& a) {
        auto att = std::make_shared<Attachment>();
        // An attachment without its own name takes the key it is filed under.
        att->name = str(a, "name", key);
        const std::string type = str(a, "type", "region");
        if (type == "region") {
            att->x = num(a, "x", 0) * scale_;
            att->y = num(a, "y", 0) * scale_;
            att->rotation = num(a, "rotation", 0);
            att->scaleX = num(a, "scaleX", 1);
            att->scaleY = num(a, "scaleY", 1);
            // A missing size counts as 32 before scaling, so a scale of 0.5 gives 16.
            att->width = num(a, "width", 32) * scale_;
            att->height = num(a, "height", 32) * scale_;
            att->color = parseColor(str(a, "color", "ffffffff"));
            return att;
        }
        if (type == "boundingbox") {
            att->type = AttachmentType::boundingBox;
            // Vertices are x, y pairs: a count of 4 needs exactly 8 numbers. Fewer than three
            // corners make no area and are refused.
            const int count = a.value("vertexCount", 0);
            const json& v = member(a, "vertices");
            // Weighted outlines (bone lists inside the vertices) are not used by boxes here.
            if (count < 3 || !v.is_array() || static_cast<int>(v.size()) != count * 2)
                throw ParseError{"bounding box \"" + key + "\": vertices do not match vertexCount"};
            // A vertex that is not a number makes get throw, which fails the whole parse.
            for (const json& n : v) att->vertices.push_back(n.get<float>() * scale_);
            return att;
        }
        return nullptr;  // meshes, paths and the like are not drawn
    }

    Skin readSkin(const SkeletonData& data, const std::string& name, const json& slots) {
        Skin skin;
        skin.name = name;
        // One map per slot, even for slots this skin does not mention, so the slot index can be
        // used directly.
        skin.slots.resize(data.slots.size());
        if (!slots.is_object()) throw ParseError{"skin \"" + name + "\" is not an object"};
        for (const auto& [slotName, attachments] : slots.items()) {
            const SlotData* slot = data.findSlot(slotName);
            if (!slot) throw ParseError{"skin \"" + name + "\": unknown slot \"" + slotName + "\""};
            for (const auto& [key, a] : attachments.items()) {
                // Unsupported types come back null and leave no entry, so looking them up later
                // finds nothing, just as for an unknown key.
                if (auto att = readAttachment(key, a)) skin.slots[slot->index][key] = std::move(att);
            }
        }
        return skin;
    }

    void readSkins(SkeletonData& data) {
        if (!root_.contains("skins")) return;
        const json& skins = root_["skins"];
        auto add = [&](const std::string& name, const json& slots) {
            Skin skin = readSkin(data, name, slots);
            // The default skin is kept apart from the named ones, because attachment lookups fall
            // back to it whatever skin is worn.
            if (name == "default") data.defaultSkin = std::move(skin);
            else data.skins.push_back(std::move(skin));
        };
        if (skins.is_array()) {
            // In the list layout each skin carries its name and its attachments as members; in the
            // object layout the name is the key.
            for (const json& s : skins) add(str(s, "name"), member(s, "attachments"));
        } else if (skins.is_object()) {
            // The older layout is an object whose key order is the file's order.
            for (const auto& [name, slots] : skins.items()) add(name, slots);
        } else {
            throw ParseError{"\"skins\" is neither a list nor an object"};
        }
    }

    Curve readCurve(const json& key, const json* next, float v0, float v1, float t0, float t1) const {
        Curve curve;
        const auto it = key.find("curve");
        // A key without a curve is linear, as is one whose curve is a string other than "stepped".
        if (it == key.end()) return curve;
        if (it->is_string()) {
            if (*it == "stepped") curve.kind = Curve::Kind::stepped;
            return curve;
        }
        curve.kind = Curve::Kind::bezier;
        if (it->is_number()) {
            // Here the four control values are separate members of the key: "curve" itself, then
            // c2, c3 and c4. A missing c2 counts as 0, and a missing c3 or c4 as 1.
            curve.cx1 = it->get<float>();
            curve.cy1 = num(key, "c2", 0);
            curve.cx2 = num(key, "c3", 1);
            curve.cy2 = num(key, "c4", 1);
        } else if (it->is_array() && it->size() >= 4) {
            curve.cx1 = (*it)[0].get<float>();
            curve.cy1 = (*it)[1].get<float>();
            curve.cx2 = (*it)[2].get<float>();
            curve.cy2 = (*it)[3].get<float>();
            if (absoluteCurves_ && next) {
                // Newer files give control points in (time, value) units: bring them to 0..1.
                const float dt = t1 - t0, dv = v1 - v0;
                curve.cx1 = dt != 0 ? (curve.cx1 - t0) / dt : 0;
                curve.cx2 = dt != 0 ? (curve.cx2 - t0) / dt : 1;
                // Between equal values the height has no scale to be measured on, so y copies x.
                // That also avoids dividing by zero.
                curve.cy1 = dv != 0 ? (curve.cy1 - v0) / dv : curve.cx1;
                curve.cy2 = dv != 0 ? (curve.cy2 - v0) / dv : curve.cx2;
            }
        } else {
            // Anything else, such as a list with fewer than four numbers, is treated as linear.
            curve.kind = Curve::Kind::linear;
        }
        return curve;
    }

    // Numeric keys: names of up to four values with their defaults and scale.
    struct Channel {
        const char* name;
        const char* altName;
        // Used when neither name is present, before scale is applied.
        float fallback;
        float scale;
    };

    // Works in two passes: the first collects times and values, the second reads curves, since a
    // curve may need the time and value of the key that follows.
    Timeline readNumeric(TimelineKind kind, int target, const json& keys, std::initializer_list<Channel> channels) {
        Timeline tl;
        tl.kind = kind;
        tl.target = target;
        if (!keys.is_array()) throw ParseError{"a timeline is not a list"};
        for (size_t i = 0; i < keys.size(); ++i) {
            const json& k = keys[i];
            Key key;
            key.time = num(k, "time", 0);
            int c = 0;
            for (const Channel& ch : channels) {
                // The main name wins and altName is tried only without it; rotation uses this to
                // accept both "angle" and "value". Channels with a single spelling repeat the
                // name.
                const float v = k.contains(ch.name) ? num(k, ch.name, ch.fallback) : num(k, ch.altName, ch.fallback);
                // The channel's position in the list is its position in value, which has room for
                // four.
                key.value[c++] = v * ch.scale;
            }
            tl.keys.push_back(key);
        }
        for (size_t i = 0; i < keys.size(); ++i) {
            const bool last = i + 1 == keys.size();
            // The last key leads nowhere, so it passes no next key and its control points are not
            // rescaled.
            const json* next = last ? nullptr : &keys[i + 1];
            const float t1 = last ? 0 : tl.keys[i + 1].time;
            const float v1 = last ? 0 : tl.keys[i + 1].value[0];
            tl.keys[i].curve = readCurve(keys[i], next, tl.keys[i].value[0], v1, tl.keys[i].time, t1);
        }
        return tl;
    }

    Timeline readColor(int slot, const json& keys) {
        Timeline tl;
        tl.kind = TimelineKind::color;
        tl.target = slot;
        for (const json& k : keys) {
            Key key;
            key.time = num(k, "time", 0);
            // The colour may be stored under "color" or "rgba"; with neither, the key is opaque
            // white.
            const Color c = parseColor(str(k, "color", str(k, "rgba", "ffffffff")));
            key.value[0] = c.r, key.value[1] = c.g, key.value[2] = c.b, key.value[3] = c.a;
            key.curve = readCurve(k, nullptr, 0, 0, 0, 0);
            tl.keys.push_back(key);
        }
        return tl;
    }

    // Expands a sparse list of moves into a full order. With slots 0 to 3 and slot 0 moved by +2,
    // position 2 takes slot 0, and 1, 2 and 3 fill the gaps in sequence, giving 1, 2, 0, 3.
    std::vector<int> drawOrderKey(const SkeletonData& data, const json& offsets) {
        const int n = static_cast<int>(data.slots.size());
        std::vector<int> order(n, -1), unchanged;
        int original = 0;
        for (const json& o : offsets) {
            const SlotData* slot = data.findSlot(str(o, "slot"));
            if (!slot) throw ParseError{"draw order: unknown slot \"" + str(o, "slot") + "\""};
            while (original != slot->index) unchanged.push_back(original++);
            const int to = original + o.value("offset", 0);
            // A target outside the list, or one already taken by another moved slot, is refused;
            // -1 marks a free position.
            if (to < 0 || to >= n || order[to] != -1) throw ParseError{"draw order: bad offset"};
            order[to] = original++;
        }
        while (original < n) unchanged.push_back(original++);
        // Each slot is either placed or in unchanged, so the gaps and the remaining slots match in
        // number. Filling from the back keeps their relative order.
        for (int i = n - 1, u = static_cast<int>(unchanged.size()) - 1; i >= 0; --i)
            if (order[i] == -1) order[i] = unchanged[u--];
        return order;
    }

    std::shared_ptr<Animation> readAnimation(const SkeletonData& data, const std::string& name, const json& a) {
        auto anim = std::make_shared<Animation>();
        anim->name = name;
        for (const auto& [boneName, timelines] : member(a, "bones").items()) {
            const BoneData* bone = data.findBone(boneName);
            if (!bone) throw ParseError{"animation \"" + name + "\": unknown bone \"" + boneName + "\""};
            // An unknown bone fails the parse, but a timeline type not listed here is passed over.
            for (const auto& [type, keys] : timelines.items()) {
                // The last two numbers of each channel are its fallback and scale: only
                // translation takes the reader's scale, and scale keys fall back to 1 so that a
                // missing axis keeps its setup size.
                if (type == "rotate")
                    anim->timelines.push_back(readNumeric(TimelineKind::rotate, bone->index, keys, {{"angle", "value", 0, 1}}));
                else if (type == "translate")
                    anim->timelines.push_back(readNumeric(TimelineKind::translate, bone->index, keys,
                                                          {{"x", "x", 0, scale_}, {"y", "y", 0, scale_}}));
                else if (type == "scale")
                    anim->timelines.push_back(
                        readNumeric(TimelineKind::scale, bone->index, keys, {{"x", "x", 1, 1}, {"y", "y", 1, 1}}));
                else if (type == "shear")
                    anim->timelines.push_back(
                        readNumeric(TimelineKind::shear, bone->index, keys, {{"x", "x", 0, 1}, {"y", "y", 0, 1}}));
            }
        }
        for (const auto& [slotName, timelines] : member(a, "slots").items()) {
            const SlotData* slot = data.findSlot(slotName);
            if (!slot) throw ParseError{"animation \"" + name + "\": unknown slot \"" + slotName + "\""};
            for (const auto& [type, keys] : timelines.items()) {
                if (type == "attachment") {
                    Timeline tl;
                    tl.kind = TimelineKind::attachment;
                    tl.target = slot->index;
                    for (const json& k : keys) {
                        Key key;
                        key.time = num(k, "time", 0);
                        // A null or missing name becomes the empty string, which is how a key
                        // hides the attachment.
                        key.attachment = str(k, "name");
                        tl.keys.push_back(key);
                    }
                    anim->timelines.push_back(std::move(tl));
                } else if (type == "color" || type == "rgba") {
                    anim->timelines.push_back(readColor(slot->index, keys));
                }
            }
        }
        // Both spellings of the draw-order section are accepted, with "drawOrder" preferred.
        const json& order = a.contains("drawOrder") ? a["drawOrder"] : member(a, "draworder");
        if (!order.empty()) {
            Timeline tl;
            tl.kind = TimelineKind::drawOrder;
            for (const json& k : order) {
                Key key;
                key.time = num(k, "time", 0);
                // Without offsets the list stays empty, which stands for the setup order.
                if (k.contains("offsets")) key.drawOrder = drawOrderKey(data, k["offsets"]);
                tl.keys.push_back(std::move(key));
            }
            anim->timelines.push_back(std::move(tl));
        }
        for (Timeline& tl : anim->timelines) {
            // A stable sort keeps file order among keys with equal times.
            std::stable_sort(tl.keys.begin(), tl.keys.end(), [](const Key& p, const Key& q) { return p.time < q.time; });
            // The duration is the latest key of any timeline, so an animation with no keys has a
            // duration of 0.
            if (!tl.keys.empty()) anim->duration = std::max(anim->duration, tl.keys.back().time);
        }
        return anim;
    }

    void readAnimations(SkeletonData& data) {
        if (!root_.contains("animations")) return;
        if (!root_["animations"].is_object()) throw ParseError{"\"animations\" is not an object"};
        for (const auto& [name, a] : root_["animations"].items())
            data.animations.push_back(readAnimation(data, name, a));
    }

    // Refers to the caller's document; parse keeps that alive until read has returned.
    const json& root_;
    const float scale_;
    bool absoluteCurves_ = false;
};

}  // namespace

const Attachment* Skin::find(int slot, const std::string& key) const {
    // Negative and too large slot numbers are answered with null, so callers need no check of
    // their own. The pointer returned belongs to the skin.
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    const auto it = slots[slot].find(key);
    return it == slots[slot].end() ? nullptr : it->second.get();
}

std::shared_ptr<const SkeletonData> SkeletonData::parse(const std::string& text, float scale, std::string* error) {
    try {
        const json root = json::parse(text);
        if (!root.is_object()) throw ParseError{"not a JSON object"};
        return Reader(root, scale).read();
    } catch (const ParseError& e) {
        // error may be null when the caller does not want the reason, and it is left untouched on
        // success.
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

// A linear search. The pointer refers into the vector, so while bones are still being read it is
// good only until the next one is added.
const BoneData* SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& b : bones)
        if (b.name == name) return &b;
    return nullptr;
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return &s;
    return nullptr;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    // "default" is answered from its own member, as readSkins does not put that skin in the list.
    if (name == "default") return defaultSkin ? &*defaultSkin : nullptr;
    for (const Skin& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a->name == name) return a.get();
    return nullptr;
}

Skeletons::Skeletons(Console& console, std::string resourceRoot) : console_(console), root_(std::move(resourceRoot)) {}

std::shared_ptr<const SkeletonData> Skeletons::load(const std::string& resourcePath, float scale) {
    // The scale is part of the key because it is baked into the data. The cache holds weak
    // pointers, so data is freed once no one uses it and read again on the next request.
    std::weak_ptr<const SkeletonData>& cached = byFile_[{resourcePath, scale}];
    if (auto data = cached.lock()) return data;
    std::string why;
    const auto text = readInside(root_, resourcePath, &why);
    if (!text) {
        console_.log("skeleton: cannot read " + resourcePath + " (" + why + ")");
        return nullptr;
    }
    std::string error;
    auto data = SkeletonData::parse(*text, scale, &error);
    if (!data) console_.log("skeleton: " + resourcePath + ": " + error);
    // After a failed parse this stores an empty pointer, so the next load reads the file again and
    // reports again.
    cached = data;
    return data;
}

}  // namespace pk
