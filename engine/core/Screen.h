#pragma once
// The size of the screen the game draws on, in pixels: the window's, or the size a headless
// run pretends to have (1280×720 unless the command line says otherwise). The app sets it at
// start and the renderer whenever the window changes. Main thread only.

namespace eng {

class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width();
    static int height();
    // Ignored (with a log line) unless both are positive.
    static void SetSize(int width, int height);
};

}  // namespace eng
