#pragma once
// The configuration row types together.

#include "game/core/MonsterData.h"
#include "game/core/MonsterSundry.h"
#include "game/core/PropData.h"
