#pragma once
// The bus world of song 1: a bus riding on top of a small turning town, the twelve verses that
// the child starts by tapping the parts of the bus, the town's props and the rising balloons.
// The world keeps the turning town, the busy marks, the verse player and the routing of taps;
// each prop and each part of the bus is a piece of its own.
// One module per app run: load() sets up what a freshly loaded module holds (effects, tracks,
// lyrics, sheets, emitters), create() builds the world, unload() drops it all.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/display/image.h"
#include "game/libs/gui.h"
#include "game/song1/apartment.h"
#include "game/song1/baby.h"
#include "game/song1/balloonLauncher.h"
#include "game/song1/bank.h"
#include "game/song1/cloudRing.h"
#include "game/song1/daddy.h"
#include "game/song1/doors.h"
#include "game/song1/driver.h"
#include "game/song1/headlight.h"
#include "game/song1/horn.h"
#include "game/song1/hospital.h"
#include "game/song1/house.h"
#include "game/song1/lamppost.h"
#include "game/song1/landmarkBalloon.h"
#include "game/song1/lapDog.h"
#include "game/song1/marks.h"
#include "game/song1/mom.h"
#include "game/song1/monkey.h"
#include "game/song1/oldLady.h"
#include "game/song1/park.h"
#include "game/song1/passengerGroup.h"
#include "game/song1/passengers.h"
#include "game/song1/school.h"
#include "game/song1/spray.h"
#include "game/song1/stopSign.h"
#include "game/song1/theater.h"
#include "game/song1/trafficLight.h"
#include "game/song1/tree.h"
#include "game/song1/wheels.h"
#include "game/song1/wiper.h"

namespace game {

namespace song1 {

// The animations that verses and taps start; `beam` toggles the headlight's beam.
enum class Anim { door, baby, oldlady, dog, mom, horn, driver, people, wiper, daddy, beam };

enum class VerseId { wheels, mom, dad, wipers, lights, doors, baby, people, oldlady, dog, horn, driver };

// The passenger group that hops through a verse.
enum class Hopper { none, mom, dad, oldLady, driver };

struct VerseAnim;

}  // namespace song1

// The bus group carries the parameters its rocking and bouncing loops read at every step.
class BusGroup : public pk::Group {
public:
    double bounceRotationTransTime = 3000, bounceRotationDelayTime = 250;
    float bounceRotationAngle = 0.5f;
    double bounceTransTime = 500, bounceDelayTime = 100;
    float bounceHeight = 2;
    float restY = 0;
};

class BusWorld : public pk::Group {
public:
    // Busy marks: a mark holding a handle is an animation of that name still running.
    song1::Marks trans;
    std::vector<pk::TimerHandle> stopTimers;
    gui::PlayStop buttons;
    std::shared_ptr<BusGroup> bus;
    bool isStarted = false;
    bool _isPlaying = false;
    bool touchedBusObject = false;
    pk::TimerHandle balloonTimer, blinkTimer;

    // The verse player.
    void startGame();
    void playVerse(song1::VerseId verse);
    void play();
    void stop();
    void onPlayButton(const pk::TouchEvent& event);
    void onStopButton(const pk::TouchEvent& event);
    bool onHomeButton(const pk::TouchEvent& event);
    bool touch(const pk::TouchEvent& event);
    // Whether a tap on a piece of that name does anything (a balloon's at the touch's start).
    bool answersTap(const std::string& pieceName) const;

    // Runs one animation; callers test its busy mark first. Count defaults to 3; time, in ms per
    // stroke, is used by the doors, the horn, the wiper and the beam.
    void playAnimation(song1::Anim kind, int count = 3, double time = 0);

    // Built by busSceneObj::create.
    void build();

private:
    song1::Tappable tappable();
    void buildSky();
    void buildDisc();
    void buildBus();
    void buildPassengers();
    void buildFront();
    void routeTaps();

    void turn(const std::shared_ptr<pk::DisplayObject>& object, double periodMs, float direction, song1::Mark mark);
    void setMotion(bool playing);
    void frameTo(bool playing, double ms);
    void startBusBouncing();
    void rock(float sign);
    void bounce(bool up);
    void setEnabled(const std::shared_ptr<gui::Button>& button, bool enabled);

    bool animationBusy(song1::Anim kind) const;
    void startVerseAnimation(const song1::VerseAnim& anim);
    void busPartTapped(song1::VerseId verse, const song1::VerseAnim& anim, const char* effect);
    void wheelTapped(const pk::DisplayObject& wheel);
    void doHeadlight();
    void helpHint();
    void leave();
    song1::PassengerGroup* hopper(song1::Hopper hopper);
    std::array<std::shared_ptr<pk::Image>, 5> busColoured() const;

    // The picture's layers and the bus body.
    std::shared_ptr<pk::Group> disc_;
    std::shared_ptr<pk::Image> body_;
    song1::CloudRing clouds_;
    song1::Wheels wheels_;

    // The passengers and the bus's parts.
    song1::PassengerGroup momGroup_{song1::Mark::mom, {4, 14}}, dadGroup_{song1::Mark::dad, {3, 13}},
        oldLadyGroup_{song1::Mark::oldlady, {2, 12}}, driverGroup_{song1::Mark::driver, {3, 12}, true};
    song1::Passengers passengers_{trans, {&momGroup_, &dadGroup_, &oldLadyGroup_, &driverGroup_}};
    song1::Mom mom_{trans};
    song1::Baby baby_{trans};
    song1::Daddy daddy_{trans};
    song1::OldLady oldLady_{trans};
    song1::LapDog lapDog_{trans};
    song1::Driver driver_{trans};
    song1::Wiper wiper_{trans};
    song1::Horn horn_{trans};
    song1::Headlight headlight_;
    song1::Monkey monkey_{trans};
    song1::Doors doors_{trans};

    // The town's props, in the order they stand and are drawn.
    song1::School school_{trans};
    song1::Apartment apartment_{trans};
    song1::Tree leafyTree_{trans, song1::kLeafyTree};
    song1::LandmarkBalloon landmarkBalloon_{trans};
    song1::Spray fountain_{song1::kFountain};
    song1::Tree fruitTree_{trans, song1::kFruitTree};
    song1::Park park_{trans};
    song1::Tree birdTree_{trans, song1::kBirdTree};
    song1::Spray hydrant_{song1::kHydrant};
    song1::Bank bank_;
    song1::Lamppost lamppost_;
    song1::Hospital hospital_{trans};
    song1::TrafficLight trafficLight_;
    song1::Theater theater_{trans};
    song1::StopSign stopSign_{trans};
    song1::House house_{trans};
    song1::BalloonLauncher balloons_;

    // What a tap on an object does, by the object's name.
    std::map<std::string, std::function<void(pk::DisplayObject&)>> taps_;

    bool leaving_ = false;
    bool playEnabled_ = true, stopEnabled_ = true;
    pk::TouchHandler playTouch_, stopTouch_;
};

namespace busSceneObj {

// What a run keeps (in the game's state) while the module is loaded: its timers and sheets.
struct ModuleState {
    bool loaded = false;
    std::vector<pk::TimerHandle> timers;
    std::shared_ptr<pk::ImageSheet> world, bus;
};

// What the module holds from its first loading: effect bank, track player, lyrics, sheets,
// particle library with its emitters' types. Loading again while loaded changes nothing.
void load();
// Builds the bus world, already moving in its first mode.
std::shared_ptr<BusWorld> create();
// Cancels the module's timers and forgets everything, as if the module had never been loaded.
void unload();

}  // namespace busSceneObj

}  // namespace game
