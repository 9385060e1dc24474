// The PNG writer of the pixel tests (libstb-dev ships it as a header).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
