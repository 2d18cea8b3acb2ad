// The bus world: module state, the pieces' helpers, the layers of the picture and its two
// motion modes.
#include "game/song1/busSceneObj.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/gameState.h"
#include "game/globals.h"
#include "game/libs/colortransition.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/song1/pieces.h"

namespace game {

namespace {

// Callers leave out the extension, as in playEffect("money"). The balloon pop draws a number from
// 1 to 5, so pop1 to pop5 must all stay in the list.
const std::vector<std::string> kEffects = {
    "applause.mp3", "busgo.mp3",     "fruit.mp3",    "hydrantoff.mp3", "pop1.mp3",     "spin.mp3",
    "baby.mp3",     "cloud.mp3",     "helicopter.mp3", "lamp.mp3",     "pop2.mp3",     "swing.mp3",
    "beep.mp3",     "dog1.mp3",      "help.mp3",     "lights.mp3",     "pop3.mp3",     "tree.mp3",
    "bells.mp3",    "dogcat.mp3",    "housedown.mp3", "mama.mp3",      "pop4.mp3",     "wiper.mp3",
    "bird.mp3",     "doorclose.mp3", "houseup.mp3",  "money.mp3",      "pop5.mp3",     "boing.mp3",
    "dooropen.mp3", "howdy.mp3",     "monkey.mp3",   "pump.mp3",       "busdriver.mp3", "fountain.mp3",
    "hydrant.mp3",  "pop.mp3",       "snore.mp3"};

const std::vector<std::string> kTracks = {"baby.mp3",  "doggy.mp3", "driver.mp3", "lights.mp3",
                                          "oldlady.mp3", "wheels.mp3", "daddy.mp3", "doors.mp3",
                                          "horn.mp3",  "mama.mp3",  "people.mp3", "wipers.mp3"};

// One turn of each endless rotation, in ms, and the bounce values, per motion mode.
struct Motion {
    double disc, clouds, wheel;
    double rockTime, rockPause;
    float rockAngle;
    double bounceTime, bouncePause;
    float bounceHeight;
};
// Values stand in the order of the fields above. Playing halves the turning times (the disc from
// 80 s to 40 s) and doubles the rocking angle and the bounce height. The first and the stopped
// mode differ only in the clouds, 200 s against 150 s a turn.
constexpr Motion kFirstMotion{80000, 200000, 5000, 3000, 250, 0.5f, 500, 100, 2};
constexpr Motion kPlayingMotion{40000, 100000, 2500, 2000, 250, 1, 350, 50, 4};
constexpr Motion kStoppedMotion{80000, 150000, 5000, 3000, 250, 0.5f, 500, 100, 2};

// Where the town centre sits, from the screen centre, and the scale.
struct Framing {
    float dx, dy, scale;
};
// The bus stands at y -605 in the world, so scale and dy together decide its height on screen: 300
// - 605 * 0.6 puts it 63 above the screen centre here, while the playing and stopped framings both
// put it about 155 below. Change dy along with the scale to keep it there.
constexpr Framing kFirstFraming{10, 300, 0.6f};
constexpr Framing kPlayingFraming{20, 700, 0.9f};
constexpr Framing kStoppedFraming{60, 820, 1.1f};

using busSceneObj::ModuleState;

ModuleState& module() { return gameState().bus; }

// Takes its pictures from both sheets, so they must be loaded before this runs. Emitters refer to
// the types by the names given here.
void makeParticleTypes() {
    pk::Particles& p = song1::particles();

    pk::ParticleType spray;
    spray.images = {pk::ParticleImage::frame(module().world, 34)};
    spray.speed = 300, spray.speedVariation = 50;
    spray.slowdown = 0.8f;
    spray.weight = 0.35f;
    spray.lifetime = 1500;
    spray.fadeOutDelay = 900, spray.fadeOutRate = -1.5f;
    p.createType("Spray", spray);

    pk::ParticleType hydrant;
    hydrant.images = {pk::ParticleImage::frame(module().world, 33)};
    hydrant.speed = 400, hydrant.speedVariation = 25;
    hydrant.directionSpread = 12;
    hydrant.alpha = 0.25f, hydrant.alphaVariation = 0.25f;
    hydrant.fadeInRate = 8;
    hydrant.fadeOutDelay = 300, hydrant.fadeOutRate = -0.8f;
    hydrant.scale = 1.5f;
    hydrant.lifetime = 1000;
    hydrant.alignToMotion = true;
    hydrant.blend = pk::BlendMode::screen;
    hydrant.color = {0.78f, 0.78f, 1, 1};
    hydrant.keepOutsideScreen = true;
    p.createType("hydrant", hydrant);

    pk::ParticleType zzz;
    zzz.images = {pk::ParticleImage::frame(module().bus, 43)};
    zzz.speed = 50, zzz.speedVariation = 10;
    zzz.directionSpread = 90;
    zzz.fadeOutDelay = 1200, zzz.fadeOutRate = -1.25f;
    zzz.scale = 1, zzz.scaleVariation = 0.5f;
    zzz.lifetime = 2000;
    zzz.alignToMotion = true;
    zzz.keepOutsideScreen = true;
    p.createType("zzz", zzz);
}

}  // namespace

namespace busSceneObj {

void load() {
    ModuleState& m = module();
    // The flag makes every later create() skip the loading, until unload() resets the state.
    if (m.loaded) return;
    m.loaded = true;
    m.timers.clear();
    soundClass::init("song1/sfx", kEffects, 3);
    musicClass::init("song1/music", kTracks);
    lyrics::init();
    lyrics::scale(0.6f);
    m.world = rt().sheets().load("song1/images/world.png");
    m.bus = rt().sheets().load("song1/images/bus.png");
    makeParticleTypes();
    song1::particles().startAutoUpdate();
}

std::shared_ptr<BusWorld> create() {
    // The pieces take their pictures from the module's sheets, so loading comes before building.
    load();
    auto world = std::make_shared<BusWorld>();
    // Building is kept out of the constructor because build() calls shared_from_this(), which
    // works only once a shared_ptr owns the world.
    world->build();
    return world;
}

void unload() {
    ModuleState& m = module();
    // Resetting the state drops the list of handles, so the timers have to be cancelled first.
    removeTimers(m.timers);
    m = ModuleState{};
}

}  // namespace busSceneObj

namespace song1 {

namespace {
std::shared_ptr<pk::Image> sheetImage(const std::shared_ptr<pk::ImageSheet>& sheet, pk::Group* parent,
                                      const std::string& frame, float x, float y) {
    auto image = pk::newImage(parent, sheet, frame);
    // The frame's name serves as the object's name until a caller sets another, as buildFront()
    // does for the body and tappable() for touchable pieces.
    image->name = frame;
    image->setPosition(x, y);
    return image;
}
}  // namespace

// A reference into the module's state: it is null before load() and again after unload().
const std::shared_ptr<pk::ImageSheet>& worldSheet() { return module().world; }

std::shared_ptr<pk::Image> busImage(pk::Group* parent, const std::string& frame, float x, float y) {
    return sheetImage(module().bus, parent, frame, x, y);
}

std::shared_ptr<pk::Image> worldImage(pk::Group* parent, const std::string& frame, float x, float y) {
    return sheetImage(module().world, parent, frame, x, y);
}

std::shared_ptr<pk::Group> namedGroup(pk::Group* parent, const std::string& name, float x, float y) {
    auto g = pk::newGroup(parent);
    g->name = name;
    g->setPosition(x, y);
    return g;
}

std::shared_ptr<pk::CircleShape> touchCircle(pk::Group* parent, const std::string& name, float x, float y, float r) {
    auto c = pk::newCircle(parent, x, y, r);
    c->name = name;
    c->visible = false;
    // The shape is not drawn, but this keeps it receiving touches.
    c->hitTestable = true;
    return c;
}

std::shared_ptr<pk::RectShape> touchRect(pk::Group* parent, const std::string& name, float x, float y, float w,
                                         float h, float rotation) {
    auto r = pk::newRect(parent, x, y, w, h);
    r->name = name;
    r->rotation = rotation;
    r->visible = false;
    r->hitTestable = true;
    return r;
}

// Turns a place on the town's rim into disc coordinates. Direction is in degrees, clockwise from
// straight up; dx and dy shift the point within the upright frame at that place. For direction 90,
// distance 700, dx 10 and dy 20 the result is (680, 10): 20 nearer the centre and 10 further along
// the rim.
pk::Point polar(float direction, float distance, float dx, float dy) {
    const float a = direction * static_cast<float>(M_PI) / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    // Upright frame: x along the rim (clockwise), y towards the centre.
    const float ux = distance * s, uy = -distance * c;
    // Rotates the offset by the same angle as the place itself, then adds it to the rim point.
    return {ux + dx * c - dy * s, uy + dx * s + dy * c};
}

std::shared_ptr<pk::Image> rimImage(pk::Group* disc, const std::string& frame, float direction, float distance,
                                    float dx, float dy) {
    const pk::Point p = polar(direction, distance, dx, dy);
    auto image = worldImage(disc, frame, p.x, p.y);
    // Turned by its own direction, the picture stands with its foot towards the town's centre.
    image->rotation = direction;
    return image;
}

void rimCircle(pk::Group* disc, const Tappable& tappable, const std::string& name, float direction, float distance,
               float r) {
    const pk::Point p = polar(direction, distance);
    tappable(*touchCircle(disc, name, p.x, p.y, r), name);
}

pk::TweenHandle to(const std::shared_ptr<pk::DisplayObject>& object, const pk::TweenProps& props,
                   const pk::TweenOptions& options) {
    return rt().transitions().to(object, props, options);
}

// Gives 0 when soundClass::play() returns no value.
int playEffect(const std::string& name) { return soundClass::play(name).value_or(0); }

// Starts a timer and also records its handle in the module's list, which is how unload() reaches
// it. Timers started elsewhere would not be cancelled there.
pk::TimerHandle after(double ms, std::function<void()> fn, int iterations) {
    std::vector<pk::TimerHandle>& list = module().timers;
    // Fired one-shot timers are dropped so that hours of play keep the list short.
    if (list.size() > 256) std::erase_if(list, [](const pk::TimerHandle& t) { return !pk::Timers::pending(t); });
    list.push_back(rt().timers().after(ms, std::move(fn), iterations));
    return list.back();
}

std::vector<pk::TimerHandle>& sceneTimers() { return module().timers; }

pk::Particles& particles() { return rt().particles(); }

// Creates a looping emitter and attaches a particle type to it by name, so the type must have been
// created by load(). Nothing here starts the emitter.
void placeEmitter(const std::string& name, pk::Group* parent, pk::Point at, float direction, const std::string& type,
                  float rate, double duration) {
    pk::EmitterSettings s;
    s.direction = direction;
    s.looping = true;
    auto e = particles().createEmitter(name, parent, s);
    e->setPosition(at.x, at.y);
    particles().attach(name, type, rate, duration);
}

}  // namespace song1

using namespace song1;

// Assembles the world from back to front: sky, clouds, disc, wheels, bus. Later children are drawn
// over earlier ones, so the order of these calls is the picture's layering. Motion starts only
// once all the pieces exist.
void BusWorld::build() {
    name = "busWorld";
    buildSky();
    clouds_.build(this, tappable());
    buildDisc();
    wheels_.build(this, tappable());
    buildBus();
    fountain_.makeEmitter();
    hydrant_.makeEmitter();
    oldLady_.makeEmitter();
    balloons_.setUp(disc_.get(), tappable());
    routeTaps();

    // Town and clouds share one random starting angle. It has to be set before turn(), which works
    // out its target from the current rotation.
    const float start = static_cast<float>(random(0, 360));
    disc_->rotation = start;
    clouds_.group()->rotation = start;
    turn(clouds_.group(), kFirstMotion.clouds, -1, Mark::cloud);
    turn(disc_, kFirstMotion.disc, -1, Mark::world);
    turn(wheels_.image(0), kFirstMotion.wheel, 1, Mark::wheel1);
    turn(wheels_.image(1), kFirstMotion.wheel, 1, Mark::wheel2);

    // rock() and bounce() read these fields as they start each stroke, so they are filled in
    // before the loops begin.
    bus->bounceRotationTransTime = kFirstMotion.rockTime;
    bus->bounceRotationDelayTime = kFirstMotion.rockPause;
    bus->bounceRotationAngle = kFirstMotion.rockAngle;
    bus->bounceTransTime = kFirstMotion.bounceTime;
    bus->bounceDelayTime = kFirstMotion.bouncePause;
    bus->bounceHeight = kFirstMotion.bounceHeight;
    startBusBouncing();

    // The world may be gone when the 2 s are over; the weak pointer lets the callback notice that
    // before it uses a member. Until then balloonTimer holds no running timer.
    std::weak_ptr<BusWorld> weak = std::static_pointer_cast<BusWorld>(shared_from_this());
    after(2000, [this, weak] {
        if (weak.expired()) return;
        balloonTimer = after(500, [this] { balloons_.newBalloon(); }, 0);
    });
    blinkTimer = after(500, [this] { headlight_.blink(); }, 0);

    const Globals& g = globals();
    setPosition(g.halfW + kFirstFraming.dx, g.halfH + kFirstFraming.dy);
    setScale(kFirstFraming.scale);
    isStarted = false;
    touchedBusObject = false;
}

// Gives pieces a function that makes them touchable: it sets the name by which taps are routed and
// sends touches to touch(). The function holds a bare pointer to this world, so it must not be
// used after the world is gone.
Tappable BusWorld::tappable() {
    return [this](pk::DisplayObject& piece, const std::string& pieceName) {
        piece.name = pieceName;
        piece.onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    };
}

void BusWorld::buildSky() {
    // The sky belongs to the world and not to the disc, so it stays still while the town turns.
    auto sky = pk::newRect(this, 0, 0, 2500, 2500);
    sky->name = "sky";
    sky->fill = pk::Paint::radial(pk::Color::rgb255(196, 244, 255), pk::Color::rgb255(52, 140, 226));
}

void BusWorld::buildDisc() {
    disc_ = pk::newGroup(this);
    disc_->name = "disc";
    auto square = pk::newRect(disc_.get(), 0, 0, 4000, 4000);
    square->visible = false;
    // Added ahead of the props, so they are drawn over it. Balloons are inserted at index 0 later
    // and so rise behind this picture as well.
    auto town = pk::newImageRect(rt().textures(), disc_.get(), "song1/images/bg.png", 2048, 2048);
    town->name = "town";

    pk::Group* d = disc_.get();
    const Tappable t = tappable();
    school_.build(d, t);
    apartment_.build(d, t);
    leafyTree_.build(d, t);
    landmarkBalloon_.build(d, t);
    fountain_.build(d, t);
    fruitTree_.build(d, t);
    park_.build(d, t);
    birdTree_.build(d, t);
    hydrant_.build(d, t);
    bank_.build(d, t);
    lamppost_.build(d, t);
    hospital_.build(d, t);
    trafficLight_.build(d, t);
    theater_.build(d, t);
    stopSign_.build(d, t);
    house_.build(d, t);
}

void BusWorld::buildBus() {
    // The bus is a child of the world, not of the disc: the town turns beneath it while it keeps
    // its place.
    bus = pk::make<BusGroup>(this);
    bus->name = "bus";
    bus->setPosition(32, -605);
    // Must equal the y set above, because each downward bounce ends at restY; any difference would
    // shift the bus on its first bounce.
    bus->restY = -605;
    bus->setScale(0.5f);

    // Drawn first in the bus, so the seats and passengers appear in front of it.
    busImage(bus.get(), "windows-back", 4, -108)->setScale(2);
    for (const float x : {-400.0f, -300.0f, -170.0f, 6.0f}) busImage(bus.get(), "seat", x, -50);
    buildPassengers();
    buildFront();
}

void BusWorld::buildPassengers() {
    pk::Group* b = bus.get();
    const Tappable t = tappable();
    passengers_.build(b, t);

    // Mom with the baby in her arms; the baby's touch circle lies over hers.
    momGroup_.build(b, "momGroup", 0, -95);
    // The group exists only after build(), so its pointer is taken here and not earlier.
    pk::Group* m = momGroup_.group().get();
    mom_.build(m);
    baby_.build(m);
    t(*touchCircle(m, "mom", 0, -30, 65), "mom");
    // The centres of the two circles are about 63 apart and the radii add up to 105, so they
    // overlap. Being added last, the baby's circle gets the touches in the shared part.
    t(*touchCircle(m, "baby", 30, 25, 40), "baby");

    dadGroup_.build(b, "dadGroup", -165, -80);
    daddy_.build(dadGroup_.group().get(), t);

    // The old lady with her dog on her lap, and the snore emitter in front of them.
    oldLadyGroup_.build(b, "oldLadyGroup", -358, -100);
    pk::Group* o = oldLadyGroup_.group().get();
    oldLady_.build(o, t);
    lapDog_.build(o, t);
    oldLady_.buildSnore(o);

    driverGroup_.build(b, "driverGroup", 320, -100);
    driver_.build(driverGroup_.group().get(), t);
}

// Runs after the passengers are in place, so that the body covers them and they show only through
// its windows.
void BusWorld::buildFront() {
    pk::Group* b = bus.get();
    const Tappable t = tappable();
    busImage(b, "steering-wheel", 388, -40);
    wiper_.build(b, t);

    body_ = busImage(b, "bus", 0, 0);
    // Replaces the frame's name "bus", which the whole bus group already carries.
    body_->name = "busBody";
    body_->setScale(2);
    auto front = busImage(b, "windows-front", 4, -108);
    front->setScale(2);
    // Additive blending only brightens what lies behind, so the passengers stay visible through
    // the glass.
    front->blend = pk::BlendMode::add;

    horn_.build(b, t);
    headlight_.build(b, t);
    monkey_.build(b, t);

    auto box = pk::newRect(b, 0, 0, body_->width() * 4 + 100, body_->height() * 4 + 100);
    box->visible = false;

    // In front of everything: the double doors.
    doors_.build(b, t);

    const colortransition::Rgb busColour{244 / 255.0f, 246 / 255.0f, 209 / 255.0f};
    // Comes last because busColoured() needs the body, the doors and both headlight pictures to
    // exist.
    for (const auto& piece : busColoured()) colortransition::setTint(*piece, busColour);
}

// Gathers the pieces that change colour together. The body must stay in front, since
// BalloonLauncher::pop() reads the starting colour from the first element.
std::array<std::shared_ptr<pk::Image>, 5> BusWorld::busColoured() const {
    return {body_, doors_.leftDoor(), doors_.rightDoor(), headlight_.closed(), headlight_.open()};
}

// Spins an object without end, one full turn per period. The old spin under the mark is cancelled
// first, or two tweens would drive the same rotation. Starting from the current angle avoids a
// jump when the mode changes: from 90 with direction -1 the target is -270.
void BusWorld::turn(const std::shared_ptr<pk::DisplayObject>& object, double periodMs, float direction, Mark mark) {
    trans.cancel(mark);
    pk::TweenProps props;
    props.rotation = object->rotation + direction * 360;
    pk::TweenOptions o;
    o.time = periodMs;
    // Zero means endless repetition. Each repeat starts a full 360 degrees from where the last one
    // ended, so no seam shows.
    o.iterations = 0;
    trans.set(mark, to(object, props, o));
}

// The turning parts change speed at once, since turn() replaces their tweens. The bus finishes its
// present stroke with the old values, and rock() and bounce() pick up the new ones when they start
// the next.
void BusWorld::setMotion(bool playing) {
    const Motion& m = playing ? kPlayingMotion : kStoppedMotion;
    turn(disc_, m.disc, -1, Mark::world);
    turn(wheels_.image(0), m.wheel, 1, Mark::wheel1);
    turn(wheels_.image(1), m.wheel, 1, Mark::wheel2);
    turn(clouds_.group(), m.clouds, -1, Mark::cloud);
    bus->bounceRotationTransTime = m.rockTime;
    bus->bounceRotationDelayTime = m.rockPause;
    bus->bounceRotationAngle = m.rockAngle;
    bus->bounceTransTime = m.bounceTime;
    bus->bounceDelayTime = m.bouncePause;
    bus->bounceHeight = m.bounceHeight;
}

// Moves and scales the whole world to the framing of the given mode. The button for the opposite
// action is enabled only on arrival, and _isPlaying stays set until the move to the stopped
// framing has ended.
void BusWorld::frameTo(bool playing, double ms) {
    const Framing& f = playing ? kPlayingFraming : kStoppedFraming;
    const Globals& g = globals();
    pk::TweenProps props;
    props.x = g.halfW + f.dx;
    props.y = g.halfH + f.dy;
    props.xScale = props.yScale = f.scale;
    pk::TweenOptions o;
    o.time = ms;
    // Going into play the move gathers speed; coming to a stop it slows down.
    o.ease = playing ? pk::Ease::inQuad : pk::Ease::outQuad;
    o.onComplete = [this, playing] {
        if (playing) {
            setEnabled(buttons.stop, true);
        } else {
            setEnabled(buttons.play, true);
            _isPlaying = false;
        }
    };
    // Ends a framing move still under way, so that two tweens don't pull at the world's position
    // and scale.
    rt().transitions().cancelTarget(this);
    to(std::static_pointer_cast<pk::DisplayObject>(shared_from_this()), props, o);
}

// Starts two separate endless loops, tilt and height. Each has its own mark, so storing one handle
// doesn't overwrite the other.
void BusWorld::startBusBouncing() {
    rock(-1);
    bounce(true);
}

// One stroke of the tilt; on completion it calls itself with the sign reversed. In the first mode
// the bus swings between -0.5 and 0.5 degrees, each stroke taking 250 ms of pause and 3000 ms of
// motion.
void BusWorld::rock(float sign) {
    pk::TweenProps props;
    props.rotation = sign * bus->bounceRotationAngle;
    pk::TweenOptions o;
    o.time = bus->bounceRotationTransTime;
    o.delay = bus->bounceRotationDelayTime;
    o.onComplete = [this, sign] { rock(-sign); };
    // Stored anew for every stroke, so the mark holds the current tween and cancelling it breaks
    // the chain.
    trans.set(Mark::busRotation, to(bus, props, o));
}

// One half of a bounce, which then starts the other half. Smaller y is higher: with height 2 the
// bus goes from -605 to -607 and back, in 2 * (100 + 500) = 1200 ms. While playing, the height is
// 4 and a full bounce takes 800 ms.
void BusWorld::bounce(bool up) {
    pk::TweenProps props;
    props.y = up ? bus->restY - bus->bounceHeight : bus->restY;
    pk::TweenOptions o;
    o.time = bus->bounceTransTime;
    o.delay = bus->bounceDelayTime;
    // The bus slows towards the top and speeds up on the way down, as a thrown object would.
    o.ease = up ? pk::Ease::outQuad : pk::Ease::inQuad;
    o.onComplete = [this, up] { bounce(!up); };
    trans.set(Mark::bus, to(bus, props, o));
}

}  // namespace game
