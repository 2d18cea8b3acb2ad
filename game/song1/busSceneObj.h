#pragma once
// The bus world of song 1: a bus riding on top of a small turning town, the twelve verses that
// the child starts by tapping the parts of the bus, the town's props and the rising balloons.
// One module per app run: load() sets up what a freshly loaded module holds (effects, tracks,
// lyrics, sheets, emitters), create() builds the world, unload() drops it all.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/anim/timers.h"
#include "engine/anim/transitions.h"
#include "engine/display/image.h"
#include "game/libs/gui.h"

namespace game {

struct VerseAnim;

// The bus group carries the parameters its rocking and bouncing loops read at every step.
class BusGroup : public pk::Group {
public:
    double bounceRotationTransTime = 3000, bounceRotationDelayTime = 250;
    float bounceRotationAngle = 0.5f;
    double bounceTransTime = 500, bounceDelayTime = 100;
    float bounceHeight = 2;
    float restY = 0;
};

// One move of an animation step.
struct Move {
    std::shared_ptr<pk::DisplayObject> target;
    pk::TweenProps props;
    double ms = 0;
    pk::Ease ease = pk::Ease::linear;
    double delay = 0;
    bool delta = false;  // props are added to the values at the move's start
};

// Moves that start together (after onStart); the next step follows the one that ends last.
struct Step {
    std::vector<Move> moves;
    std::function<void()> onStart;
};
using Steps = std::vector<Step>;

// A group that hops in its verse or bobs in the passengers animation.
struct Figure {
    std::shared_ptr<pk::Group> group;
    const char* mark = "";  // the busy mark of its character
    pk::Point offset;       // of the passengers animation
    bool mirrored = false;  // the driver bobs up and to the right
    bool bouncing = false;
    pk::TweenHandle bounceTrans;
    pk::Point seat;  // fixed when the bus is built: every hop, glide and bob returns here
    bool upAndDown = false;
};

struct Wheel {
    std::shared_ptr<pk::Image> image;
    bool tapped = false;
    pk::TweenHandle grow, shrink;
};

struct Tree {
    std::shared_ptr<pk::Image> top;
    std::vector<std::shared_ptr<pk::Image>> leaves, fruits;
    std::shared_ptr<pk::Image> bird;
    std::vector<pk::Point> leafPlaces, fruitPlaces;
    std::vector<float> leafAngles;
    pk::Point birdPlace;
    int touchCount = 0;
    pk::TimerHandle resetTimer;
};

// An effect that loops while its prop is on; its channel is remembered for 6000 ms.
struct Toggle {
    bool turnedOn = false;
    int chan = 0;
    pk::TimerHandle chanTimer;
};

class BusWorld : public pk::Group {
public:
    using Mark = std::variant<pk::TweenHandle, pk::TimerHandle>;

    // Busy marks: a name holding a handle is an animation of that name still running.
    std::map<std::string, Mark> trans;
    std::vector<pk::TimerHandle> stopTimers;
    gui::PlayStop buttons;
    std::shared_ptr<BusGroup> bus;
    bool isStarted = false;
    bool _isPlaying = false;
    bool touchedBusObject = false;
    pk::TimerHandle balloonTimer, blinkTimer;

    // The verse player.
    void startGame();
    void playVerse(const std::string& name);
    void play();
    void stop();
    void onPlayButton(const pk::TouchEvent& event);
    void onStopButton(const pk::TouchEvent& event);
    bool onHomeButton(const pk::TouchEvent& event);
    bool touch(const pk::TouchEvent& event);

    // Motion of the bus and the town.
    void startBusBouncing();

    // Passenger and bus-part animations.
    void playAnimation(const std::string& kind, int count = 3, double time = 0);
    void doBounce(Figure& figure, float xStep, float yStep);
    void stopBounce(Figure& figure);
    void headlight(int count = 1, double interval = 250);
    void doHeadlight();
    void headlightBlink();
    void doMonkey();

    // Town props.
    void doSchool();
    void doApartment();
    void doTree2();
    void doHouse();
    void doHospital();
    void doStopSign();
    void newMoneyBag();

    // Balloons.
    void newBalloon();

    bool busy(const std::string& mark) const { return trans.count(mark) > 0; }
    // The town disc's current turn, for tests and the balloons.
    float discAngle() const;

    // Built by busSceneObj::create.
    void build();

private:
    void buildSky();
    void buildClouds();
    void buildDisc();
    void buildProps();
    void buildWheels();
    void buildBus();
    void buildPassengers();
    void buildFront();
    void makeEmitters();

    void turn(const std::shared_ptr<pk::DisplayObject>& object, double periodMs, float direction,
              const std::string& mark);
    void setMotion(bool playing);
    void frameTo(bool playing, double ms);
    void rock(float sign);
    void bounce(bool up);
    void setEnabled(const std::shared_ptr<gui::Button>& button, bool enabled);

    void startVerseAnimation(const VerseAnim& anim);
    void busPartTapped(pk::DisplayObject& target);
    void propTapped(pk::DisplayObject& target);
    void helpHint();
    void leave();
    void popBalloon(pk::DisplayObject& target);

    void people(int count);
    void peopleStep(int step);
    void door(int cycles, double time);
    void baby(int wails);
    void mom(int shushes);
    void dog(int barks);
    void horn(int beeps, double time);
    void driver(int waves);
    void wiper(int strokes, double time);
    void daddy(int tips);
    void toggleBeam();
    void inflate(Wheel& wheel);

    void shakeTree(Tree& tree, const std::string& mark, const pk::Point steps[6]);
    void dropTreeItems(Tree& tree, int count, const std::string& mark);
    void resetTree(Tree& tree);
    void toggleProp(Toggle& state, const char* onSound, const char* offSound, const std::string& emitter);
    void doTheater();
    void doLandmarkBalloon();
    void doPark();
    void doLamp();
    void doTraffic();
    void doStar(pk::DisplayObject& star);
    void doCloud(pk::DisplayObject& cloud);

    // Runs the steps one after another; a new run under the same key replaces the old one.
    // While it runs, `mark` (if any) holds the running step.
    void runSteps(const std::string& key, Steps steps, std::function<void()> done, const std::string& mark = {});
    struct Run {
        Steps steps;
        std::function<void()> done;
        std::string mark;
    };
    void nextStep(const std::string& key, const std::shared_ptr<Run>& run, size_t index);
    std::map<std::string, std::shared_ptr<Run>> runs_;

    void clearMark(const std::string& mark) { trans.erase(mark); }
    void cancelMark(const std::string& mark);
    Figure* figureFor(const std::string& verse);

    // Named pieces (kept beside the display tree so the animations reach them directly).
    std::shared_ptr<pk::Group> sky_, clouds_, disc_, wheelGroup_;
    std::vector<Wheel> wheels_;
    std::shared_ptr<pk::Image> body_, people_, wiperImage_, hornImage_, light_, headlightOpen_, headlightEye_,
        headlightClosed_, monkey_;
    std::shared_ptr<pk::Group> doorLeft_, doorRight_;
    std::shared_ptr<pk::Image> doorLeftImage_, doorRightImage_;
    Figure mom_, dad_, oldLady_, driver_;
    std::shared_ptr<pk::Group> dadHead_, zzzGroup_;
    std::shared_ptr<pk::Image> momMouth_, momMouthShh_, momArm_, momArmShh_, babyEyes_, babyEyesCry_, babyMouth_,
        babyMouthCry_, babyTears_;
    std::shared_ptr<pk::Image> dadArm_, dadEyes_, dadEyesWink_, dadHat_;
    std::shared_ptr<pk::Image> oldLadyFace_, oldLadyFaceSleep_, oldLadyDog_;
    std::shared_ptr<pk::Image> driverArm_, driverArmThumb_;
    bool beamOn_ = false;
    pk::TimerHandle beamTimer_;
    bool monkeyDoingStuff_ = false;
    int babyRun_ = 0;
    bool babyTearLoop_ = false;
    int peopleSteps_ = 0;
    std::vector<Figure*> peopleJoined_;
    pk::Point peopleSeat_;

    // Props.
    std::shared_ptr<pk::Image> bell_, cat_, apartmentDog_, balloonProp_, fountain_, swing_, hydrant_, lampOff_,
        lampOn_, heliBody_, heliPropeller_, lightGreen_, lightYellow_, lightRed_, theaterLights_, stopSign_, roof_;
    pk::Point catPlace_, apartmentDogPlace_, balloonPlace_, heliBodyPlace_, heliPropellerPlace_;
    float heliBodyAngle_ = 0;
    Tree tree1_, tree2_, tree3_;
    Toggle fountainState_, hydrantState_, theaterState_;
    std::vector<std::shared_ptr<pk::Image>> moneyBags;
    pk::TimerHandle bankResetTimer_;
    std::map<const pk::DisplayObject*, pk::TweenHandle> starTrans_;
    std::map<const pk::DisplayObject*, pk::Point> starPlaces_;
    std::map<const pk::DisplayObject*, int> effectPixels_;

    bool leaving_ = false;
    bool playEnabled_ = true, stopEnabled_ = true;
    pk::TouchHandler playTouch_, stopTouch_;
};

namespace busSceneObj {

// What the module holds from its first loading: effect bank, track player, lyrics, sheets,
// particle library with its emitters' types. Loading again while loaded changes nothing.
void load();
// Builds the bus world, already moving in its first mode.
std::shared_ptr<BusWorld> create();
// Cancels the module's timers and forgets everything, as if the module had never been loaded.
void unload();

// The module's scene timer list: every timer of the bus world except the verse cues.
std::vector<pk::TimerHandle>& sceneTimers();
// A one-shot or repeating timer kept in the scene timer list.
pk::TimerHandle after(double ms, std::function<void()> fn, int iterations = 1);

const std::shared_ptr<pk::ImageSheet>& worldSheet();
const std::shared_ptr<pk::ImageSheet>& busSheet();

}  // namespace busSceneObj

}  // namespace game
