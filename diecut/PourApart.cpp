#include "diecut/PourApart.h"
#include "diecut/DieCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {
namespace {

constexpr double kPi = 3.1415926536;

// The rim drawn down and to the right of a piece lying on the table.
constexpr int32_t kRim = 1;

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// A piece to pour: its turned box about the anchor, and the cell it takes,
// the box with the gap to its right and below.
struct Item {
    CPiece* piece = nullptr;
    Rect box;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
};

std::vector<Item> ItemsOf(const CDieCut& pile)
{
    std::vector<Item> items;
    for (CPiece& piece : pile) {
        if (piece.wColor == kFrameColour)
            continue;
        const Rect box = TurnedBox(piece);
        items.push_back({ &piece, box, box.Width() + kPourGap, box.Height() + kPourGap });
    }
    // The tallest first: a shelf is as high as its first piece, and the
    // pieces after it are nearly as high, so little room is lost.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.cellHeight > b.cellHeight; });
    return items;
}

// Cells lie in [gap, width) x [gap, height) of the table, so a box keeps the
// gap from the table's edges, and outside the home area widened to the right
// and below by the gap, so it keeps the gap from the picture's place too.
struct ShelfSpace {
    Rect cells;   // where cells may lie
    Rect blocked; // the home area as cells see it
};

// Lays items[next...] along one shelf (rows [top, top + height)), left to
// right, in the parts of the row the home area leaves free; returns the
// index of the first item that did not fit and adds the area laid.
size_t FillShelf(const ShelfSpace& space, int32_t top, int32_t height, const std::vector<Item>& items, size_t next,
                 std::vector<Point>& cells, int64_t& area)
{
    const bool besideHome = top < space.blocked.bottom && top + height > space.blocked.top;
    const int32_t spans[2][2] = { { space.cells.left, besideHome ? space.blocked.left : space.cells.right },
                                  { besideHome ? space.blocked.right : space.cells.right, space.cells.right } };
    for (const auto& span : spans) {
        int32_t x = span[0];
        for (; next < items.size() && x + items[next].cellWidth <= span[1]; ++next) {
            cells[next] = { x, top };
            x += items[next].cellWidth;
            area += int64_t(items[next].cellWidth) * height;
        }
    }
    return next;
}

// Lays the items on shelves that grow from the top of the home area, up
// over it and down beside and below it, each new shelf on the side that
// holds less so far, so the pieces lie all around the picture's place.
// Returns how many found room (always the first ones).
size_t PackShelves(const std::vector<Item>& items, PourTable table, const Rect& home, std::vector<Point>& cells)
{
    const ShelfSpace space { { kPourGap, kPourGap, table.width, table.height },
                             { home.left, home.top, home.right + kPourGap, home.bottom + kPourGap } };
    int32_t up = std::clamp(space.blocked.top, space.cells.top, space.cells.bottom); // bottom of the next upper shelf
    int32_t down = up;                                                               // top of the next lower shelf
    int64_t upArea = 0, downArea = 0;
    size_t next = 0;
    while (next < items.size()) {
        const int32_t height = items[next].cellHeight;
        const bool roomUp = up - height >= space.cells.top;
        const bool roomDown = down + height <= space.cells.bottom;
        if (!roomUp && !roomDown)
            break;
        if (roomUp && (!roomDown || upArea <= downArea)) {
            next = FillShelf(space, up - height, height, items, next, cells, upArea);
            up -= height;
        } else {
            next = FillShelf(space, down, height, items, next, cells, downArea);
            down += height;
        }
    }
    return next;
}

PourTable Grown(PourTable table, int64_t permille)
{
    const auto grow = [permille](int32_t side) {
        if (side >= kPourMaxTableSide)
            return side;
        const int64_t grown = (int64_t(side) * permille + 999) / 1000;
        return int32_t(std::clamp<int64_t>(grown, side, kPourMaxTableSide));
    };
    return { grow(table.width), grow(table.height) };
}

bool FitsOn(const std::vector<Item>& items, PourTable table, PourTable homeSize, std::vector<Point>& cells)
{
    return PackShelves(items, table, HomeOnTable(table, homeSize), cells) == items.size();
}

} // namespace

Rect TurnedBox(const CPiece& piece)
{
    // The corners of the turned piece, rounded as the rasteriser rounds them.
    const double a = piece.nAngle * kPi / 180.0;
    const int32_t w1 = piece.rcDie.Width() - 1;
    const int32_t h1 = piece.rcDie.Height() - 1;
    const int32_t x1 = RoundHalfUp(std::cos(a) * w1);
    const int32_t y1 = RoundHalfUp(std::sin(a) * w1);
    const int32_t x2 = RoundHalfUp(std::cos(a + kPi * 0.5) * h1);
    const int32_t y2 = RoundHalfUp(std::sin(a + kPi * 0.5) * h1);
    const int32_t xs[] = { 0, x1, x2, x1 + x2 };
    const int32_t ys[] = { 0, y1, y2, y1 + y2 };
    return { *std::min_element(std::begin(xs), std::end(xs)), *std::min_element(std::begin(ys), std::end(ys)),
             *std::max_element(std::begin(xs), std::end(xs)) + 1 + kRim,
             *std::max_element(std::begin(ys), std::end(ys)) + 1 + kRim };
}

Rect HomeOnTable(PourTable table, PourTable homeSize)
{
    const int32_t hx = (table.width - homeSize.width) / 2;
    const int32_t hy = (table.height - homeSize.height) / 2;
    return { hx, hy, hx + homeSize.width, hy + homeSize.height };
}

bool PourApart(CDieCut& pile, PourTable table, const Rect& home)
{
    const std::vector<Item> items = ItemsOf(pile);
    std::vector<Point> cells(items.size());
    const size_t placed = PackShelves(items, table, home, cells);
    for (size_t i = 0; i < placed; ++i)
        items[i].piece->ptAnchor = { cells[i].x - items[i].box.left, cells[i].y - items[i].box.top };
    for (CPiece& piece : pile)
        if (piece.wColor == kFrameColour)
            piece.ptAnchor = { home.left + piece.rcDie.left, home.top + piece.rcDie.top };
    return placed == items.size();
}

PourTable TableForPourApart(const CDieCut& pile, PourTable table, PourTable homeSize)
{
    const std::vector<Item> items = ItemsOf(pile);
    std::vector<Point> cells(items.size());
    if (FitsOn(items, table, homeSize, cells))
        return table;
    // Grow by a factor found by halving: the smallest one that fits, to a
    // thousandth, or the largest table there may be.
    const int32_t shorter = std::max(1, std::min(table.width, table.height));
    int64_t low = 1000;
    int64_t high = std::max<int64_t>(1000, (int64_t(kPourMaxTableSide) * 1000 + shorter - 1) / shorter);
    if (!FitsOn(items, Grown(table, high), homeSize, cells))
        return Grown(table, high);
    while (high - low > 1) {
        const int64_t middle = (low + high) / 2;
        if (FitsOn(items, Grown(table, middle), homeSize, cells))
            high = middle;
        else
            low = middle;
    }
    return Grown(table, high);
}

} // namespace qm
