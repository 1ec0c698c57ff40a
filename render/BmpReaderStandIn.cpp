// A stand-in for the BMP reader until the DIB functions provide it: weak,
// so that the real one replaces it as soon as it is linked. Delete this
// file when it lands.
#include "render/Render.h"

extern "C" __attribute__((weak)) RenderResult RenderBmp2Dib(RenderContext*, const char*, DibRecord*)
{
    return RENDER_E_FORMAT;
}
