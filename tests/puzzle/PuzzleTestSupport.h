// Helpers of the puzzle control's tests: dies and pictures made in code, a
// picture library written to a temporary MCO file and opened as a host would
// open it, a control wired to a FakeSite, and the scene composed again from
// the pile to compare with the control's own.
#pragma once
#include "FakeSite.h"
#include "diecut/DieCut.h"
#include "fixtures/LibraryHost.h"
#include "fixtures/PuzzlePictures.h"
#include "puzzle/PuzzleControl.h"
#include "render/McoWriter.h"
#include "render/Render.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

// The library host, checked as it opens, and handing the control its
// palette too.
class HostLibrary : public LibraryHost {
public:
    explicit HostLibrary(const std::string& path);

    RenderContext* Context() { return &context; }
    LibraryHandle* Library() { return library; }
    Palette* LibraryPalette() { return palette; }
    int ContextToken() const { return contextToken; }
    int LibraryToken() const { return libraryToken; }
    int PaletteToken() const { return paletteToken; }
    // Hands context, library and palette to the control.
    void GiveTo(puzzle::CQvrPuzleCtrl& control) const;
};

// Sets QUILTMARK_DISPLAY for the life of the object.
class DisplayOverride {
public:
    explicit DisplayOverride(const char* value);
    ~DisplayOverride();

private:
    std::string previous;
    bool hadPrevious = false;
};

// Pixel access to a DIB by (x, y from the top).
uint32_t PixelOf(const DibRecord& dib, int32_t x, int32_t y);
// A 5-5-5 pixel as a 32-bit device shows it: each channel c as c * 8 + 4.
inline uint32_t Widen555(uint32_t v)
{
    const auto c = [](uint32_t five) { return five * 8 + 4; };
    return 0xFF000000 | c((v >> 10) & 31) << 16 | c((v >> 5) & 31) << 8 | c(v & 31);
}
// Every pixel row of a DIB, padding left out, top row first.
std::vector<uint8_t> PixelBytes(const DibRecord& dib);

// The scene made again from scratch: the control's table, then every
// record of the pile drawn from the bottom up as a start-up draws them
// (and the piece in hand on top, lifted, when there is one). Records'
// rcTable are not changed.
std::vector<uint8_t> ComposedScene(puzzle::CQvrPuzleCtrl& control, RenderContext* context);

inline Point CentreOf(const Rect& r) { return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// An angle in degrees as -180 to 179.
inline int SignedAngle(int angle) { return (angle + 180) % 360 - 180; }

// A hit point of the piece far from its centre, with piece around it: a
// grip for turning.
Point FarGrip(const CDieCut& pile, const CPiece& piece);

// Where the mouse goes next, from (mx, my), to swing a held piece turned by
// heldAngle back towards 0 degrees in turn mode: two pixels across the line
// to the pivot.
void StepTowardsUpright(double& mx, double& my, Point pivot, int heldAngle);

// The CutAnotherPiece values fired, in order.
struct ProgressRecorder {
    std::vector<double> values;
    void Attach(puzzle::CQvrPuzleCtrl& control);
};

} // namespace qm::test
