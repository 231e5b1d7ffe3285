#include "game/core/GameAutomation.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/core/GameEnumNames.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/ui/UIManager.h"

namespace {

using nlohmann::json;

// A view name is a resource name under "View/": plain names only.
const std::string& RequireViewName(const json& command) {
    const std::string& name = eng::AutomationCommands::RequireString(command, "view");
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
        throw eng::AutomationError("\"view\" must be a view name such as \"GameView\"");
    }
    return name;
}

}  // namespace

void GameAutomation::Register() {
    RegisterFight();
    RegisterAreas();
    RegisterHand();
    RegisterPrefs();
    eng::Automation::Register("views", [](const json&) {
        json names = json::array();
        if (UIManager::HasInstance()) {
            for (const auto& [name, view] : UIManager::GetInstance().viewDic) {
                if (view) names.push_back(name);
            }
        }
        return json{{"views", names}};
    });

    eng::Automation::Register("show", [](const json& command) {
        const std::string& name = RequireViewName(command);
        GameManager* manager = GameManager::GetInstance();
        if (manager->hasFailedBoot) throw eng::AutomationError("show: the game did not boot: " + manager->bootError);
        UIManager& ui = UIManager::GetInstance();
        if (!ui.canvas) throw eng::AutomationError("show: the scene has no \"Canvas\" for views");
        if (ui.IsViewOpenOrLoading(name)) throw eng::AutomationError("show: " + name + " is already open");
        if (name == PathData::View_ResultView) {
            // The result screen shows one of its panels, as the game opens it: "win" picks which.
            const auto win = command.find("win");
            ui.ShowResultView(win != command.end() && win->is_boolean() && win->get<bool>());
        } else {
            ui.ShowView<BaseView>(name);
        }
        return json{{"view", name}};
    });

    eng::Automation::Register("hide", [](const json& command) {
        const std::string& name = RequireViewName(command);
        if (!UIManager::HasInstance() || !UIManager::GetInstance().viewDic.contains(name)) {
            throw eng::AutomationError("hide: " + name + " is not open");
        }
        UIManager::GetInstance().HideView(name);
        return json{{"view", name}};
    });

    eng::Automation::Register("scene", [](const json& command) {
        const std::string& name = eng::AutomationCommands::RequireString(command, "name");
        if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
            throw eng::AutomationError("scene: \"name\" must be a scene name such as \"GameScene\"");
        }
        eng::Scenes::Load(name);
        return json{{"scene", name}};
    });

    eng::Automation::Extend("state", [](const json&, json& answer) {
        if (!GameManager::HasInstance()) return;
        const GameManager* manager = GameManager::GetInstance();
        answer["gameState"] = GameStateName(manager->gameState);
        answer["preState"] = GameStateName(manager->preState);
    });

    eng::Automation::Register("save", [](const json&) {
        if (!eng::Prefs::HasKey(PathData::Json_GameData)) return json{{"save", nullptr}};
        json record = json::parse(eng::Prefs::GetString(PathData::Json_GameData), nullptr, false);
        if (record.is_discarded()) throw eng::AutomationError("save: the stored record is not JSON");
        return json{{"save", record}};
    });
}
