// The library palette: a 6 x 6 x 6 colour cube (entries 10-225), 20 greys
// (226-245) and 20 system colours (0-9, 246-255), every entry flagged
// no-collapse. On an 8-bit palette display the system colours become the
// display's 20 static colours.
#pragma once
#include "platform/Palette.h"

namespace qm::render {

// The template as built in, with black and the primaries as system colours.
Palette BasePaletteTemplate();

// Copies the 20 static colours of a 256-colour display over entries 0-9
// and 246-255 (all four bytes, as a system palette holds them).
void ApplyStaticColours(Palette& palette);

// The process-wide template that RenderInit creates library palettes from.
// On a palette display the first RenderInit applies the static colours to
// it, and every later one starts from the changed template.
Palette PaletteTemplateForDisplay(bool paletteDisplay);

} // namespace qm::render
