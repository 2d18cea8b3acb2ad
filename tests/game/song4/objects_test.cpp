// The 26 objects behind the letters, posed through every animation from the real rigs and art:
// no part may come loose from the rest of its object.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation.h"
#include "game/libs/SkeletonHelper.h"
#include "tests/support/test_app.h"

namespace song4_test {

namespace {

using testing_support::TestApp;

constexpr int kSamples = 9;  // poses per animation, both ends included

// A rendered part: which pixels it covers, and where.
struct Mask {
    std::string name;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    std::vector<bool> on;  // whole frame, row by row
    bool clipped = false;  // reaches the frame's edge, so part of it may be out of sight
    bool empty() const { return x1 < x0; }
};

class Objects {
public:
    // A pixel per unit of the art (the screen shows the content at 0.75), with room for the
    // highest hop and the widest turn.
    Objects() : app_({.width = 720, .height = 480}) {
        holder_ = pk::newGroup(nullptr);
        holder_->setPosition(480, 400);
        holder_->setScale(4.0f / 3);
    }

    std::shared_ptr<game::SkeletonHelper> build(const std::string& letter) {
        game::SkeletonHelperOptions o;
        o.skeletonJson = "song4/skeleton/" + letter + ".json";
        o.imageSheetName = "song4/images/objects.png";
        o.sheetDescriptor = "song4/images/objects.json";
        o.scale = 0.5f;
        o.animationName = "idle";
        o.displayGroup = holder_.get();
        auto object = game::SkeletonHelper::create(o);
        if (object) object->stopAnimation();
        return object;
    }

    static void pose(game::SkeletonHelper& object, const pk::Animation& animation, float time) {
        pk::Skeleton& skeleton = *object.skeleton;
        skeleton.setToSetupPose();
        pk::PoseSnapshot base;
        skeleton.snapshot(base);
        animation.apply(skeleton, base, time, false, 1, true);
        skeleton.updateWorldTransform();
    }

    // Each part drawn alone: the pixels that differ from the black clear.
    std::vector<Mask> parts(game::SkeletonHelper& object) {
        pk::Group& group = object.group();
        std::vector<Mask> out;
        for (int i = 0; i < group.numChildren(); ++i) {
            const auto part = group.child(i);
            if (part->name == "shadow" || !part->visible || part->alpha <= 0) continue;
            for (int j = 0; j < group.numChildren(); ++j) group.child(j)->visible = j == i;
            out.push_back(draw(part->name));
            for (int j = 0; j < group.numChildren(); ++j) group.child(j)->visible = true;
        }
        return out;
    }

private:
    Mask draw(const std::string& name) {
        pk::Renderer& renderer = app_.rt().renderer();
        renderer.beginFrame();
        holder_->render(pk::DrawContext{renderer, renderer.contentToPixels(), 1});
        SDL_Surface* frame = renderer.readFrame();
        Mask m;
        m.name = name;
        if (!frame) return m;
        m.x0 = frame->w, m.y0 = frame->h;
        m.on.assign(size_t(frame->w) * frame->h, false);
        for (int y = 0; y < frame->h; ++y) {
            const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
            for (int x = 0; x < frame->w; ++x) {
                const Uint8* p = row + 4 * x;
                if (std::max({p[0], p[1], p[2]}) < 24) continue;
                m.on[size_t(y) * frame->w + x] = true;
                m.clipped = m.clipped || x == 0 || y == 0 || x == frame->w - 1 || y == frame->h - 1;
                m.x0 = std::min(m.x0, x), m.x1 = std::max(m.x1, x);
                m.y0 = std::min(m.y0, y), m.y1 = std::max(m.y1, y);
            }
        }
        width_ = frame->w;
        SDL_FreeSurface(frame);
        return m;
    }

public:
    // Whether two parts overlap or touch (within a pixel).
    bool touch(const Mask& a, const Mask& b) const {
        if (a.empty() || b.empty()) return false;
        if (a.x1 + 1 < b.x0 || b.x1 + 1 < a.x0 || a.y1 + 1 < b.y0 || b.y1 + 1 < a.y0) return false;
        const int x0 = std::max(a.x0, b.x0 - 1), x1 = std::min(a.x1, b.x1 + 1);
        const int y0 = std::max(a.y0, b.y0 - 1), y1 = std::min(a.y1, b.y1 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!a.on[size_t(y) * width_ + x]) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int bx = x + dx, by = y + dy;
                        if (bx >= b.x0 && bx <= b.x1 && by >= b.y0 && by <= b.y1 && b.on[size_t(by) * width_ + bx])
                            return true;
                    }
            }
        return false;
    }

    // The parts not reached from the largest one through parts that touch, and any part that
    // left the frame (it could not be judged).
    std::vector<std::string> loose(const std::vector<Mask>& parts) const {
        std::vector<bool> reached(parts.size(), false);
        std::vector<size_t> todo;
        size_t largest = 0, most = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const size_t n = size_t(std::count(parts[i].on.begin(), parts[i].on.end(), true));
            if (n > most) largest = i, most = n;
        }
        if (most > 0) reached[largest] = true, todo.push_back(largest);
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            for (size_t j = 0; j < parts.size(); ++j)
                if (!reached[j] && touch(parts[i], parts[j])) reached[j] = true, todo.push_back(j);
        }
        std::vector<std::string> out;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].clipped) out.push_back(parts[i].name + " (out of the frame)");
            else if (!reached[i] && !parts[i].empty()) out.push_back(parts[i].name);
        return out;
    }

private:
    TestApp app_;
    std::shared_ptr<pk::Group> holder_;
    int width_ = 0;
};

}  // namespace

TEST(Song4Objects, EveryPartStaysJoinedThroughEveryAnimation) {
    Objects objects;
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string letter(1, c);
        const auto object = objects.build(letter);
        ASSERT_TRUE(object) << letter;
        for (const char* name : {"idle", "action_1", "action_2"}) {
            const pk::Animation* animation = object->skeletonData->findAnimation(name);
            ASSERT_TRUE(animation) << letter << " " << name;
            std::set<std::string> apart;
            for (int s = 0; s < kSamples; ++s) {
                Objects::pose(*object, *animation, animation->duration * s / (kSamples - 1));
                for (const std::string& part : objects.loose(objects.parts(*object))) apart.insert(part);
            }
            std::string list;
            for (const std::string& part : apart) list += " " + part;
            EXPECT_TRUE(apart.empty()) << "object " << letter << ", " << name << ": loose" << list;
        }
    }
}

}  // namespace song4_test
