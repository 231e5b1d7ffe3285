#pragma once
// The player's creature with the real screens over it, for the buff cards, the level-up
// summary and the shop: the real view templates, icons and sounds, a two-kind monster table
// of our own, the "Player" object built into kind 0, the automation's tap command (a press
// and release through the event system, as a finger) and an advertising service that grants
// every video at once and counts the interstitials asked for. "Click" is a long silent clip,
// so that a click can still be heard some frames after it.
//
//   class ShopTest : public tarsuvo_test::BuffShopWorld {};
//   TEST_F(ShopTest, ...) { ShopView* shop = Open<ShopView>(PathData::View_ShopView); Tap("atkBuy"); ... }

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads/AdService.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCommands.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "tests/fixtures/fight/PlayerWorld.h"

namespace tarsuvo_test {

// Grants every video at once, as the instant service does, and counts what was asked for.
class CountingAdService : public eng::AdService {
public:
    void ShowRewardedVideo(Action onSuccess, Action /*onFailure*/) override {
        ++videos;
        if (onSuccess) onSuccess();
    }
    void ShowInterstitial() override { ++interstitials; }
    eng::AdsMode mode() const override { return eng::AdsMode::Instant; }

    int videos = 0;
    int interstitials = 0;
};

class BuffShopWorld : public PlayerWorld {
protected:
    // The table: kind 0 steps towards kind 1; kind 1 is the last.
    static constexpr int kEx0 = 100, kUp0 = 4, kHp0 = 200, kAtk0 = 10, kDefense0 = 5;
    static constexpr int kEx1 = 300, kUp1 = 6, kHp1 = 300, kAtk1 = 31, kDefense1 = 8;

    BuffShopWorld() {
        extra.Write(std::string("Sound/") + PathData::Sound_Click + ".wav", SilentWav(10.0));
        eng::Resources::SetRoots({extra.root(), std::string(TARSUVO_SOURCE_DIR) + "/tests/fixtures/fight",
                                  std::string(TARSUVO_SOURCE_DIR) + "/assets", TARSUVO_GENERATED_ASSET_DIR});
        JsonConfigData::SetForTests(
            {Row(MonsterType::Fuzhu, "Fuzhu", kEx0, kUp0, kHp0, kAtk0, 2.0, kDefense0, 1.5, 3.0),
             Row(MonsterType::DaXie, "DaXie", kEx1, kUp1, kHp1, kAtk1, 3.0, kDefense1, 2.0, 4.5)},
            {},
            {Sundry(MonsterType::Fuzhu, {0.1, 0.6, -3.1}, "fuzhuAtk", "fuzhuDie"),
             Sundry(MonsterType::DaXie, {0.0, 0.9, -4.2, 7.0}, "daxieAtk", "daxieDie")});
        auto service = std::make_unique<CountingAdService>();
        ads = service.get();
        eng::AdService::Install(std::move(service));
        eng::UiCommands::Install(commands, {&world, 60, nullptr});
        Build(MonsterType::Fuzhu);
    }
    ~BuffShopWorld() override { eng::AdService::Install(nullptr); }

    static UIManager& Ui() { return UIManager::GetInstance(); }
    static GameManager& Manager() { return *GameManager::GetInstance(); }

    // Opens the view as the game does and waits for it; nullptr when it did not arrive.
    template <typename T>
    T* Open(const std::string& name) {
        Ui().ShowView<T>(name);
        RunUntil([&] { return Ui().GetView<T>(name) != nullptr; });
        return Ui().GetView<T>(name);
    }
    template <typename T>
    T* WaitFor(const std::string& name) {
        RunUntil([&] { return Ui().GetView<T>(name) != nullptr; });
        return Ui().GetView<T>(name);
    }

    // A tap through the event system on the first active, interactable control named `name`;
    // false when it was refused (no such control, or the touches are blocked).
    bool Tap(const std::string& name) {
        const auto line = commands.ExecuteLine(nlohmann::json{{"cmd", "tap"}, {"name", name}}.dump());
        return line && nlohmann::json::parse(*line).value("ok", false);
    }
    // A click delivered straight to the button's listeners, whatever the event system says.
    static void Click(eng::GameObject* root, const std::string& path) {
        eng::Transform* t = root->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        eng::Button* button = t->gameObject()->GetComponent<eng::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->onClick.Invoke();
    }
    static std::string TextOf(eng::GameObject* root, const std::string& path) {
        eng::Transform* t = root->transform()->Find(path);
        eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }

    // The active toasts' messages.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (eng::GameObject* go : Named(PathData::Pre_Toast)) {
            if (!go->activeInHierarchy() || go->transform()->childCount() == 0) continue;
            if (auto* text = go->transform()->GetChild(0)->gameObject()->GetComponent<eng::Text>())
                out.push_back(text->text);
        }
        return out;
    }

    CountingAdService* ads = nullptr;
    eng::AutomationCommands commands;
};

}  // namespace tarsuvo_test
