// The one translation unit that compiles the stb decoders (libstb-dev ships them as
// headers). Only PNG and JPEG are compiled in: bundles carry no other image format, and
// every decoder left out is input that cannot reach us.
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// stb_image writes some failure texts into a static buffer, which two threads decoding at
// once would share; the engine words its own messages instead.
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
