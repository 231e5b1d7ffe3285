// The picture decoder compiled into the sprite target from the same stb header the game's
// libstb is built from, so that libFuzzer sees its branches (the shared library is not
// instrumented, and a fuzzer blind to the decoder only mutates at random).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
