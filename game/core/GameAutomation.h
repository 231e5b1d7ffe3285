#pragma once
// The game's commands on the QA port (--automation), added to the engine's own:
//   {"cmd":"views"}                     → "views": names of the open views
//   {"cmd":"show","view":"GameView"}    boots the game manager if needed and opens the view (one
//                                       with a template under View/, but not LoadView)
//   {"cmd":"hide","view":"MapView"}     closes an open view as its close button would
//   {"cmd":"state"}                     + "gameState", "preState" once the game manager exists
//   {"cmd":"save"}                      → "save": the saved game record as a JSON object
//   {"cmd":"scene","name":"GameScene"}  switches to that scene (one under Scenes/) on the next frame (views and the
//                                       canvas stay, as a scene switch of the game keeps them)
// and, for the fight (FightAutomation.cpp):
//   {"cmd":"player"}, {"cmd":"enemies"}, {"cmd":"teleport","x":X,"z":Z}
// and, for the spawn areas (AreaAutomation.cpp):
//   {"cmd":"areas"}
// and, for the grabbing hand (HandAutomation.cpp):
//   {"cmd":"grab"}
// and, for the preference store (PrefsAutomation.cpp):
//   {"cmd":"prefs"}
// Every member is read through eng::CommandArgs, so a command with a member it does not take,
// of the wrong type or out of range is refused before it changes anything.
// Registered from the application's boot hook.

class GameAutomation {
public:
    static void Register();

private:
    static void RegisterFight();
    static void RegisterAreas();
    static void RegisterHand();
    static void RegisterPrefs();
};
