#pragma once
// The stateless description of a skeletal character, read from the common skeleton JSON layout:
// bones, slots, skins with region and bounding-box attachments, and animations. Every length and
// offset is multiplied by the load scale as it is read.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace pk {

class Animation;

enum class TransformMode { normal, onlyTranslation, noRotationOrReflection, noScale, noScaleOrReflection };

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transform = TransformMode::normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color;
    std::string attachment;  // shown in the setup pose; empty: none
    BlendMode blend = BlendMode::normal;
};

enum class AttachmentType { region, boundingBox };

struct Attachment {
    AttachmentType type = AttachmentType::region;
    std::string name;  // the attachment's own name (its picture), which may differ from its key
    // Regions.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color color;
    // Bounding boxes: flat x, y list in the bone's frame.
    std::vector<float> vertices;
};

// Attachments by slot index and attachment key.
struct Skin {
    std::string name;
    std::vector<std::map<std::string, std::shared_ptr<const Attachment>>> slots;

    const Attachment* find(int slot, const std::string& key) const;
};

class SkeletonData {
public:
    // Reads JSON text; nothing with the reason in *error.
    static std::shared_ptr<const SkeletonData> parse(const std::string& text, float scale, std::string* error);

    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // setup draw order
    std::optional<Skin> defaultSkin;
    std::vector<Skin> skins;  // named skins, in file order
    std::vector<std::shared_ptr<const Animation>> animations;  // in file order
    float width = 0, height = 0;

    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

// The skeletons in use in one run, by file and scale: a scene's ten characters of one file share
// one parse. Held weakly, so a skeleton nobody uses any more is freed and a later visit reads it
// afresh.
class Skeletons {
public:
    Skeletons(Console& console, std::string resourceRoot);

    // Nothing, with one console line, when the file is missing or does not describe a skeleton.
    std::shared_ptr<const SkeletonData> load(const std::string& resourcePath, float scale = 1);

private:
    Console& console_;
    std::string root_;
    std::map<std::pair<std::string, float>, std::weak_ptr<const SkeletonData>> byFile_;
};

}  // namespace pk
