// QmUtilities: the game program's shared module. It holds the state every
// window of the game reads (game/ModuleState.h), reads and writes the
// settings, plays the sounds of the media folder, and offers the small
// helpers the windows share: folders, the display's colour class, colour
// conversions between 24-bit and 15-bit colours, fields of description
// strings, random numbers, window placement and the error report of the
// game's error convention (game/ErrorGuard.h). Each concern has its own
// file; this header gathers them.
#pragma once
#include "game/DisplayClass.h"
#include "game/ErrorReport.h"
#include "game/Folders.h"
#include "game/Settings.h"
#include "game/Sounds.h"
#include "game/WindowUtilities.h"
#include "game/session/Colours.h"
#include "game/session/ModuleState.h"
#include "game/session/StringsAndNumbers.h"
