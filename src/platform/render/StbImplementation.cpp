// The one translation unit that compiles the stb single-header libraries we use (image reading
// and writing, TrueType rasterising). Their headers come from Debian's libstb-dev as system
// headers, so our own warning flags stay strict everywhere else.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
