// The bus world: module state, the layers of the picture and its two motion modes.
#include "game/song1/busSceneObj.h"

#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/particles/particles.h"
#include "game/globals.h"
#include "game/libs/lyrics.h"
#include "game/libs/musicClass.h"
#include "game/libs/soundClass.h"
#include "game/song1/busSceneObj_internal.h"
#include "game/song1/polkaDots.h"

namespace game {

namespace {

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
constexpr Motion kFirstMotion{80000, 200000, 5000, 3000, 250, 0.5f, 500, 100, 2};
constexpr Motion kPlayingMotion{40000, 100000, 2500, 2000, 250, 1, 350, 50, 4};
constexpr Motion kStoppedMotion{80000, 150000, 5000, 3000, 250, 0.5f, 500, 100, 2};

// Where the town centre sits, from the screen centre, and the scale.
struct Framing {
    float dx, dy, scale;
};
constexpr Framing kFirstFraming{10, 300, 0.6f};
constexpr Framing kPlayingFraming{20, 700, 0.9f};
constexpr Framing kStoppedFraming{60, 820, 1.1f};

struct ModuleState {
    explicit ModuleState(pk::Runtime&) {}
    bool loaded = false;
    std::vector<pk::TimerHandle> timers;
    std::shared_ptr<pk::ImageSheet> world, bus;
};

ModuleState& module() { return rt().service<ModuleState>(); }
pk::Particles& particles() { return rt().particles(); }

void makeParticleTypes() {
    pk::Particles& p = particles();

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
    particles().startAutoUpdate();
}

std::shared_ptr<BusWorld> create() {
    load();
    auto world = std::make_shared<BusWorld>();
    world->build();
    return world;
}

void unload() {
    ModuleState& m = module();
    removeTimers(m.timers);
    m = ModuleState(rt());
}

std::vector<pk::TimerHandle>& sceneTimers() { return module().timers; }

pk::TimerHandle after(double ms, std::function<void()> fn, int iterations) {
    std::vector<pk::TimerHandle>& list = module().timers;
    // Fired one-shot timers are dropped so that hours of play keep the list short.
    if (list.size() > 256) std::erase_if(list, [](const pk::TimerHandle& t) { return !pk::Timers::pending(t); });
    list.push_back(rt().timers().after(ms, std::move(fn), iterations));
    return list.back();
}

const std::shared_ptr<pk::ImageSheet>& worldSheet() { return module().world; }
const std::shared_ptr<pk::ImageSheet>& busSheet() { return module().bus; }

namespace detail {

namespace {
std::shared_ptr<pk::Image> sheetImage(const std::shared_ptr<pk::ImageSheet>& sheet, pk::Group* parent,
                                      const std::string& frame, float x, float y) {
    auto image = pk::newImage(parent, sheet, frame);
    image->name = frame;
    image->setPosition(x, y);
    return image;
}
}  // namespace

std::shared_ptr<pk::Image> busImage(pk::Group* parent, const std::string& frame, float x, float y) {
    return sheetImage(module().bus, parent, frame, x, y);
}

std::shared_ptr<pk::Image> worldImage(pk::Group* parent, const std::string& frame, float x, float y) {
    return sheetImage(module().world, parent, frame, x, y);
}

std::shared_ptr<pk::CircleShape> touchCircle(pk::Group* parent, const std::string& name, float x, float y, float r) {
    auto c = pk::newCircle(parent, x, y, r);
    c->name = name;
    c->visible = false;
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

pk::Point polar(float direction, float distance, float dx, float dy) {
    const float a = direction * static_cast<float>(M_PI) / 180.0f;
    const float s = std::sin(a), c = std::cos(a);
    // Upright frame: x along the rim (clockwise), y towards the centre.
    const float ux = distance * s, uy = -distance * c;
    return {ux + dx * c - dy * s, uy + dx * s + dy * c};
}

pk::TweenHandle to(const std::shared_ptr<pk::DisplayObject>& object, const pk::TweenProps& props,
                   const pk::TweenOptions& options) {
    return rt().transitions().to(object, props, options);
}

int playEffect(const std::string& name) { return soundClass::play(name).value_or(0); }

}  // namespace detail

}  // namespace busSceneObj

using namespace busSceneObj::detail;

void BusWorld::build() {
    name = "busWorld";
    buildSky();
    buildClouds();
    buildDisc();
    buildWheels();
    buildBus();
    makeEmitters();

    const float start = static_cast<float>(random(0, 360));
    disc_->rotation = start;
    clouds_->rotation = start;
    turn(clouds_, kFirstMotion.clouds, -1, "cloud");
    turn(disc_, kFirstMotion.disc, -1, "world");
    turn(wheels_[0].image, kFirstMotion.wheel, 1, "wheel1");
    turn(wheels_[1].image, kFirstMotion.wheel, 1, "wheel2");

    bus->bounceRotationTransTime = kFirstMotion.rockTime;
    bus->bounceRotationDelayTime = kFirstMotion.rockPause;
    bus->bounceRotationAngle = kFirstMotion.rockAngle;
    bus->bounceTransTime = kFirstMotion.bounceTime;
    bus->bounceDelayTime = kFirstMotion.bouncePause;
    bus->bounceHeight = kFirstMotion.bounceHeight;
    startBusBouncing();

    std::weak_ptr<BusWorld> weak = std::static_pointer_cast<BusWorld>(shared_from_this());
    busSceneObj::after(2000, [this, weak] {
        if (weak.expired()) return;
        balloonTimer = busSceneObj::after(500, [this] { newBalloon(); }, 0);
    });
    blinkTimer = busSceneObj::after(500, [this] { headlightBlink(); }, 0);

    const Globals& g = globals();
    setPosition(g.halfW + kFirstFraming.dx, g.halfH + kFirstFraming.dy);
    setScale(kFirstFraming.scale);
    isStarted = false;
    touchedBusObject = false;
}

void BusWorld::buildSky() {
    auto sky = pk::newRect(this, 0, 0, 2500, 2500);
    sky->name = "sky";
    sky->fill = pk::Paint::radial(pk::Color::rgb255(196, 244, 255), pk::Color::rgb255(52, 140, 226));
}

void BusWorld::buildClouds() {
    clouds_ = pk::newGroup(this);
    clouds_->name = "clouds";
    clouds_->setScale(2);
    const char* const frames[] = {"cloud1", "cloud2", "cloud3", "cloud4", "cloud2"};
    for (int i = 0; i < 5; ++i) {
        const float angle = i * 72.0f + 20;
        const pk::Point p = polar(angle, 500);
        const int frame = busSceneObj::worldSheet()->frameIndex(frames[i]).value_or(0);
        auto cloud = pk::make<PolkaDotImage>(clouds_.get(), busSceneObj::worldSheet(), frame);
        cloud->setPosition(p.x, p.y);
        cloud->name = "cloud";
        cloud->rotation = angle;
        cloud->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    }
}

void BusWorld::buildDisc() {
    disc_ = pk::newGroup(this);
    disc_->name = "disc";
    auto square = pk::newRect(disc_.get(), 0, 0, 4000, 4000);
    square->visible = false;
    auto town = pk::newImageRect(rt().textures(), disc_.get(), "song1/images/bg.png", 2048, 2048);
    town->name = "town";
    buildProps();
}

void BusWorld::buildWheels() {
    wheelGroup_ = pk::newGroup(this);
    wheelGroup_->name = "wheelGroup";
    wheelGroup_->setPosition(-55, -507);
    wheelGroup_->setScale(0.5f);
    auto box = pk::newRect(wheelGroup_.get(), 0, 0, 1200, 500);
    box->visible = false;
    wheels_.resize(2);
    const float xs[] = {-150, 510};
    for (int i = 0; i < 2; ++i) {
        wheels_[i].image = busImage(wheelGroup_.get(), "wheel", xs[i], -86);
        wheels_[i].image->name = "wheels";
        wheels_[i].image->onTouch = [this](const pk::TouchEvent& e) { return touch(e); };
    }
}

void BusWorld::buildBus() {
    bus = pk::make<BusGroup>(this);
    bus->name = "bus";
    bus->setPosition(32, -605);
    bus->restY = -605;
    bus->setScale(0.5f);

    busImage(bus.get(), "windows-back", 4, -108)->setScale(2);
    for (const float x : {-400.0f, -300.0f, -170.0f, 6.0f}) busImage(bus.get(), "seat", x, -50);
    buildPassengers();
    buildFront();
}

void BusWorld::makeEmitters() {
    pk::Particles& p = particles();
    const auto place = [&](const char* name, pk::Group* parent, pk::Point at, float direction, const char* type,
                           float rate, double duration) {
        pk::EmitterSettings s;
        s.direction = direction;
        s.looping = true;
        auto e = p.createEmitter(name, parent, s);
        e->setPosition(at.x, at.y);
        p.attach(name, type, rate, duration);
    };
    const pk::Point fountain{fountain_->x + 50, fountain_->y - 40};
    const pk::Point hydrant{hydrant_->x + 15, hydrant_->y + 75};
    place("E_fountain", disc_.get(), fountain, 50, "Spray", 20, 200);
    place("E_hydrant", disc_.get(), hydrant, 170, "hydrant", 25, 99999);
    place("E_zzz", zzzGroup_.get(), {oldLadyFace_->x - 5, oldLadyFace_->y - 20}, -12, "zzz", 3, 99999);
}

float BusWorld::discAngle() const { return disc_->rotation; }

void BusWorld::turn(const std::shared_ptr<pk::DisplayObject>& object, double periodMs, float direction,
                    const std::string& mark) {
    cancelMark(mark);
    pk::TweenProps props;
    props.rotation = object->rotation + direction * 360;
    pk::TweenOptions o;
    o.time = periodMs;
    o.iterations = 0;
    trans[mark] = to(object, props, o);
}

void BusWorld::setMotion(bool playing) {
    const Motion& m = playing ? kPlayingMotion : kStoppedMotion;
    turn(disc_, m.disc, -1, "world");
    turn(wheels_[0].image, m.wheel, 1, "wheel1");
    turn(wheels_[1].image, m.wheel, 1, "wheel2");
    turn(clouds_, m.clouds, -1, "cloud");
    bus->bounceRotationTransTime = m.rockTime;
    bus->bounceRotationDelayTime = m.rockPause;
    bus->bounceRotationAngle = m.rockAngle;
    bus->bounceTransTime = m.bounceTime;
    bus->bounceDelayTime = m.bouncePause;
    bus->bounceHeight = m.bounceHeight;
}

void BusWorld::frameTo(bool playing, double ms) {
    const Framing& f = playing ? kPlayingFraming : kStoppedFraming;
    const Globals& g = globals();
    pk::TweenProps props;
    props.x = g.halfW + f.dx;
    props.y = g.halfH + f.dy;
    props.xScale = props.yScale = f.scale;
    pk::TweenOptions o;
    o.time = ms;
    o.ease = playing ? pk::Ease::inQuad : pk::Ease::outQuad;
    o.onComplete = [this, playing] {
        if (playing) {
            setEnabled(buttons.stop, true);
        } else {
            setEnabled(buttons.play, true);
            _isPlaying = false;
        }
    };
    rt().transitions().cancelTarget(this);
    to(std::static_pointer_cast<pk::DisplayObject>(shared_from_this()), props, o);
}

void BusWorld::startBusBouncing() {
    rock(-1);
    bounce(true);
}

void BusWorld::rock(float sign) {
    pk::TweenProps props;
    props.rotation = sign * bus->bounceRotationAngle;
    pk::TweenOptions o;
    o.time = bus->bounceRotationTransTime;
    o.delay = bus->bounceRotationDelayTime;
    o.onComplete = [this, sign] { rock(-sign); };
    trans["busRotation"] = to(bus, props, o);
}

void BusWorld::bounce(bool up) {
    pk::TweenProps props;
    props.y = up ? bus->restY - bus->bounceHeight : bus->restY;
    pk::TweenOptions o;
    o.time = bus->bounceTransTime;
    o.delay = bus->bounceDelayTime;
    o.ease = up ? pk::Ease::outQuad : pk::Ease::inQuad;
    o.onComplete = [this, up] { bounce(!up); };
    trans["bus"] = to(bus, props, o);
}

void BusWorld::cancelMark(const std::string& mark) {
    const auto it = trans.find(mark);
    if (it == trans.end()) return;
    if (const auto* tween = std::get_if<pk::TweenHandle>(&it->second)) rt().transitions().cancel(*tween);
    if (const auto* timer = std::get_if<pk::TimerHandle>(&it->second)) rt().timers().cancel(*timer);
    trans.erase(it);
}

}  // namespace game
