// What the fast rasteriser and its reference share: checking the pictures,
// limiting the clip rectangle, the corners of the turned piece and the two
// edges that the walks step along. Internal to diecut/.
#pragma once
#include "platform/Geometry.h"
#include "render/Render.h"
#include <cstdint>
#include <cstdlib>

namespace qm::blit {

// A checked view of one bottom-up DIB's pixel rows.
struct Picture {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    int64_t pitch = 0; // row pitch in pixels

    int32_t BytesPerPixel() const { return bitCount / 8; }
    // Element index of (x, y), y counted from the top.
    int64_t IndexOf(int32_t x, int32_t y) const { return (int64_t(height) - 1 - y) * pitch + x; }
};

// One edge of the turned piece, from P0 to its far end.
struct Edge {
    int32_t adx = 0; // |dx|
    int32_t ady = 0; // |dy|
    int32_t sx = 1;  // sign of dx, +1 for dx >= 0
    int32_t sy = 1;
    int32_t Major() const { return adx > ady ? adx : ady; }
    int32_t Minor() const { return adx > ady ? ady : adx; }
    bool operator==(const Edge&) const = default;
};

// Running bounds of the pixels that passed the mask.
struct Bounds {
    int32_t minX = 9999;
    int32_t maxX = -9999;
    int32_t minY = 9999;
    int32_t maxY = -9999;

    void Extend(int32_t x, int32_t y)
    {
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
    Rect AsRect() const { return { minX, minY, maxX + 1, maxY + 1 }; }
};

// Everything one call needs before the first scan line.
struct BlitSetup {
    Picture source;
    Picture die;
    Picture destination;
    Rect clip;                // limited to the destination
    Point corner[4];          // P0 anchor, P1 end of the top edge, P2 end of the left edge, P3
    Edge top;                 // T = P1 - P0
    Edge left;                // L = P2 - P0
    int32_t w1 = 0;           // die rectangle width - 1
    int32_t h1 = 0;           // die rectangle height - 1
    bool needsClip = false;   // some corner lies outside the clip rectangle
    int32_t dieStep = 1;      // +1 face up, -1 face down
    int32_t dieColumn = 0;    // die column of the first pixel of every scan line
    int32_t sourceColumn = 0; // source column of the first pixel of every scan line
};

// Checks the pictures and computes the corners; false when nothing may be
// drawn.
bool PrepareBlit(const DibRecord& source, const DibRecord& die, const Rect& rcDie, DibRecord& destination, Point anchor,
                 double angle, const Rect& clip, int32_t faceUp, BlitSetup& setup);

} // namespace qm::blit
