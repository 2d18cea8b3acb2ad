/*
 * Shows grown-ups a panel over the menu with an information page, links out of the app and volume
 * controls. create builds it from the shared sheet that the menu loaded; show's second phase adds
 * the closing touches and the listeners, and hide's first phase takes them away before the panel
 * fades. Links, mute, shade and notice take their taps through addTouch. The volume settings live
 * in the volume module: the controls start from them and write changes back. Once the overlay has
 * gone, control returns to the menu through menuScene::overlayEnded.
 */
#include "game/scenes/parentsOverlay.h"

#include <functional>

#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/native/mail.h"
#include "engine/native/store.h"
#include "engine/web/web_view.h"
#include "game/config.h"
#include "game/globals.h"
#include "game/libs/androidBackKeyClass.h"
#include "game/libs/gui.h"
#include "game/libs/slider.h"
#include "game/libs/utils.h"
#include "game/libs/volume.h"
#include "game/platforms.h"
#include "game/scenes/menuScene.h"

namespace game {

namespace {

constexpr double kFadeMs = 400;
constexpr float kLinkScale = 0.8f;
const pk::Color kCaptionBlue = pk::Color::rgb255(28, 66, 124);

enum class Link { moreGames, rateGame, contactUs };

// One link: its picture's frame in the shared sheet, the words below it, and the case of runLink
// that a tap on either starts.
struct LinkButton {
    Link link;
    const char* name;
    const char* frame;
    const char* caption;
    float dx;  // from halfW
};
// The volume row along the panel's foot, below the page: offsets from (halfW, halfH).
constexpr float kVolumeRowDy = 243;
constexpr float kSliderTravel = 120;
struct VolumeLabel {
    const char* text;
    float dx;
};
constexpr VolumeLabel kVolumeLabels[] = {{"Music", -270}, {"Sounds", -15}};
constexpr float kMusicSliderDx = -150, kEffectsSliderDx = 108, kMuteDx = 255;

constexpr LinkButton kLinks[] = {
    {Link::moreGames, "moreGames", "moregames", "More Games", -220},
    {Link::rateGame, "rateGame", "rating", "Rate Game", 0},
    {Link::contactUs, "contactUs", "mail", "Contact Us", 220},
};

// How long the word that nothing opened a link stays, unless tapped away.
constexpr double kNoticeMs = 8000;

void playPress() { rt().audio().play(shared().buttonPressSound); }

// The one way out, shared by the shade, the back key and the close button; the clean-up follows in
// hide.
void closeOverlay() { rt().scenes().hideOverlay(pk::SceneEffect::fade, kFadeMs); }

class ParentsOverlay : public pk::Scene {
public:
    void create(const nlohmann::json&) override {
        const Globals& g = globals();
        // Added first, so it lies under the panel and covers the rest of the screen.
        shade_ = pk::newRect(&view(), g.halfW, g.halfH, g.physicalWidth, g.physicalHeight);
        shade_->name = "shade";
        shade_->setFillColor({0, 0, 0, 1});
        shade_->alpha = 0.5f;
        panel_ = pk::newImage(rt().textures(), &view(), "images/parents/bg.png");
        panel_->name = "panel";
        panel_->setPosition(g.halfW, g.halfH);
        panel_->setScale(0.73f);
        loadButtons();
        loadVolumeControls();
        // Platforms whose row has no page get no web view, so webView_ can be null throughout and
        // is tested before each use.
        if (const char* page = platformOf(g.platform).page) {
            webView_ = pk::newWebView(rt().webViewContext(), &view(), g.halfW, g.halfH + 45, 600, 320);
            webView_->name = "webView";
            webView_->loadPage(page);
        }
    }

    // The listeners and the notice's timer hold `this`, so they must not outlive the scene, even
    // if it is destroyed without being hidden first.
    ~ParentsOverlay() override { stopListening(); }

    void resize() override { shade_->setSize(globals().physicalWidth, globals().physicalHeight); }

    void show(pk::ScenePhase phase, const nlohmann::json&) override {
        if (phase != pk::ScenePhase::did) return;
        // Added only when the fade-in is over, so a tap during it does not close the overlay
        // through the shade.
        addTouch(shade_, [] { closeOverlay(); });
        // The empty action is needed: the panel takes the touch, which would otherwise fall
        // through to the shade and close the overlay.
        addTouch(panel_, [] {});
        // Replaces the menu's back action until overlayEnded makes the menu set its own again.
        if (AndroidBackKey* key = shared().androidBackKeyHandler) key->setCallback([] { closeOverlay(); });
        // The page scrolls by the wheel and the keys as well as by dragging.
        pk::Input& input = rt().input();
        keyListener_ = input.addKeyListener([this](const pk::KeyEvent& e) {
            // False for a key's release, without a page, or when the page has no use for the key.
            return e.down && webView_ && webView_->scrollByKey(e.name);
        });
        wheelListener_ = input.addWheelListener([this](const pk::WheelEvent& e) {
            if (!webView_) return false;
            webView_->scrollByWheel(e.lines);
            return true;
        });
        rt().setOpenFailureListener([this](const std::string& address) { showNothingOpened(address); });
    }

    void hide(pk::ScenePhase phase) override {
        if (phase == pk::ScenePhase::will) {
            // Comes before the notice and the page are taken down, so that no key, wheel turn or
            // timer reaches them afterwards.
            stopListening();
            if (notice_) notice_->removeSelf();
            if (webView_) webView_->removeSelf();
            webView_.reset();
            // Nothing on the fading panel answers any more: a link tapped on the way out would
            // open a page after the parent had closed the area, a slider would set a volume.
            silence(view());
            return;
        }
        // Waits for the second phase, so the signs do not answer while the panel is still fading
        // above them.
        menuScene::overlayEnded();
    }

private:
    void loadButtons() {
        const Globals& g = globals();
        const auto& sheet = shared().parentImageSheet;
        for (const LinkButton& link : kLinks) {
            auto picture = pk::newImage(&view(), sheet, link.frame);
            picture->name = link.name;
            picture->setScale(kLinkScale);
            const float top = g.halfH - 255;
            // The picture's height is unscaled here, hence the factor: one 100 high is centred 40
            // below `top` and ends at 80. The caption adds half the full height and 4, which puts
            // it at 94.
            picture->setPosition(g.halfW + link.dx, top + picture->height() * kLinkScale / 2);
            auto caption = pk::newText(rt().fonts(), &view(), link.caption, picture->x, picture->y + picture->height() / 2 + 4, "Cartoon", 24);
            caption->name = std::string(link.name) + "Caption";
            caption->setFillColor(kCaptionBlue);
            const auto action = [which = link.link] { runLink(which); };
            addTouch(picture, action);
            addTouch(caption, action);
        }
        const auto close = sheet->frameIndex("close");
        // A sheet without the "close" frame still gives a working button, drawn with frame 0.
        closeButton_ = pk::make<gui::Button>(&view(), sheet, close.value_or(0), close.value_or(0));
        closeButton_->name = "closeButton";
        closeButton_->setPosition(g.halfW + 360, g.halfH - 270);
        closeButton_->onEvent = [](const pk::TouchEvent& e) {
            if (e.phase != pk::TouchPhase::ended) return;
            playPress();
            closeOverlay();
        };
    }

    // The sliders and the mute picture must all exist before showMuted, which changes all three,
    // so that call stands last.
    void loadVolumeControls() {
        const Globals& g = globals();
        const float y = g.halfH + kVolumeRowDy;
        for (const VolumeLabel& label : kVolumeLabels) {
            auto text = pk::newText(rt().fonts(), &view(), label.text, g.halfW + label.dx, y, "Cartoon", 24);
            text->setFillColor(kCaptionBlue);
        }
        const auto& sheet = shared().parentImageSheet;
        const volume::Settings now = volume::current();
        music_ = newSlider(&view(), "musicVolume", g.halfW + kMusicSliderDx, y, kSliderTravel, sheet, "knob");
        // The value is set before the handlers are attached, so filling in the current level
        // cannot come back as a change.
        music_->setValue(now.music);
        // While the knob moves, the level is passed on with save false; letting go passes it once
        // more with save true.
        music_->onChange = [this](float) { setVolumes(false); };
        music_->onRelease = [this](float) { setVolumes(true); };
        effects_ = newSlider(&view(), "effectsVolume", g.halfW + kEffectsSliderDx, y, kSliderTravel, sheet, "knob");
        effects_->setValue(now.effects);
        effects_->onChange = [this](float) { setVolumes(false); };
        // The press sound, at the level just chosen, tells the grown-up how loud effects are.
        effects_->onRelease = [this](float) {
            setVolumes(true);
            playPress();
        };
        mute_ = pk::newImage(&view(), sheet, now.muted ? "muted" : "sound");
        mute_->name = "mute";
        mute_->setPosition(g.halfW + kMuteDx, y);
        addTouch(mute_, [this] { toggleMute(); });
        showMuted(now.muted);
    }

    // Moving a slider turns the mute off: the grown-up wants to hear the level they choose.
    void setVolumes(bool save) {
        // Both levels are written together, each read from its slider, so moving one keeps the
        // other as it stands.
        volume::change({music_->value(), effects_->value(), false}, save);
        showMuted(false);
    }

    void toggleMute() {
        volume::Settings s = volume::current();
        s.muted = !s.muted;
        volume::change(s, true);
        showMuted(s.muted);
        // Played after the change, so the press is heard under the new setting and not the old
        // one.
        playPress();
    }

    void showMuted(bool muted) {
        const auto frame = shared().parentImageSheet->frameIndex(muted ? "muted" : "sound");
        // If the sheet lacks the frame, the old picture stays and the sliders still show the
        // state.
        if (frame) mute_->setFrame(*frame);
        music_->setDimmed(muted);
        effects_->setDimmed(muted);
    }

    // Goes down through nested groups, so the card inside the notice's group is reached too. The
    // group passed in keeps its own handler.
    static void silence(pk::Group& group) {
        for (const auto& child : group.children()) {
            child->onTouch = nullptr;
            if (auto* inner = dynamic_cast<pk::Group*>(child.get())) silence(*inner);
        }
    }

    // Called from hide and again from the destructor, so the ids go back to 0 once their listeners
    // are removed.
    void stopListening() {
        pk::Input& input = rt().input();
        input.removeKeyListener(keyListener_);
        input.removeWheelListener(wheelListener_);
        keyListener_ = wheelListener_ = 0;
        rt().setOpenFailureListener(nullptr);
        rt().timers().cancel(noticeTimer_);
    }

    // Said to the grown-up over the page when no browser or mail program took a link, with the
    // address to use by hand. A tap on it, or a while, takes it away.
    void showNothingOpened(const std::string& address) {
        const Globals& g = globals();
        if (notice_) notice_->removeSelf();
        // Without this an earlier notice's timer would take the new one away too soon: with a
        // first at 0 ms and a second at 5000 ms, the old timer would end the second after 3000 ms
        // instead of 8000.
        rt().timers().cancel(noticeTimer_);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the address begins with "mailto:".
        const bool mail = address.rfind("mailto:", 0) == 0;
        const std::string headline = mail ? "No e-mail program opened the message." : "No web browser opened the page.";
        // The part from '#' on is left out, to keep what has to be typed by hand short; an address
        // without one is shown whole.
        const std::string where = mail ? std::string("Please write to ") + config::kSupportEmail
                                       : "Please visit " + address.substr(0, address.find('#'));
        notice_ = pk::newGroup(&view());
        notice_->name = "nothingOpened";
        auto card = pk::newRoundedRect(notice_.get(), g.halfW, g.halfH + 45, 560, 110, 18);
        card->setFillColor(pk::Color::rgb255(255, 250, 240));
        card->strokeColor = pk::Color::rgb255(42, 35, 80);
        card->strokeWidth = 4;
        auto line = pk::newText(rt().fonts(), notice_.get(), headline, g.halfW, g.halfH + 22, "Cartoon", 26);
        line->setFillColor(pk::Color::rgb255(210, 69, 47));
        auto hint = pk::newText(rt().fonts(), notice_.get(), where, g.halfW, g.halfH + 66, "system", 18);
        hint->setFillColor(kCaptionBlue);
        addTouch(card, [this] { dismissNotice(); });
        noticeTimer_ = rt().timers().after(kNoticeMs, [this] { dismissNotice(); });
    }

    // A tap leaves the timer running. When it fires it finds notice_ empty and does nothing, and a
    // newer notice has cancelled it beforehand.
    void dismissNotice() {
        if (notice_) notice_->removeSelf();
        notice_.reset();
    }

    // The touch that begins on the object runs its action when it ends, wherever the finger is.
    static void addTouch(const std::shared_ptr<pk::DisplayObject>& object, std::function<void()> action) {
        // The handler is stored in the object itself, so a shared pointer here would make the
        // object own itself and never be freed.
        std::weak_ptr<pk::DisplayObject> weak = object;
        object->onTouch = [weak, action = std::move(action)](const pk::TouchEvent& e) {
            // Holds the object for the length of the call, since the action may remove it from the
            // screen, as dismissNotice does with the card.
            const auto self = weak.lock();
            if (!self) return true;
            pk::Input& input = rt().input();
            if (e.phase == pk::TouchPhase::began) {
                input.setFocus(self, e.id);
            } else if ((e.phase == pk::TouchPhase::ended || e.phase == pk::TouchPhase::cancelled) &&
                       input.focus(e.id) == self.get()) {
                // Focus is given back before the action, which may start closing the overlay.
                input.setFocus(nullptr, e.id);
                action();
            }
            return true;
        };
    }

    static void runLink(Link which) {
        playPress();
        const Globals& g = globals();
        pk::Runtime& r = rt();
        const Platform& platform = platformOf(g.platform);
        switch (which) {
            case Link::moreGames: pk::showStorePage(r.nativeLinks(), platform.moreGames); break;
            case Link::rateGame:
                // Only the desktop row names a rating page; the other rows leave it null and get
                // the store's popup.
                if (platform.ratingPage) {
                    pk::showStorePage(r.nativeLinks(), platform.ratingPage);
                } else {
                    const pk::RatingOptions options{{config::kPackageId, g.rateOptions.iOSAppId},
                                                    g.rateOptions.supportedAndroidStores};
                    pk::showRatingPopup(r.nativeLinks(), g.platform, options);
                }
                break;
            case Link::contactUs: {
                // Tells support where the mail comes from: on "desktop" the words after "on" are
                // "Desktop", then the app's version and the device model in brackets.
                const std::string subject = "Plinkaroo 3 on " + utils::firstToUpper(g.platform) + " (" +
                                            r.facts().appVersion + " " + r.facts().model + ")";
                pk::showMailWindow(r.nativeLinks(), config::kSupportEmail, subject);
                break;
            }
        }
    }

    std::shared_ptr<pk::RectShape> shade_;
    std::shared_ptr<pk::Image> panel_;
    std::shared_ptr<gui::Button> closeButton_;
    std::shared_ptr<Slider> music_, effects_;
    std::shared_ptr<pk::Image> mute_;
    // Null while no notice is up; showNothingOpened lets at most one stand at a time.
    std::shared_ptr<pk::Group> notice_;
    pk::TimerHandle noticeTimer_;
    // 0 while nothing is registered: before show's second phase and after stopListening.
    int keyListener_ = 0, wheelListener_ = 0;
    std::shared_ptr<pk::WebView> webView_;
};

}  // namespace

std::unique_ptr<pk::Scene> makeParentsOverlay() { return std::make_unique<ParentsOverlay>(); }

}  // namespace game
