// Die generation: first a map that gives every pixel the number of its piece,
// then one colour per piece number.
//
//   1. Random numbers, levels, the inner area
//   2. Jigsaw levels: wavy grid lines, tabs, the map
//   3. Shattered glass: rays, rings and diagonals around a point of impact
//   4. Tidying: crumbs and splinters
//   5. Colours and the die
#include "diecut/DieGen.h"
#include "diecut/DieCut.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace qm::diegen {

// ---------------------------------------------------------------------------
// 1. Random numbers, levels, the inner area

namespace {

// mt19937 is specified to the bit, so a seed gives the same die everywhere.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_engine(seed) {}
    double Uniform(double low, double high) { return low + (high - low) * (m_engine() / 4294967296.0); }
    int32_t Int(int32_t low, int32_t high) { return low + int32_t(m_engine() % uint32_t(high - low + 1)); }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    int32_t Sign() { return (m_engine() & 1) ? 1 : -1; }

private:
    std::mt19937 m_engine;
};

constexpr std::array<const char*, kLevelCount> kLevelNames { "Easy", "Moderate", "Difficult", "Shattered Glass",
                                                             "Impossible???" };

// Pieces a jigsaw level aims at; the grid follows the die's shape.
constexpr std::array<double, kLevelCount> kTargetPieces { 30, 80, 160, 0, 360 };

// The cutter's depth-first fill runs out of work stack on patches of a few
// hundred thousand pixels; pieces stay well below that.
constexpr double kMaxPieceArea = 120000;

using PieceMap = std::vector<int32_t>; // piece number per pixel, rows top down; -1 = frame

Rect InnerArea(const DieSpec& spec)
{
    return { spec.frame, spec.frame, spec.width - spec.frame, spec.height - spec.frame };
}

std::string Normalised(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '?' && c != '_' && c != '-')
            s.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return s;
}

} // namespace

const char* LevelName(Level level)
{
    const auto i = static_cast<size_t>(level);
    return i < kLevelNames.size() ? kLevelNames[i] : "";
}

std::optional<Level> ParseLevel(std::string_view text)
{
    if (text.size() == 1 && text[0] >= '0' && text[0] < char('0' + kLevelCount))
        return Level(text[0] - '0');
    for (int32_t i = 0; i < kLevelCount; ++i)
        if (Normalised(text) == Normalised(kLevelNames[size_t(i)]))
            return Level(i);
    return std::nullopt;
}

std::string CheckSpec(const DieSpec& spec)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.width > 4096 || spec.height > 4096)
        return "the die must be 1 to 4096 pixels wide and high";
    if (spec.frame < 0)
        return "the frame width must not be negative";
    if (spec.pieces < 0 || spec.pieces > 20000)
        return "the number of pieces must be 0 (the level's own) to 20000";
    if (int32_t(spec.level) < 0 || int32_t(spec.level) >= kLevelCount)
        return "the level must be 0 to 4";
    const Rect inner = InnerArea(spec);
    if (inner.Width() < 2 * kMinPieceSide || inner.Height() < 2 * kMinPieceSide)
        return "the area inside the frame must be at least " + std::to_string(2 * kMinPieceSide) + " pixels each way";
    if (spec.level == Level::ShatteredGlass && (inner.Width() < 160 || inner.Height() < 160))
        return "shattered glass needs at least 160 x 160 pixels inside the frame";
    return {};
}

// ---------------------------------------------------------------------------
// 2. Jigsaw levels

namespace {

// A grid line that meanders gently: two sine waves about a base position.
struct Wave {
    double base = 0;
    double a1 = 0, l1 = 1, p1 = 0;
    double a2 = 0, l2 = 1, p2 = 0;

    double At(double s) const
    {
        constexpr double kTwoPi = 2 * std::numbers::pi;
        return base + a1 * std::sin(kTwoPi * s / l1 + p1) + a2 * std::sin(kTwoPi * s / l2 + p2);
    }

    // cell: the spacing across the line; along: the spacing along it.
    static Wave Random(Rng& rng, double base, double cell, double along)
    {
        Wave w;
        w.base = base + rng.Uniform(-0.05, 0.05) * cell;
        w.a1 = rng.Uniform(0.008, 0.02) * cell;
        w.l1 = rng.Uniform(1.5, 3.0) * along;
        w.p1 = rng.Uniform(0, 2 * std::numbers::pi);
        w.a2 = rng.Uniform(0.003, 0.008) * cell;
        w.l2 = rng.Uniform(0.6, 1.1) * along;
        w.p2 = rng.Uniform(0, 2 * std::numbers::pi);
        return w;
    }
    static Wave Straight(double at)
    {
        Wave w;
        w.base = at;
        return w;
    }
};

struct Grid {
    int32_t cols;
    int32_t rows;
};

// A cell may be at most this much longer one way than the other.
constexpr double kMaxCellSkew = 1.4;

bool FitsTheCutter(double w, double h, int32_t cols, int32_t rows) { return w / cols * (h / rows) <= kMaxPieceArea; }

// The grid for a number of pieces asked for: of the grids of nearly square
// cells that the cutter takes and whose pieces keep the smallest side, the
// one nearest the number (exactly it when it has a divisor that shapes such
// a grid), then the one below the number rather than above it, then the
// one of the squarest cells. A grid never passes the save file's limit
// unless the number asked does. Nothing when no grid qualifies.
std::optional<Grid> GridForCount(int32_t pieces, const Rect& inner)
{
    const double w = inner.Width(), h = inner.Height();
    const int32_t maxCols = inner.Width() / kMinPieceSide, maxRows = inner.Height() / kMinPieceSide;
    const int32_t most = std::max(pieces, kMaxSavedPieces);
    std::optional<Grid> best;
    std::tuple<int32_t, bool, double> bestKey; // (miss, above the number, skew)
    for (int32_t cols = 2; cols <= maxCols; ++cols)
        for (int32_t rows : { pieces / cols, pieces / cols + 1 }) {
            rows = std::clamp<int32_t>(rows, 2, std::max(2, maxRows));
            const double skew = std::abs(std::log(w / cols / (h / rows)));
            if (rows > maxRows || cols * rows > most || skew > std::log(kMaxCellSkew)
                || !FitsTheCutter(w, h, cols, rows))
                continue;
            const std::tuple key { std::abs(cols * rows - pieces), cols * rows > pieces, skew };
            if (!best || key < bestKey) {
                best = Grid { cols, rows };
                bestKey = key;
            }
        }
    return best;
}

Grid GridFor(const DieSpec& spec, const Rect& inner)
{
    if (spec.pieces > 0)
        if (const std::optional<Grid> grid = GridForCount(spec.pieces, inner))
            return *grid;
    const double w = inner.Width(), h = inner.Height();
    const double target = spec.pieces > 0 ? spec.pieces : kTargetPieces[size_t(spec.level)];
    int32_t cols = std::max<int32_t>(2, int32_t(std::lround(std::sqrt(target * w / h))));
    int32_t rows = std::max<int32_t>(2, int32_t(std::lround(target / cols)));
    while (!FitsTheCutter(w, h, cols, rows)) {
        if (w / cols > h / rows)
            ++cols;
        else
            ++rows;
    }
    cols = std::min<int32_t>(cols, inner.Width() / kMinPieceSide);
    rows = std::min<int32_t>(rows, inner.Height() / kMinPieceSide);
    return { cols, rows };
}

// A round-headed tab across one edge: a neck that flares into the edge and a
// slightly oval head. Local coordinates: u along the edge, t across it
// toward the neighbour that gets the blank.
struct Tab {
    double px, py; // where the neck leaves the edge
    double ex, ey; // unit vector along the edge
    double nx, ny; // unit vector into the neighbour
    double headU, headT, headRu, headRt;
    double neck, flare, back;
    int32_t owner;

    static Tab Make(Rng& rng, double px, double py, double ex, double ey, int32_t side, double size, int32_t owner)
    {
        Tab tab {};
        tab.px = px;
        tab.py = py;
        tab.ex = ex;
        tab.ey = ey;
        tab.nx = -ey * side;
        tab.ny = ex * side;
        const double r = 0.135 * size * rng.Uniform(0.92, 1.08);
        tab.headU = rng.Uniform(-0.08, 0.08) * r;
        tab.headT = 1.3 * r;
        tab.headRu = r * rng.Uniform(0.95, 1.05);
        tab.headRt = r * rng.Uniform(0.95, 1.05);
        tab.neck = r * rng.Uniform(0.48, 0.56);
        tab.flare = 0.3 * r;
        tab.back = 0.05 * size; // covers the edge's small waves under the neck
        tab.owner = owner;
        return tab;
    }

    bool Contains(double x, double y) const
    {
        const double dx = x - px, dy = y - py;
        const double u = dx * ex + dy * ey;
        const double t = dx * nx + dy * ny;
        const double hu = (u - headU) / headRu, ht = (t - headT) / headRt;
        if (hu * hu + ht * ht <= 1)
            return true;
        if (t < -back || t > headT)
            return false;
        // A quarter-circle fillet turns the edge smoothly into the neck.
        const double f = std::min(std::max(t, 0.0), flare);
        return std::abs(u) <= neck + flare - std::sqrt(flare * flare - (flare - f) * (flare - f));
    }

    Rect Bounds() const
    {
        const double across = headT + headRt + 1, along = std::max(neck + flare, std::abs(headU) + headRu) + 1;
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (double a : { -along, along })
            for (double t : { -back - 1, across }) {
                const double x = px + a * ex + t * nx, y = py + a * ey + t * ny;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        return { int32_t(std::floor(minX)), int32_t(std::floor(minY)), int32_t(std::ceil(maxX)) + 1,
                 int32_t(std::ceil(maxY)) + 1 };
    }
};

void PaintTab(const Tab& tab, const Rect& inner, int32_t width, PieceMap& map)
{
    const Rect box = tab.Bounds().Intersected(inner);
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            if (tab.Contains(x + 0.5, y + 0.5))
                map[size_t(y) * width + x] = tab.owner;
}

int32_t MapJigsaw(const DieSpec& spec, const Rect& inner, Rng& rng, PieceMap& map)
{
    const Grid grid = GridFor(spec, inner);
    const double cw = double(inner.Width()) / grid.cols, ch = double(inner.Height()) / grid.rows;
    const double size = std::min(cw, ch);

    std::vector<Wave> columns(size_t(grid.cols) + 1), rows(size_t(grid.rows) + 1);
    columns.front() = Wave::Straight(inner.left);
    columns.back() = Wave::Straight(inner.right);
    rows.front() = Wave::Straight(inner.top);
    rows.back() = Wave::Straight(inner.bottom);
    for (int32_t i = 1; i < grid.cols; ++i)
        columns[size_t(i)] = Wave::Random(rng, inner.left + i * cw, cw, ch);
    for (int32_t j = 1; j < grid.rows; ++j)
        rows[size_t(j)] = Wave::Random(rng, inner.top + j * ch, ch, cw);
    auto cell = [&](int32_t row, int32_t col) { return row * grid.cols + col; };

    // Base cells: a pixel lies in the column whose lines enclose its centre
    // at its height, and in the row whose lines enclose it at its x.
    std::vector<int32_t> rowOf(size_t(spec.width), 0);
    std::vector<double> lineX(size_t(grid.cols) + 1);
    for (int32_t y = inner.top; y < inner.bottom; ++y) {
        for (size_t i = 0; i < lineX.size(); ++i)
            lineX[i] = columns[i].At(y + 0.5);
        int32_t col = 0;
        for (int32_t x = inner.left; x < inner.right; ++x) {
            while (col < grid.cols - 1 && x + 0.5 >= lineX[size_t(col) + 1])
                ++col;
            int32_t& row = rowOf[size_t(x)];
            while (row < grid.rows - 1 && y + 0.5 >= rows[size_t(row) + 1].At(x + 0.5))
                ++row;
            map[size_t(y) * spec.width + x] = cell(row, col);
        }
    }

    // One tab on every inner edge, on a random side, near its middle.
    for (int32_t i = 1; i < grid.cols; ++i)
        for (int32_t j = 0; j < grid.rows; ++j) {
            const double x = columns[size_t(i)].base;
            const double y = (rows[size_t(j)].At(x) + rows[size_t(j) + 1].At(x)) / 2 + rng.Uniform(-0.03, 0.03) * ch;
            const int32_t side = rng.Sign(); // +1: the left cell's tab reaches right
            PaintTab(Tab::Make(rng, columns[size_t(i)].At(y), y, 0, 1, -side, size, cell(j, side > 0 ? i - 1 : i)),
                     inner, spec.width, map);
        }
    for (int32_t j = 1; j < grid.rows; ++j)
        for (int32_t i = 0; i < grid.cols; ++i) {
            const double y = rows[size_t(j)].base;
            const double x =
                (columns[size_t(i)].At(y) + columns[size_t(i) + 1].At(y)) / 2 + rng.Uniform(-0.03, 0.03) * cw;
            const int32_t side = rng.Sign(); // +1: the upper cell's tab reaches down
            PaintTab(Tab::Make(rng, x, rows[size_t(j)].At(x), 1, 0, side, size, cell(side > 0 ? j - 1 : j, i)), inner,
                     spec.width, map);
        }
    return grid.cols * grid.rows;
}

// ---------------------------------------------------------------------------
// 3. Shattered glass

struct Point2 {
    double x, y;
};

double Cross(Point2 a, Point2 b, Point2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

class Shatter {
public:
    static constexpr int32_t kRings = 5;

    Shatter(Rng& rng, const Rect& inner)
    {
        m_impact = { inner.left + inner.Width() * rng.Uniform(0.35, 0.65),
                     inner.top + inner.Height() * rng.Uniform(0.35, 0.65) };
        const int32_t rays = rng.Int(11, 14);
        std::vector<double> gaps(static_cast<size_t>(rays));
        for (double& g : gaps)
            g = rng.Uniform(0.65, 1.35);
        const double total = std::accumulate(gaps.begin(), gaps.end(), 0.0);
        double angle = rng.Uniform(0, 2 * std::numbers::pi);
        m_start = angle;
        for (double g : gaps) {
            m_offsets.push_back(angle - m_start);
            m_rays.push_back({ std::cos(angle), std::sin(angle) });
            angle += g / total * 2 * std::numbers::pi;
        }
        m_offsets.push_back(2 * std::numbers::pi);

        // Rings at rising fractions of each ray's reach to the border.
        constexpr std::array<double, kRings> kFractions { 0.15, 0.31, 0.49, 0.68, 0.86 };
        for (const Point2& d : m_rays) {
            const double reach = Reach(inner, d);
            std::array<double, kRings + 1> radii {};
            for (int32_t j = 0; j < kRings; ++j)
                radii[size_t(j)] = reach * kFractions[size_t(j)] * rng.Uniform(0.9, 1.1);
            radii[0] = std::max(radii[0], 24.0);
            radii[kRings] = reach + 2; // past the border: the last region runs out to it
            m_radii.push_back(radii);
        }
        // Some shards break once more along a diagonal, when big enough.
        m_diagonal.assign(size_t(rays) * kRings, 0);
        for (int32_t k = 0; k < rays; ++k)
            for (int32_t j = 1; j <= kRings; ++j) {
                const double span = m_offsets[size_t(k) + 1] - m_offsets[size_t(k)];
                const double inside = Radius(k, j - 1) * span;
                const double depth = std::min(Radius(k, j) - Radius(k, j - 1), Radius(k + 1, j) - Radius(k + 1, j - 1));
                if (std::min(inside, depth) >= 40 && rng.Chance(0.5))
                    m_diagonal[Slot(k, j)] = int8_t(rng.Int(1, 2));
            }
    }

    int32_t Pieces() const { return 1 + int32_t(m_rays.size()) * kRings * 2; }

    // The piece number of a point: 0 for the shard of the impact, else one
    // per sector, ring and half.
    int32_t PieceAt(Point2 p) const
    {
        double a = std::atan2(p.y - m_impact.y, p.x - m_impact.x) - m_start;
        a -= std::floor(a / (2 * std::numbers::pi)) * 2 * std::numbers::pi;
        const auto k = int32_t(std::upper_bound(m_offsets.begin(), m_offsets.end(), a) - m_offsets.begin()) - 1;
        const int32_t sector = std::clamp(k, 0, int32_t(m_rays.size()) - 1);
        int32_t ring = 0;
        while (ring < kRings && Beyond(sector, ring, p))
            ++ring;
        if (ring == 0)
            return 0;
        int32_t half = 0;
        switch (m_diagonal[Slot(sector, ring)]) {
        case 1:
            half = Cross(On(sector, ring - 1), On(sector + 1, ring), p) > 0;
            break;
        case 2:
            half = Cross(On(sector + 1, ring - 1), On(sector, ring), p) > 0;
            break;
        default:
            break;
        }
        return 1 + (sector * kRings + (ring - 1)) * 2 + half;
    }

private:
    static double Reach(const Rect& inner, Point2 d, Point2 from)
    {
        double t = 1e9;
        if (d.x > 1e-9)
            t = std::min(t, (inner.right - from.x) / d.x);
        if (d.x < -1e-9)
            t = std::min(t, (inner.left - from.x) / d.x);
        if (d.y > 1e-9)
            t = std::min(t, (inner.bottom - from.y) / d.y);
        if (d.y < -1e-9)
            t = std::min(t, (inner.top - from.y) / d.y);
        return t;
    }
    double Reach(const Rect& inner, Point2 d) const { return Reach(inner, d, m_impact); }

    size_t Slot(int32_t sector, int32_t ring) const { return size_t(sector) * kRings + size_t(ring - 1); }
    double Radius(int32_t ray, int32_t ring) const { return m_radii[size_t(ray) % m_rays.size()][size_t(ring)]; }
    Point2 On(int32_t ray, int32_t ring) const
    {
        const Point2& d = m_rays[size_t(ray) % m_rays.size()];
        const double r = Radius(ray, ring);
        return { m_impact.x + d.x * r, m_impact.y + d.y * r };
    }
    // Whether p lies outside the crack of ring `ring` across the sector.
    bool Beyond(int32_t sector, int32_t ring, Point2 p) const
    {
        const Point2 a = On(sector, ring), b = On(sector + 1, ring);
        return (Cross(a, b, p) > 0) != (Cross(a, b, m_impact) > 0);
    }

    Point2 m_impact {};
    double m_start = 0;
    std::vector<double> m_offsets; // ray angles after the first, K + 1 entries ending at 2 pi
    std::vector<Point2> m_rays;    // unit directions
    std::vector<std::array<double, kRings + 1>> m_radii;
    std::vector<int8_t> m_diagonal; // per sector and ring: 0 whole, 1 or 2 the diagonal that splits it
};

int32_t MapGlass(const DieSpec& spec, const Rect& inner, Rng& rng, PieceMap& map)
{
    const Shatter shatter(rng, inner);
    for (int32_t y = inner.top; y < inner.bottom; ++y)
        for (int32_t x = inner.left; x < inner.right; ++x)
            map[size_t(y) * spec.width + x] = shatter.PieceAt({ x + 0.5, y + 0.5 });
    return shatter.Pieces();
}

// ---------------------------------------------------------------------------
// 4. Tidying: crumbs and splinters
//
// Where two straight cracks meet at a sharp angle, the pixels of a shard's
// thin tip may lose touch with the rest of it, and a shard may come out too
// small to handle. Every part of a piece but its largest goes to the piece it
// borders most, and so does every piece the cutter would warn about, until
// nothing changes.

struct Patch {
    int32_t number;
    int64_t size;
    Rect bounds;
    int32_t neighbour; // the piece it borders most, -1 for none
};

std::vector<Patch> FindPatches(const PieceMap& map, int32_t width, int32_t height, std::vector<int32_t>& patchOf)
{
    std::vector<Patch> patches;
    patchOf.assign(map.size(), -1);
    std::vector<size_t> stack;
    std::vector<int32_t> touching;
    for (size_t start = 0; start < map.size(); ++start) {
        if (patchOf[start] >= 0 || map[start] < 0)
            continue;
        const int32_t number = map[start];
        const auto id = int32_t(patches.size());
        Patch patch { number, 0, { width, height, 0, 0 }, -1 };
        touching.clear();
        patchOf[start] = id;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const auto x = int32_t(i % size_t(width)), y = int32_t(i / size_t(width));
            ++patch.size;
            patch.bounds = { std::min(patch.bounds.left, x), std::min(patch.bounds.top, y),
                             std::max(patch.bounds.right, x + 1), std::max(patch.bounds.bottom, y + 1) };
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    const size_t j = size_t(ny) * size_t(width) + size_t(nx);
                    if (map[j] == number) {
                        if (patchOf[j] < 0) {
                            patchOf[j] = id;
                            stack.push_back(j);
                        }
                    } else if (map[j] >= 0)
                        touching.push_back(map[j]);
                }
        }
        // The most frequent neighbour along the patch's border.
        std::sort(touching.begin(), touching.end());
        size_t best = 0;
        for (size_t i = 0; i < touching.size();) {
            size_t j = i;
            while (j < touching.size() && touching[j] == touching[i])
                ++j;
            if (j - i > best) {
                best = j - i;
                patch.neighbour = touching[i];
            }
            i = j;
        }
        patches.push_back(patch);
    }
    return patches;
}

bool TooSmallToHandle(const Rect& rc) { return rc.Width() + rc.Height() < 21 || rc.Width() < 4 || rc.Height() < 4; }

void Tidy(PieceMap& map, int32_t width, int32_t height)
{
    std::vector<int32_t> patchOf;
    for (int pass = 0; pass < 8; ++pass) {
        const std::vector<Patch> patches = FindPatches(map, width, height, patchOf);
        std::vector<int32_t> largest; // per piece number, its largest patch
        for (size_t i = 0; i < patches.size(); ++i) {
            const auto n = size_t(patches[i].number);
            if (largest.size() <= n)
                largest.resize(n + 1, -1);
            if (largest[n] < 0 || patches[i].size > patches[size_t(largest[n])].size)
                largest[n] = int32_t(i);
        }
        // A piece that moves away in this pass takes nothing in, and one that
        // takes something in stays, so that no two pieces swap places.
        std::vector<int32_t> moveTo(patches.size(), -1);
        std::vector<char> leaving(largest.size(), 0), receiving(largest.size(), 0);
        bool changed = false;
        for (size_t i = 0; i < patches.size(); ++i) {
            const Patch& p = patches[i];
            const bool crumb = largest[size_t(p.number)] != int32_t(i);
            if (!(crumb || TooSmallToHandle(p.bounds)) || p.neighbour < 0 || leaving[size_t(p.neighbour)])
                continue;
            if (!crumb) {
                if (receiving[size_t(p.number)])
                    continue;
                leaving[size_t(p.number)] = 1;
            }
            receiving[size_t(p.neighbour)] = 1;
            moveTo[i] = p.neighbour;
            changed = true;
        }
        if (!changed)
            return;
        for (size_t i = 0; i < map.size(); ++i)
            if (patchOf[i] >= 0 && moveTo[size_t(patchOf[i])] >= 0)
                map[i] = moveTo[size_t(patchOf[i])];
    }
}

// ---------------------------------------------------------------------------
// 5. Colours and the die

// Distinct mid-bright colours, never 0 and never white.
std::vector<uint16_t> PieceColours(Rng& rng, int32_t count)
{
    std::vector<bool> used(0x8000, false);
    std::vector<uint16_t> colours;
    colours.reserve(size_t(count));
    while (int32_t(colours.size()) < count) {
        const auto c = uint16_t(rng.Int(4, 28) << 10 | rng.Int(4, 28) << 5 | rng.Int(4, 28));
        if (!used[c]) {
            used[c] = true;
            colours.push_back(c);
        }
    }
    return colours;
}

} // namespace

int32_t PlannedPieces(const DieSpec& spec)
{
    if (!CheckSpec(spec).empty() || spec.level == Level::ShatteredGlass)
        return 0;
    const Grid grid = GridFor(spec, InnerArea(spec));
    return grid.cols * grid.rows + (spec.frame > 0 ? 1 : 0);
}

GeneratedDie GenerateDie(const DieSpec& spec)
{
    if (const std::string problem = CheckSpec(spec); !problem.empty())
        throw std::invalid_argument(problem);
    Rng rng(spec.seed * 2654435761u + uint32_t(spec.level));
    const Rect inner = InnerArea(spec);
    PieceMap map(size_t(spec.width) * spec.height, -1);
    const int32_t numbers =
        spec.level == Level::ShatteredGlass ? MapGlass(spec, inner, rng, map) : MapJigsaw(spec, inner, rng, map);
    Tidy(map, spec.width, spec.height);
    const std::vector<uint16_t> colours = PieceColours(rng, numbers);

    GeneratedDie result { DieImage(spec.width, spec.height), 0 };
    std::vector<bool> present(size_t(numbers), false);
    bool frame = false;
    for (int32_t y = 0; y < spec.height; ++y)
        for (int32_t x = 0; x < spec.width; ++x) {
            const int32_t n = map[size_t(y) * spec.width + x];
            if (n < 0) {
                frame = true;
                result.image.At(x, y) = kFrameColour;
            } else {
                present[size_t(n)] = true;
                result.image.At(x, y) = colours[size_t(n)];
            }
        }
    result.pieceCount = int32_t(std::count(present.begin(), present.end(), true)) + (frame ? 1 : 0);
    return result;
}

} // namespace qm::diegen
