// A stand-in for the display probe until the DIB functions provide
// RenderGetBitmapType: weak, so that the real probe replaces it as soon as
// it is linked. Delete this file when the probe lands.
#include "render/Render.h"

extern "C" __attribute__((weak)) int32_t RenderGetBitmapType()
{
    return RENDER_BITMAP_555;
}
