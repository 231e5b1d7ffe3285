/*
 * Draws adverts, short notices and the privacy sheet on one canvas built in code, and decides when
 * an advert ends and which callback runs. A request passes through Open, which records the kind
 * and the start time; Update then derives the remaining seconds from the clock in each frame. A
 * video ends by its countdown or by an early close, while an interstitial stays until its close
 * button is clicked. An interstitial may first wait in Update until the screen has been left
 * alone. Callbacks run last, after the state is settled, because they may ask for another advert.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Captions.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// Where a UI object sits against its parent, in layout units of the 1920x1080 reference.
struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.f};
    glm::vec2 size{100.f};
};

// Anchors on the parent's two opposite corners with no extra size make the object exactly as large
// as its parent.
const Placement kFill{{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}};

Placement Centred(glm::vec2 position, glm::vec2 size) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size}; }

GameObject* Node(const char* name, GameObject* parent, const Placement& at) {
    GameObject* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rect = go->transform()->asRect();
    rect->SetAnchorMin(at.anchorMin);
    rect->SetAnchorMax(at.anchorMax);
    rect->SetPivot(at.pivot);
    rect->SetSizeDelta(at.size);
    rect->SetAnchoredPosition(at.position);
    return go;
}

// Touches are off unless asked for, so that decoration never takes a press meant for a button or
// the shade.
Image* Panel(const char* name, GameObject* parent, const Placement& at, glm::vec4 colour, float cornerRadius,
             bool takesTouches = false) {
    auto* image = Node(name, parent, at)->AddComponent<Image>();
    image->color = colour;
    image->cornerRadius = cornerRadius;
    image->raycastTarget = takesTouches;
    return image;
}

Text* Label(const char* name, GameObject* parent, const Placement& at, std::string text, int fontSize,
            glm::vec4 colour, TextAnchor alignment = TextAnchor::MiddleCenter, bool hasOutline = false) {
    auto* label = Node(name, parent, at)->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = colour;
    label->alignment = alignment;
    if (hasOutline) {
        label->effect = TextEffect::Outline;
        label->effectColor = {0.f, 0.f, 0.f, 0.6f};
        label->effectDistance = {2.f, -2.f};
    }
    return label;
}

constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
constexpr glm::vec4 kPeach{1.f, 0.62f, 0.45f, 1.f};
constexpr glm::vec4 kDeepPeach{0.93f, 0.38f, 0.33f, 1.f};
constexpr glm::vec4 kBottle{0.98f, 0.45f, 0.58f, 1.f};
constexpr glm::vec4 kShade{0.06f, 0.07f, 0.1f, 0.92f};
constexpr glm::vec4 kPill{0.08f, 0.09f, 0.12f, 0.85f};
constexpr glm::vec4 kSheet{0.1f, 0.11f, 0.15f, 0.98f};

constexpr const char* kPrivacyTitle = "隐私政策";
constexpr const char* kPrivacyText =
    "本游戏的广告服务只在你的设备上运行。\n"
    "它只使用完成广告所需的信息：广告的展示次数、观看进度和上一次插屏广告的时间，"
    "用来发放奖励和控制广告间隔。\n"
    "本版本不收集个人信息，以上数据都不会离开你的设备。";

// A caption with "{n}" standing for a number of seconds.
std::string WithSeconds(std::string caption, int seconds) {
    // Only the first "{n}" is replaced, and a caption without one comes back unchanged: "{n}
    // 秒后可关闭" with 5 gives "5 秒后可关闭".
    const std::size_t at = caption.find("{n}");
    if (at != std::string::npos) caption.replace(at, 3, std::to_string(seconds));
    return caption;
}

// Closing early must never count as watched: a countdown is over only once its time has run.
constexpr double kTimeEpsilon = 1e-6;
// Length of the fade at the end of a notice; it is part of the notice's time, not added to it.
constexpr float kNoticeFadeSeconds = 0.5f;

// A finger on the glass now, or one that came down this frame. One that lifts this frame is
// the end of a press made earlier, such as the tap that opened the screen asking for an advert.
bool IsAnyFingerDown() {
    for (const Touch& touch : Input::touches()) {
        // A new touch counts whatever its phase, so a tap that lands and lifts within one frame is
        // still noticed.
        if (touch.isNew || (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)) return true;
    }
    return false;
}

Ref<AdOverlay>& Instance() {
    static Ref<AdOverlay> overlay;
    return overlay;
}

}  // namespace

AdOverlay* AdOverlay::Find() {
    AdOverlay* overlay = Instance().Get();
    // An overlay already scheduled for destruction, by itself or with its object, counts as gone,
    // so that Ensure builds a new one instead of handing out one about to vanish.
    return overlay && !overlay->isDestroyScheduled() && !overlay->gameObject()->isDestroyScheduled() ? overlay : nullptr;
}

AdOverlay* AdOverlay::Ensure() {
    if (AdOverlay* overlay = Find()) return overlay;
    if (!World::Current()) {
        Log::Warning("Ads", "no world to show an advert in");
        return nullptr;
    }
    GameObject* root = GameObject::Create(kCanvasName, true);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    root->AddComponent<CanvasScaler>();
    // The canvas outlives a scene change, and with it the running countdown and the callbacks it
    // owes.
    DontDestroyOnLoad(root);
    auto* overlay = root->AddComponent<AdOverlay>();
    // The tree is complete before the canvas is refreshed, and the instance is published only
    // after that, so Find never returns a half-built overlay.
    overlay->Build();
    canvas->Refresh();
    Instance() = overlay;
    return overlay;
}

void AdOverlay::Build() {
    GameObject* root = gameObject();
    // Records which captions the words below are made from; RefreshWords compares against it
    // later.
    wordsGeneration_ = Captions::generation();

    // ---- the advert: a full-screen shade that takes every touch, the panel on it
    Image* shade = Panel("adScreen", root, kFill, kShade, 0.f, true);
    screen_ = shade->gameObject();
    GameObject* panel = Panel("adPanel", screen_.Get(), Centred({0.f, -10.f}, {1200.f, 660.f}), kPeach, 40.f)->gameObject();

    GameObject* tag = Panel("adTag", panel, {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {28.f, -28.f}, {96.f, 48.f}},
                            {0.f, 0.f, 0.f, 0.3f}, 12.f)->gameObject();
    Word(Label("adTagText", tag, kFill, "", 28, kWhite), "ad.tag", "广告");

    // Artwork: a bottle with a cap, a label and a few bubbles rising from it.
    GameObject* bottle = Panel("adBottle", panel, Centred({-360.f, -30.f}, {210.f, 400.f}), kBottle, 70.f)->gameObject();
    Panel("adBottleCap", panel, Centred({-360.f, 196.f}, {110.f, 56.f}), kWhite, 18.f);
    GameObject* bottleLabel = Panel("adBottleLabel", bottle, Centred({0.f, -10.f}, {170.f, 120.f}), kWhite, 20.f)->gameObject();
    Word(Label("adBottleLabelText", bottleLabel, kFill, "", 50, kDeepPeach), "ad.bottle", "蜜桃");
    const glm::vec3 bubbles[] = {{-470.f, 150.f, 44.f}, {-250.f, 210.f, 30.f}, {-230.f, 90.f, 52.f}, {-495.f, 40.f, 26.f}};
    // Each entry holds x, y and the diameter. A corner radius of half the size turns the square
    // into a circle: 44 units wide, radius 22.
    for (const glm::vec3& b : bubbles) {
        Panel("adBubble", panel, Centred({b.x, b.y}, {b.z, b.z}), {1.f, 1.f, 1.f, 0.55f}, b.z * 0.5f);
    }

    Word(Label("adTitle", panel, Centred({150.f, 170.f}, {780.f, 110.f}), "", 72, kWhite, TextAnchor::MiddleCenter, true),
         "ad.title", "清泉山 · 蜜桃气泡水");
    Word(Label("adText", panel, Centred({150.f, 40.f}, {760.f, 130.f}), "", 40, kWhite), "ad.text",
         "一口清甜，整个夏天都是好心情！\n零糖零脂，冰镇更好喝。");
    GameObject* action = Panel("adAction", panel, Centred({150.f, -120.f}, {380.f, 100.f}), kWhite, 50.f)->gameObject();
    Word(Label("adActionText", action, kFill, "", 44, kDeepPeach), "ad.action", "立即品尝");
    Word(Label("adSmallPrint", panel, Centred({150.f, -250.f}, {760.f, 60.f}), "", 28, {1.f, 1.f, 1.f, 0.8f}),
         "ad.smallPrint", "游戏内示例广告 · 虚构商品");

    // ---- countdown and close button, at the top right as players expect them
    GameObject* pill = Panel("adCountdown", screen_.Get(), {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-270.f, -40.f}, {400.f, 120.f}},
                             kPill, 60.f)->gameObject();
    // Not registered through Word, because RefreshCountdown fetches this caption anew each time it
    // writes it.
    countdownText_ = Label("adCountdownText", pill, kFill, "", 38, kWhite);

    Image* closeImage = Panel(kCloseButtonName, screen_.Get(), {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-40.f, -40.f}, {200.f, 120.f}},
                              kPill, 60.f, true);
    Word(Label("adCloseText", closeImage->gameObject(), kFill, "", 42, kWhite), "ad.close", "关闭");
    closeButton_ = closeImage->gameObject()->AddComponent<Button>();
    closeButton_->onClick.Add(Listener<>::Of(this, &AdOverlay::OnCloseClicked));

    screen_->SetActive(false);

    // ---- notices: over the advert, below its panel, never in the way of a touch
    Image* noticePanel = Panel(kNoticeName, root, Centred({0.f, -430.f}, {820.f, 100.f}), {0.f, 0.f, 0.f, 0.75f}, 50.f);
    notice_ = noticePanel->gameObject();
    noticeGroup_ = notice_->AddComponent<CanvasGroup>();
    noticeGroup_->blocksRaycasts = false;
    noticeLabel_ = Label("adNoticeText", notice_.Get(), kFill, "", 42, kWhite, TextAnchor::MiddleCenter, true);
    notice_->SetActive(false);
}

// ---- requests

void AdOverlay::ShowVideo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    // The older video's failure callback is taken out before the new callbacks overwrite it, and
    // is called at the very end. By then the new video is fully open, so whatever the callback
    // does meets a consistent state. A replaced interstitial has no callback to run.
    std::function<void()> replacedFailure;
    if (kind_ == AdKind::RewardedVideo) {
        Log::Info("Ads", "a new video replaces the one still running; the older one grants nothing");
        replacedFailure = std::move(onFailure_);
    } else if (kind_ == AdKind::Interstitial) {
        Log::Info("Ads", "a video replaces the interstitial on screen");
    }
    onSuccess_ = std::move(onSuccess);
    onFailure_ = std::move(onFailure);
    Open(AdKind::RewardedVideo);
    ShowNotice(Captions::Get("ad.videoStartNotice", kVideoStartNotice));
    Log::Info("Ads", Str("rewarded video started (", timings.videoSeconds, " s)"));
    if (replacedFailure) replacedFailure();
}

// True means shown or waiting. A waiting interstitial can still be dropped by a touch or a video,
// so the caller can't take true as proof that it appeared.
bool AdOverlay::ShowInterstitial() {
    if (kind_ != AdKind::None) {
        Log::Info("Ads", Str("interstitial skipped: a ", AdKindName(kind_), " is on screen"));
        return false;
    }
    const double now = Now();
    // The tolerance keeps rounding in the clock from costing a request: with a grace of 60 s, a
    // reading of 59.9999995 s passes.
    if (now < timings.interstitialStartGrace - kTimeEpsilon) {
        Log::Info("Ads", Str("interstitial skipped: ", now, " s since the start, none in the first ",
                             timings.interstitialStartGrace, " s"));
        return false;
    }
    // The flag keeps the first interstitial from being measured against a time that was never set.
    // The interval runs from the opening of the last one, not from its closing.
    if (hasShownInterstitial_ && now - lastInterstitialAt_ < timings.interstitialInterval - kTimeEpsilon) {
        Log::Info("Ads", Str("interstitial skipped: ", now - lastInterstitialAt_, " s since the last one (",
                             timings.interstitialInterval, " s apart)"));
        return false;
    }
    // With no quiet time set, the advert opens at once, without looking at fingers on the screen.
    if (timings.interstitialQuietSeconds <= 0.f) {
        OpenInterstitial();
        return true;
    }
    // Asking again while one is waiting starts the wait over, with a new time and a new press
    // count; requests don't queue up.
    isInterstitialWaiting_ = true;
    interstitialAskedAt_ = now;
    pressesWhenAsked_ = EventSystem::pressCount();
    Log::Info("Ads", Str("interstitial waits ", timings.interstitialQuietSeconds, " s for the screen to be left alone"));
    return true;
}

void AdOverlay::UpdateWaitingInterstitial() {
    // Runs once per Update. The request ends here in one of two ways: dropped at the first touch
    // or competing advert, or opened when the quiet time has passed.
    if (!isInterstitialWaiting_) return;
    // A finger on the glass, or one that came down since the request, would land on the advert.
    if (kind_ != AdKind::None || IsAnyFingerDown() || EventSystem::pressCount() != pressesWhenAsked_) {
        isInterstitialWaiting_ = false;
        Log::Info("Ads", kind_ != AdKind::None ? "interstitial dropped: a video came first"
                                               : "interstitial dropped: the player touched the screen");
        return;
    }
    if (Now() - interstitialAskedAt_ < timings.interstitialQuietSeconds - kTimeEpsilon) return;
    // Cleared before opening, so that the next Update doesn't take the advert now on screen for a
    // competitor and log a drop.
    isInterstitialWaiting_ = false;
    OpenInterstitial();
}

void AdOverlay::OpenInterstitial() {
    // The interval is used up only here, at the real opening; a request that was dropped while
    // waiting doesn't delay the next one.
    hasShownInterstitial_ = true;
    lastInterstitialAt_ = Now();
    Open(AdKind::Interstitial);
    Log::Info("Ads", "interstitial shown");
}

void AdOverlay::ShowNotice(std::string text) {
    if (!notice_ || !noticeLabel_) return;
    Log::Info("Ads", Str("notice: ", text));
    // Moved only after the log line above has used the text.
    noticeLabel_->text = std::move(text);
    noticeShownAt_ = Now();
    // A new notice replaces the current one and restarts its time. Without this reset, one that
    // arrives during the fade would start out partly transparent.
    if (noticeGroup_) noticeGroup_->alpha = 1.f;
    notice_->SetActive(true);
}

void AdOverlay::ShowPrivacy() {
    // Built at the first request and kept hidden afterwards, so later requests only switch it on.
    if (!privacy_) BuildPrivacy();
    // Also needed right after building: the sheet then has current words, but older labels may
    // date from earlier captions, and the refresh brings them all to the same generation.
    RefreshWords();
    if (!privacy_) return;
    privacy_->SetActive(true);
    Log::Info("Ads", "privacy notice shown");
}

void AdOverlay::BuildPrivacy() {
    Image* shade = Panel(kPrivacyName, gameObject(), kFill, kShade, 0.f, true);
    GameObject* sheet = shade->gameObject();
    // First under the canvas: an advert or a notice asked for meanwhile still shows over it.
    sheet->transform()->SetAsFirstSibling();
    GameObject* panel = Panel("adPrivacyPanel", sheet, Centred({0.f, 0.f}, {1160.f, 560.f}), kSheet, 40.f, true)->gameObject();
    Word(Label("adPrivacyTitle", panel, {{0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f}, {0.f, -40.f}, {600.f, 80.f}}, "", 56, kWhite,
               TextAnchor::MiddleCenter, true),
         "ad.privacyTitle", kPrivacyTitle);
    Word(Label("adPrivacyText", panel, Centred({0.f, 10.f}, {1000.f, 240.f}), "", 36, {0.9f, 0.91f, 0.94f, 1.f},
               TextAnchor::UpperLeft),
         "ad.privacyText", kPrivacyText);
    Image* closeImage = Panel(kPrivacyCloseButtonName, panel, {{0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f}, {0.f, 44.f}, {280.f, 110.f}},
                              kDeepPeach, 55.f, true);
    Word(Label("adPrivacyCloseText", closeImage->gameObject(), kFill, "", 44, kWhite), "ad.close", "关闭");
    auto* close = closeImage->gameObject()->AddComponent<Button>();
    // The click only hides the sheet; advert state and callbacks are untouched, so a video running
    // meanwhile goes on.
    close->onClick.Add(Listener<>::Of(this, [this] {
        if (privacy_) privacy_->SetActive(false);
    }));
    privacy_ = sheet;
    sheet->SetActive(false);
}

// ---- state

AdStatus AdOverlay::status() const {
    AdStatus s;
    s.kind = kind_;
    // With no advert on screen the defaults are returned, whatever state the hidden close button
    // was left in.
    if (kind_ == AdKind::None) return s;
    s.secondsLeft = SecondsLeft();
    s.canClose = closeButton_ && closeButton_->IsInteractable();
    return s;
}

bool AdOverlay::isNoticeShowing() const { return notice_ && notice_->activeInHierarchy(); }

bool AdOverlay::isPrivacyShowing() const { return privacy_ && privacy_->activeInHierarchy(); }

std::string AdOverlay::noticeText() const { return isNoticeShowing() && noticeLabel_ ? noticeLabel_->text : std::string(); }

// ---- frame

void AdOverlay::Update() {
    // Comes first, so an interstitial that opens in this frame is handled by the countdown code
    // below in the same frame.
    UpdateWaitingInterstitial();
    if (kind_ != AdKind::None) {
        const float left = SecondsLeft();
        // Only a video ends by itself. An interstitial at zero goes to RefreshCountdown, which
        // unlocks the close button and leaves the closing to the player.
        if (kind_ == AdKind::RewardedVideo && left <= 0.f) {
            FinishVideo();
        } else {
            RefreshCountdown(left);
        }
    }
    if (isNoticeShowing()) {
        const double age = Now() - noticeShownAt_;
        if (age >= timings.noticeSeconds) {
            notice_->SetActive(false);
        } else if (noticeGroup_) {
            // The notice is opaque until its last half second, then fades evenly: with 0.2 s left,
            // alpha is 0.2 / 0.5 = 0.4.
            const double fadeLeft = timings.noticeSeconds - age;
            noticeGroup_->alpha = fadeLeft < kNoticeFadeSeconds ? static_cast<float>(fadeLeft / kNoticeFadeSeconds) : 1.f;
        }
    }
}

// ---- helpers

void AdOverlay::Word(Text* label, const char* key, const char* fallback) {
    label->text = Captions::Get(key, fallback);
    // The label is kept with its key and fallback, so that RefreshWords can look the text up again
    // when the captions change. The reference is tested there before use, since the label may be
    // gone by then.
    words_.push_back({Ref<Text>(label), key, fallback});
}

void AdOverlay::RefreshWords() {
    // A cheap comparison while the captions are unchanged. Words are renewed when something is
    // opened, not while it is on screen.
    if (wordsGeneration_ == Captions::generation()) return;
    wordsGeneration_ = Captions::generation();
    for (const Worded& word : words_) {
        if (word.label) word.label->text = Captions::Get(word.key, word.fallback);
    }
}

void AdOverlay::Open(AdKind kind) {
    RefreshWords();
    // The kind and start time must be set before Duration and RefreshCountdown are called below,
    // since both read the kind to choose the length and the caption.
    kind_ = kind;
    openedAt_ = Now();
    // A video may be given up from its first moment, at the price of the reward. An interstitial
    // starts locked, and RefreshCountdown unlocks it, at once if its duration is zero.
    if (closeButton_) closeButton_->SetInteractable(kind == AdKind::RewardedVideo);
    RefreshCountdown(Duration());
    if (screen_) {
        screen_->SetActive(true);
        // A finger still holding a control under the advert (the joystick, a camera drag)
        // lets go without a click. After the frame: the request may come from inside the
        // event system's own delivery of a click.
        if (World* world = World::Current()) {
            world->RunAfterFrame([self = Ref<AdOverlay>(this)] {
                // By the end of the frame the overlay may be destroyed or the advert closed again;
                // pointers are then left alone.
                if (!self || self->kind_ == AdKind::None) return;
                if (EventSystem* events = EventSystem::current()) events->CancelAllPointers();
            });
        }
        // Switched off for a moment (a view's opening animation) is fine; none at all is not.
        if (!EventSystem::any()) {
            Log::Warning("Ads", "the scene has no EventSystem: the advert's close button takes no touches");
        }
    }
}

void AdOverlay::Close() {
    // Leaves the callbacks alone: whoever closes a video must take them out first and call the
    // right one afterwards.
    kind_ = AdKind::None;
    if (screen_) screen_->SetActive(false);
}

void AdOverlay::OnCloseClicked() {
    if (kind_ == AdKind::Interstitial) {
        // Checked against the clock as well as the button's own state.
        if (SecondsLeft() > 0.f) return;   // the button is not interactable yet; a late click changes nothing
        Close();
        Log::Info("Ads", "interstitial closed");
        return;
    }
    if (kind_ != AdKind::RewardedVideo) return;
    // The callback is moved into a local and the members are emptied before anything else happens.
    // If it ran first and started a new video, the lines below would wipe that video's callbacks
    // and close it.
    std::function<void()> failure = std::move(onFailure_);
    onSuccess_ = nullptr;
    onFailure_ = nullptr;
    Close();
    ShowNotice(Captions::Get("ad.closedEarlyNotice", kClosedEarlyNotice));
    Log::Info("Ads", "video closed before its end: no reward");
    if (failure) failure();
}

void AdOverlay::FinishVideo() {
    // Same order as in OnCloseClicked: take the callback, clear both, close, then call. Clearing
    // first also means that the reward can't be granted twice for one video.
    std::function<void()> success = std::move(onSuccess_);
    onSuccess_ = nullptr;
    onFailure_ = nullptr;
    Close();
    ShowNotice(Captions::Get("ad.rewardNotice", kRewardNotice));
    Log::Info("Ads", "video watched to the end: reward granted");
    if (success) success();
}

void AdOverlay::RefreshCountdown(float secondsLeft) {
    // Rounded up, so 4.2 s left reads as 5 and the last second reads as 1; zero appears only when
    // no time is left.
    const int whole = static_cast<int>(std::ceil(secondsLeft));
    if (kind_ == AdKind::Interstitial && whole <= 0) {
        // Set only on the change from locked to unlocked, though this branch runs in every frame
        // until the advert is closed.
        if (closeButton_ && !closeButton_->interactable) closeButton_->SetInteractable(true);
        if (countdownText_) countdownText_->text = Captions::Get("ad.canClose", "可以关闭了");
        return;
    }
    if (!countdownText_) return;
    countdownText_->text = kind_ == AdKind::RewardedVideo ? WithSeconds(Captions::Get("ad.rewardIn", "{n} 秒后获得奖励"), whole)
                                                          : WithSeconds(Captions::Get("ad.closeIn", "{n} 秒后可关闭"), whole);
}

double AdOverlay::Now() const {
    const World* world = World::Current();
    // Unscaled time keeps running when the game is paused or slowed through the time scale, so
    // countdowns, waits and notices last real seconds. Without a world the time reads as zero.
    return world ? world->clock().unscaledTime() : 0.0;
}

float AdOverlay::Duration() const {
    // Read from the timings at each call, so changing them during an advert moves the end of the
    // running countdown too.
    return kind_ == AdKind::RewardedVideo ? timings.videoSeconds : kind_ == AdKind::Interstitial ? timings.interstitialSeconds : 0.f;
}

float AdOverlay::SecondsLeft() const {
    // Worked out in double before narrowing, as the clock grows while the difference stays small.
    // A 15 s video opened at 100 s has 15 - (104.5 - 100) = 10.5 s left at 104.5 s.
    const double left = static_cast<double>(Duration()) - (Now() - openedAt_);
    // Never negative, and a remainder within the tolerance counts as zero, so callers can compare
    // with zero directly.
    return left <= kTimeEpsilon ? 0.f : static_cast<float>(left);
}

}  // namespace eng
