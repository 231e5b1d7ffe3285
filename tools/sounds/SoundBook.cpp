/*
 * Ties each sound name to the function that makes it, so a caller can walk the table and run
 * `make` on each entry without knowing the recipes.
 */
#include "tools/sounds/SoundBook.h"

#include "game/core/PathData.h"

namespace synth {

// The table is static, so the returned span stays valid for the rest of the program. Nothing is
// rendered here; a sound is made when its function pointer is called.
std::span<const Recipe> SoundBook() {
    static const Recipe kRecipes[] = {
        {PathData::Sound_BGM, &MakeTheme},
        {PathData::Sound_Eat, &MakeCrunch},
        {PathData::Sound_Click, &MakeClick},
        {PathData::Sound_GunFire, &MakeGunFire},
        {PathData::Sound_FireFire, &MakeFlameLoop},
        {PathData::Sound_UpLevel, &MakeLevelUp},
        {PathData::Sound_Warning, &MakeWarning},
        {PathData::Sound_OpenDoor, &MakeDoorRumble},
        {PathData::Sound_Atk_fist, &MakePunch},
        {PathData::Sound_Hand, &MakeHandWhoosh},
        {PathData::Sound_Win, &MakeWin},
        {PathData::Sound_Fail, &MakeFail},
        {PathData::Sound_Coin, &MakeCoin},
        {PathData::Sound_AddSpeed, &MakeSpeedUp},
        {PathData::Sound_ZEat, &MakeBite},
        {PathData::Sound_TunShi, &MakeGulp},
        {PathData::Sound_EatProp, &MakePropPickUp},
        {PathData::Sound_Light, &MakeLightSwell},
        {PathData::Sound_LightOver, &MakeLightRelease},
        {PathData::Sound_GetAward, &MakeAward},
        {"randomSound_1", &MakeBirds},
        {"randomSound_2", &MakeWindAndCall},
    };
    return kRecipes;
}

}  // namespace synth
