/*
 * Keeps one width and height for the whole program; SetSize replaces both together, and a rejected
 * size leaves the old pair as it was.
 */
#include "engine/core/Screen.h"

#include "engine/core/Log.h"

namespace eng {
namespace {

int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;

}  // namespace

int Screen::width() { return screenWidth; }

int Screen::height() { return screenHeight; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screen", Str("SetSize: ", width, "x", height, " is not a screen size; both must be positive"));
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

}  // namespace eng
