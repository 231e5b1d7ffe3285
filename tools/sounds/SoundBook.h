#pragma once
// Every sound the generator can make, by the name the game loads it under ("Sound/" + name).

#include <span>
#include <string_view>

#include "tools/sounds/SynthKit.h"

namespace synth {

struct Sound {
    Buffer left;
    Buffer right;  // empty for a mono sound
};

struct Recipe {
    std::string_view name;
    Sound (*make)();
};

std::span<const Recipe> SoundBook();

// ---- the recipes, by family
Sound MakeClick();
Sound MakeCoin();
Sound MakePunch();
Sound MakeGunFire();
Sound MakeFlameLoop();
Sound MakeLevelUp();
Sound MakeWarning();
Sound MakeDoorRumble();
Sound MakeHandWhoosh();
Sound MakeWin();
Sound MakeFail();
Sound MakeSpeedUp();
Sound MakeBite();
Sound MakeCrunch();
Sound MakeGulp();
Sound MakePropPickUp();
Sound MakeLightSwell();
Sound MakeLightRelease();
Sound MakeAward();
Sound MakeBirds();
Sound MakeWindAndCall();
Sound MakeTheme();

}  // namespace synth
