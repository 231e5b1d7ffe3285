#pragma once
// Every string name the game uses: the saved-game key, the configuration resource, object
// templates, images, sounds, events, scenes and views. Other code refers to these constants
// only. Sounds load from "Sound/" + name, views from "View/" + name; templates and images are
// resource paths as they stand.

#include <cstdint>

class PathData {
public:
    // ---- saved data and configuration
    static constexpr const char* Json_GameData = "Json_GameData";
    static constexpr const char* Json_GameSystemData = "Data/GameSystemData";

    // ---- object templates
    static constexpr const char* Pre_Hand = "Prefabs/hand";
    static constexpr const char* Pre_NPC = "Prefabs/NPC_Normal";
    static constexpr const char* Pre_NPC_Gun = "Prefabs/NPC_Gun";
    static constexpr const char* Pre_BloodExplosion = "Prefabs/BloodExplosion";
    static constexpr const char* Pre_Thorn = "Prefabs/thorn";
    static constexpr const char* Pre_FuZhu = "Prefabs/Fuzhu";
    static constexpr const char* Pre_ExpEffect = "Prefabs/ExpEffect";
    static constexpr const char* Pre_RecoveryEffect = "Prefabs/RecoveryEffect";
    static constexpr const char* Pre_DefenseEffect = "Prefabs/DefenseEffect";
    static constexpr const char* Pre_AtkEffect = "Prefabs/AtkEffect";
    static constexpr const char* Pre_EatEffect = "Prefabs/Eat";
    static constexpr const char* Pre_UPEffect = "Prefabs/UPEffect";
    static constexpr const char* Pre_Toast = "UI/Toast";
    static constexpr const char* Pre_HitImg = "UI/HitImg";
    static constexpr const char* Pre_Tip = "UI/Tip";
    static constexpr const char* Pre_HeadMsg = "UI/HeadMsg";
    static constexpr const char* Pre_PropImg = "UI/PropImg";
    static constexpr const char* Pre_CommonProgress = "UI/CommonProgress";
    static constexpr const char* Pre_ChoseItem = "UI/choseItem";

    // ---- images
    static constexpr const char* Img_TL = "tili";
    static constexpr const char* Img_DNA = "jiyin_1";
    static constexpr const char* Img_EXP = "jingyan";
    static constexpr const char* Img_Reduce = "kouxue";
    static constexpr const char* Img_Add = "jiaxue";
    static constexpr const char* Img_Fire = "huo";
    static constexpr const char* Img_ATK = "Icon/buff_1";
    static constexpr const char* Img_Speed = "Icon/buff_2";
    static constexpr const char* Img_EX = "Icon/buff_3";
    static constexpr const char* Img_Defense = "Icon/buff_4";
    static constexpr const char* Img_HP = "Icon/buff_5";
    static constexpr const char* Img_HPRecovery = "Icon/buff_6";
    static constexpr const char* Img_CD = "Icon/buff_7";
    static constexpr const char* Img_SkillValue = "Icon/buff_8";

    // ---- sounds (clip at "Sound/" + name)
    static constexpr const char* Sound_BGM = "bgm";
    static constexpr const char* Sound_Eat = "Eat";
    static constexpr const char* Sound_Click = "Click";
    static constexpr const char* Sound_GunFire = "GunFire";
    static constexpr const char* Sound_FireFire = "FireFire";
    static constexpr const char* Sound_UpLevel = "UpLevel";
    static constexpr const char* Sound_Warning = "Warning";
    static constexpr const char* Sound_OpenDoor = "OpenDoor";
    static constexpr const char* Sound_Atk_fist = "atk_fist";
    static constexpr const char* Sound_Hand = "weapon-dragoff";
    static constexpr const char* Sound_Win = "win";
    static constexpr const char* Sound_Fail = "fail";
    static constexpr const char* Sound_Coin = "din";
    static constexpr const char* Sound_AddSpeed = "addSpeed";
    static constexpr const char* Sound_ZEat = "Z_Eat";
    static constexpr const char* Sound_TunShi = "TunShi";
    static constexpr const char* Sound_EatProp = "eatProp";
    static constexpr const char* Sound_Light = "light";
    static constexpr const char* Sound_LightOver = "lightOver";
    static constexpr const char* Sound_GetAward = "getAward";

    // ---- events
    static constexpr const char* Event_UpdateCoin = "Event_UpdateCoin";                // no payload
    static constexpr const char* Event_LoadScene = "Event_LoadScene";                  // float progress, 0 to 1
    static constexpr const char* Event_UpdateStatesValue = "Event_UpdateStatesValue";  // StatesValue

    // ---- scenes
    static constexpr const char* GameScene = "GameScene";
    static constexpr const char* LoadScene = "LoadScene";

    // ---- views (template at "View/" + name, also the view object's name)
    static constexpr const char* View_GameView = "GameView";
    static constexpr const char* View_ResultView = "ResultView";
    static constexpr const char* View_AddView = "AddView";
    static constexpr const char* View_BuffView = "BuffView";
    static constexpr const char* View_SetView = "SetView";
    static constexpr const char* View_ShopView = "ShopView";
    static constexpr const char* View_SingleBuffView = "SingleBuffView";
    static constexpr const char* View_RampagefView = "RampagefView";
    static constexpr const char* View_MapView = "MapView";
    static constexpr const char* View_UpgradeView = "UpgradeView";
    static constexpr const char* View_ChoseView = "ChoseView";
    static constexpr const char* View_StartView = "StartView";

    // ---- computed
    // Walkable floor for foot rays: only the layer named "Floor".
    static const std::uint32_t footLayerMask;

    // 1 shifted left by the layer of `layerName` modulo 32 (an unnamed layer, -1, gives bit 31).
    static std::uint32_t LayerMaskOf(const char* layerName);
};
