// A pour for big puzzles: the pieces of a pile laid out around the home
// area so that no two overlap, each at the angle and side the cut gave it.
//
// The cut's own scatter throws every piece at a random point, which buries
// most of a puzzle of a thousand pieces under its neighbours. This pour
// takes each piece's bounding box as turned (its rim included), sorts the
// boxes from the tallest down and lays them on shelves that grow from the
// home area outward: up over it, and down beside and below it. Nothing
// lands inside the home area or off the table. Only the anchors change; the
// frame stays at home.
#pragma once
#include "platform/Geometry.h"
#include <cstdint>

namespace qm {

class CDieCut;
struct CPiece;

struct PourTable {
    int32_t width = 0;
    int32_t height = 0;
};

// The table side a pour may grow a table to: every table coordinate that a
// save file keeps must lie below 3000.
inline constexpr int32_t kPourMaxTableSide = 2990;

// Empty pixels kept between two poured boxes, and between a box and the home
// area or the table's edge.
inline constexpr int32_t kPourGap = 2;

// The box a piece covers on the table at its angle, its rim included, with
// the anchor at (0, 0).
Rect TurnedBox(const CPiece& piece);

// Lays every piece of the pile but the frame out on a table of that size
// around home (the rectangle the finished picture covers) and puts the frame
// at home. Returns true when every piece found room; the pieces that did not
// are left where they were.
bool PourApart(CDieCut& pile, PourTable table, const Rect& home);

// The smallest table, at least `table` and at most kPourMaxTableSide a side,
// grown in both directions by one factor, on which PourApart finds room for
// every piece when the home area (of homeSize) lies in its middle; the
// largest such table when even that is too small.
PourTable TableForPourApart(const CDieCut& pile, PourTable table, PourTable homeSize);

// Where the home area lies on a table: in its middle, as the control puts it.
Rect HomeOnTable(PourTable table, PourTable homeSize);

} // namespace qm
