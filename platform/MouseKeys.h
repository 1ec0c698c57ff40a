// The key-state flags that come with a mouse message, and the shift flags
// that the controls' stock mouse and key events report, with the values of
// Win32 mouse messages.
#pragma once
#include <cstdint>

namespace qm {

enum MouseKeyFlags : uint32_t {
    kMouseLeft = 0x0001,
    kMouseRight = 0x0002,
    kMouseShift = 0x0004,
    kMouseControl = 0x0008,
    kMouseMiddle = 0x0010,
};

// Shift argument of the stock events.
enum ShiftState : int16_t {
    kShiftShift = 1,
    kShiftControl = 2,
    kShiftAlt = 4,
};

} // namespace qm
