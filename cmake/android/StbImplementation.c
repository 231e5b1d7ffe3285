/* The stb functions the engine calls (PNG decoding for sprites, PNG writing for screenshots).
   Debian's libstb has them compiled in; the phone build compiles them here, once. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
