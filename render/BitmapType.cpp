// The display probe: which pixel format suits the screen. The controls
// keep their pictures as 8-bit palette indexes on a palette display, as
// 5-6-5 on a 16-bit display with six bits of green, and as 5-5-5 otherwise.
#include "platform/Display.h"
#include "render/Render.h"

extern "C" int32_t RenderGetBitmapType()
{
    const qm::DisplayFormat format = qm::CurrentDisplayFormat();
    switch (format.bitsPerPixel) {
    case 0:
        return RENDER_BITMAP_555; // no screen: the pictures' own format
    case 8:
        return RENDER_BITMAP_8;
    case 16:
        return format.greenBits == 5 ? RENDER_BITMAP_555 : RENDER_BITMAP_565;
    case 24:
        return format.redFirst ? RENDER_BITMAP_RGB24 : RENDER_BITMAP_BGR24;
    case 32:
        return format.redFirst ? RENDER_BITMAP_RGBX32 : RENDER_BITMAP_BGRX32;
    default:
        return RENDER_BITMAP_UNKNOWN; // fewer than 256 colours
    }
}
