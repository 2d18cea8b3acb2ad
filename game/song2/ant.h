#pragma once
// The ants of the marching song: ten costumed marchers with their own voices, and one that peeks
// out of the anthill. The verse sequencer orders their moves; a tap gets a random reaction.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/display_object.h"
#include "game/libs/SkeletonHelper.h"

namespace game::song2 {
class Garden;
}

namespace game::ant {

// What the ants use of the song scene.
struct SceneLinks {
    song2::Garden* garden = nullptr;
    std::vector<pk::TimerHandle>* stopTimers = nullptr;
};

class Ant : public std::enable_shared_from_this<Ant> {
public:
    std::shared_ptr<SkeletonHelper> helper;
    int id = 0;                        // place in line, renewed at every shuffle
    std::array<std::string, 8> sounds;  // the voice set of the costume
    bool isLittleAnt = false;
    bool mouthSad = false;
    bool isWalking = false;
    bool canTouch = true;
    bool isJumping = false;
    pk::TweenHandle moveTrans;

    void march();
    void idle();
    void goToStartPosition();
    void moveToAntHill(double timeMs = 12000);
    void jumpInAntHill();
    void moveToTree();
    void climbTree();
    void moveToDoor();
    void closeDoor();
    void moveToGate();
    void closeGate();
    void moveToPond();
    void dive();
    void moveToStick();
    void pickUpStick();

    // Cross-fades to an animation over mixSeconds; looping unless once.
    void changeAnimation(const std::string& name, bool loop, float mixSeconds = 0.5f);
    void changeItem(const std::string& slot, const std::string& item);
    void emptySlot(const std::string& slot);
    // Moves the ant's placement to (x, y), replacing its current movement.
    void moveTo(float x, float y, double timeMs, pk::Ease ease, std::function<void(Ant&)> done);
    // Runs fn after ms unless the ant is gone; the timer goes into the scene's stopTimers.
    void after(double ms, std::function<void(Ant&)> fn);
};

// The marchers in marching order; place 1 (index 0) always holds the little ant.
std::vector<std::shared_ptr<Ant>>& ants();
std::shared_ptr<Ant> peekingAnt();

void init(pk::Group& layer, const SceneLinks& scene);
void loadAnts(pk::Group& layer);
void shuffleAnts();
void resetAnts();
void showAllAnts();
bool antTouch(Ant& ant, const pk::TouchEvent& event);
void addTouchListeners();
void removeTouchListeners();
void doPeek();
// What the little ant does in a verse, while the first `count` marchers wait for it.
enum class LittleAntAction { suckThumb, tieShoe, pray, checkTime, yahoo };
void doLittleAntAction(int count, LittleAntAction action);
void cleanUp();
// The module as freshly loaded: no ants.
void unload();

}  // namespace game::ant
