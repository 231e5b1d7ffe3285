/*
 * Puts the game's commands on the engine's automation port, each as a lambda that takes the
 * command as JSON and returns its answer as JSON. A handler first checks its members through
 * CommandArgs and the helpers below, then looks at the state of the managers, and only then acts.
 * Bad members end in Refuse, while a request that does not fit the current state throws
 * AutomationError. The handlers keep no state of their own: they work on the game's singletons,
 * and those that only report test HasInstance first so that asking does not create one.
 */
#include "game/core/GameAutomation.h"

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"
#include "engine/automation/Automation.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/core/GameEnumNames.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/ui/UIManager.h"

namespace {

using nlohmann::json;

// A plain resource name: no folders, no extension.
const std::string& RequirePlainName(const eng::CommandArgs& args, std::string_view member, std::string_view example) {
    const std::string& name = args.String(member);
    // The empty name needs its own test, since the character search finds nothing in it.
    // "View/MapView" and "MapView.prefab" both fail on the search, so callers can add folder and
    // extension themselves.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos || !eng::Resources::IsSafePath(name)) {
        args.Refuse(member, eng::Str("must be a name such as \"", example, "\" (got \"", name, "\")"));
    }
    return name;
}

// A view that can be opened: a template under "View/". The loading screen is not one: it
// belongs to the loading scene, which starts it and removes it.
const std::string& RequireOpenableView(const eng::CommandArgs& args) {
    const std::string& name = RequirePlainName(args, "view", PathData::View_GameView);
    if (name == "LoadView") args.Refuse("view", "\"LoadView\" belongs to the loading scene and cannot be opened");
    const std::string_view extensions[] = {".prefab.json"};
    // For "MapView" this looks for "View/MapView" with the extension ".prefab.json", so a misspelt
    // name is refused here, before anything tries to open it.
    if (!eng::Resources::Locate(eng::Str("View/", name), extensions, "view")) {
        args.Refuse("view", eng::Str("names no view: there is no template View/", name));
    }
    return name;
}

}  // namespace

void GameAutomation::Register() {
    RegisterFight();
    RegisterAreas();
    RegisterHand();
    RegisterPrefs();
    eng::Automation::Register("views", [](const json& command) {
        // Built only for its check: the empty list means the command takes no members of its own.
        eng::CommandArgs(command, {});
        json names = json::array();
        if (UIManager::HasInstance()) {
            for (const auto& [name, view] : UIManager::GetInstance().viewDic) {
                // A name can be in the dictionary with an empty view; such an entry is not
                // reported as open.
                if (view) names.push_back(name);
            }
        }
        return json{{"views", names}};
    });

    eng::Automation::Register("show", [](const json& command) {
        const eng::CommandArgs args(command, {"view", "win"});
        const std::string& name = RequireOpenableView(args);
        // "win" picks the panel of the result screen, and means nothing to another view.
        const std::optional<bool> win = args.OptionalBool("win");
        // Tests whether "win" was given, not its value: "win": false with MapView is refused as
        // well.
        if (win && name != PathData::View_ResultView) args.Refuse("win", "is taken by ResultView only");
        // The first call boots the manager, so it comes after the member checks and before
        // hasFailedBoot is read.
        GameManager* manager = GameManager::GetInstance();
        if (manager->hasFailedBoot) throw eng::AutomationError("show: the game did not boot: " + manager->bootError);
        UIManager& ui = UIManager::GetInstance();
        if (!ui.canvas) throw eng::AutomationError("show: the scene has no \"Canvas\" for views");
        // A view still loading counts too, so a second "show" sent right after the first is
        // refused.
        if (ui.IsViewOpenOrLoading(name)) throw eng::AutomationError("show: " + name + " is already open");
        if (name == PathData::View_ResultView) {
            // The result screen shows one of its panels, as the game opens it: "win" picks which.
            ui.ShowResultView(win.value_or(false));
        } else {
            // The name is known only at run time, hence the common base type.
            ui.ShowView<BaseView>(name);
        }
        // Confirms the request; the view itself may finish loading a frame or more later.
        return json{{"view", name}};
    });

    eng::Automation::Register("hide", [](const json& command) {
        const std::string& name = RequirePlainName(eng::CommandArgs(command, {"view"}), "view", PathData::View_MapView);
        // HasInstance goes first, so hiding a view never creates the UI manager just to find it
        // empty.
        if (!UIManager::HasInstance() || !UIManager::GetInstance().viewDic.contains(name)) {
            throw eng::AutomationError("hide: " + name + " is not open");
        }
        UIManager::GetInstance().HideView(name);
        return json{{"view", name}};
    });

    eng::Automation::Register("scene", [](const json& command) {
        const eng::CommandArgs args(command, {"name"});
        const std::string& name = RequirePlainName(args, "name", "GameScene");
        const std::string_view extensions[] = {eng::Scenes::kExtension};
        if (!eng::Resources::Locate(eng::Str(eng::Scenes::kFolder, name), extensions, "scene")) {
            args.Refuse("name", eng::Str("names no scene: there is no ", eng::Scenes::kFolder, name, eng::Scenes::kExtension));
        }
        eng::Scenes::Load(name);
        return json{{"scene", name}};
    });

    // Adds to the answer of the engine's own "state". Without a game manager both members are left
    // out, because GetInstance would boot the game as a side effect of the query.
    eng::Automation::Extend("state", [](const json&, json& answer) {
        if (!GameManager::HasInstance()) return;
        const GameManager* manager = GameManager::GetInstance();
        answer["gameState"] = GameStateName(manager->gameState);
        answer["preState"] = GameStateName(manager->preState);
    });

    // The captions' language: "value" switches it as the settings do (saved with the game once
    // the game has booted; before that for this run only).
    eng::Automation::Register("lang", [](const json& command) {
        const eng::CommandArgs args(command, {"value"});
        LangManager& lang = LangManager::GetInstance();
        // Without "value" the command only reports the language.
        if (args.Has("value")) {
            // Dereferenced unchecked because OneOf lets only "zh" and "en" through; a code added
            // to that list must also be known to FromCode.
            const Language language = *LangManager::FromCode(args.OneOf("value", {"zh", "en"}));
            if (GameManager::HasInstance() && !GameManager::GetInstance()->hasFailedBoot) {
                DataManager::GetInstance().SetLanguage(language);
            } else {
                lang.Set(language);
            }
        }
        return json{{"language", LangManager::Code(lang.Current())}};
    });

    eng::Automation::Register("save", [](const json& command) {
        eng::CommandArgs(command, {});
        // No record yet is a normal answer, "save": null, not an error.
        if (!eng::Prefs::HasKey(PathData::Json_GameData)) return json{{"save", nullptr}};
        json record;
        std::string error;
        // Reads the stored text, not DataManager's gameData, so changes not yet saved do not show.
        if (!eng::TryParseJsonText(eng::Prefs::GetString(PathData::Json_GameData), record, error)) {
            throw eng::AutomationError("save: the stored record is not JSON (" + error + ")");
        }
        return json{{"save", record}};
    });
}
