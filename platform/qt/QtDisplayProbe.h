// The display probe of the Qt side: what the primary screen shows pixels
// as. Installed once a Qt application exists (the control sites install it);
// QUILTMARK_DISPLAY still overrides it (platform/Display.h).
#pragma once
#include "platform/Display.h"

namespace qm {

// The primary screen's format: its depth; 16-bit screens are taken as
// 5-6-5 and deeper ones as blue-green-red in memory, which is what X11 and
// Wayland servers use. No screen: an unknown format.
DisplayFormat QtScreenFormat();

// Makes QtScreenFormat the process's display probe (once; later calls do
// nothing).
void InstallQtDisplayProbe();

} // namespace qm
