// The 26 objects behind the letters, posed through every animation from the real rigs and art:
// no part may come loose from the rest of its object.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation.h"
#include "game/libs/SkeletonHelper.h"
#include "tests/support/test_app.h"

namespace song4_test {

namespace {

using testing_support::TestApp;

constexpr int kSamples = 9;  // poses per animation, both ends included

// A rendered part: which pixels it covers, on a grid over the picture's bounds.
struct Mask {
    std::string name;
    int gx = 0, gy = 0, gw = 0, gh = 0;  // the grid, in frame pixels
    std::vector<bool> on;                // row by row
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the covered pixels' extent
    bool clipped = false;  // reaches the frame's edge, so part of it may be out of sight
    bool empty() const { return x1 < x0; }
    bool at(int x, int y) const {
        return x >= gx && x < gx + gw && y >= gy && y < gy + gh && on[size_t(y - gy) * gw + (x - gx)];
    }
    size_t size() const { return size_t(std::count(on.begin(), on.end(), true)); }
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
            out.push_back(draw(*part));
            for (int j = 0; j < group.numChildren(); ++j) group.child(j)->visible = true;
        }
        return out;
    }

    // Whether two parts overlap or touch (within a pixel).
    static bool touch(const Mask& a, const Mask& b) {
        if (a.empty() || b.empty()) return false;
        if (a.x1 + 1 < b.x0 || b.x1 + 1 < a.x0 || a.y1 + 1 < b.y0 || b.y1 + 1 < a.y0) return false;
        const int x0 = std::max(a.x0, b.x0 - 1), x1 = std::min(a.x1, b.x1 + 1);
        const int y0 = std::max(a.y0, b.y0 - 1), y1 = std::min(a.y1, b.y1 + 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (!a.at(x, y)) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (b.at(x + dx, y + dy)) return true;
            }
        return false;
    }

    // The parts not reached from the largest one through parts that touch, and any part that
    // left the frame (it could not be judged).
    static std::vector<std::string> loose(const std::vector<Mask>& parts) {
        std::vector<bool> reached(parts.size(), false);
        std::vector<size_t> todo;
        size_t largest = 0, most = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const size_t n = parts[i].size();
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
    Mask draw(const pk::DisplayObject& part) {
        pk::Renderer& renderer = app_.rt().renderer();
        renderer.beginFrame();
        holder_->render(pk::DrawContext{renderer, renderer.contentToPixels(), 1});
        SDL_Surface* frame = renderer.readFrame();
        Mask m;
        m.name = part.name;
        if (!frame) return m;
        // Only the picture's bounds can hold its pixels.
        const pk::Bounds b = part.contentBounds();
        const pk::Point lo = renderer.contentToPixels().apply({b.xMin, b.yMin});
        const pk::Point hi = renderer.contentToPixels().apply({b.xMax, b.yMax});
        m.gx = std::max(0, int(std::floor(std::min(lo.x, hi.x))) - 1);
        m.gy = std::max(0, int(std::floor(std::min(lo.y, hi.y))) - 1);
        m.gw = std::min(frame->w, int(std::ceil(std::max(lo.x, hi.x))) + 2) - m.gx;
        m.gh = std::min(frame->h, int(std::ceil(std::max(lo.y, hi.y))) + 2) - m.gy;
        m.on.assign(size_t(std::max(0, m.gw)) * std::max(0, m.gh), false);
        m.x0 = frame->w, m.y0 = frame->h;
        for (int y = m.gy; y < m.gy + m.gh; ++y) {
            const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
            for (int x = m.gx; x < m.gx + m.gw; ++x) {
                const Uint8* p = row + 4 * x;
                if (std::max({p[0], p[1], p[2]}) < 24) continue;
                m.on[size_t(y - m.gy) * m.gw + (x - m.gx)] = true;
                m.clipped = m.clipped || x == 0 || y == 0 || x == frame->w - 1 || y == frame->h - 1;
                m.x0 = std::min(m.x0, x), m.x1 = std::max(m.x1, x);
                m.y0 = std::min(m.y0, y), m.y1 = std::max(m.y1, y);
            }
        }
        SDL_FreeSurface(frame);
        return m;
    }

    TestApp app_;
    std::shared_ptr<pk::Group> holder_;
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
