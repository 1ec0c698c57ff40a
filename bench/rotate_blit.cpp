// Rotate-blit of one 120 x 120 jigsaw piece, against the same piece drawn by
// QPainter as a masked image turned by the same angle without smoothing, and
// against a plain row copy of as many 16-bit pixels as the blit writes; and
// piece drawing with a shadow against drawing without an edge.
//
// Each benchmark reports pixels per second ("items"); compare the figures of
// one run side by side.
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include "diecut/RotateBlit.h"
#include "fixtures/TestPicture.h"
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace qm;
using qm::test::TestPicture;

namespace {

constexpr int32_t kDieSize = 240;
constexpr uint16_t kPiece = 5;
const Rect kPieceRect { 60, 60, 180, 180 }; // 120 x 120
const Point kAnchor { 200, 120 };
constexpr int32_t kTableSize = 400;
constexpr uint16_t kFill = 0x4210;

// A jigsaw piece: a 84 x 84 body centred in its rectangle, a round knob on
// the right and at the bottom reaching the rectangle's edge, round notches
// on the left and at the top; neighbours of other colours all around.
DieImage MakeDie()
{
    DieImage die(kDieSize, kDieSize);
    for (int32_t y = 0; y < kDieSize; ++y)
        for (int32_t x = 0; x < kDieSize; ++x)
            die.At(x, y) = uint16_t(1 + (x / 60) + 4 * (y / 60) + 10);
    const double cx = 120, cy = 120;
    auto inCircle = [](double x, double y, double ox, double oy, double r) {
        return (x - ox) * (x - ox) + (y - oy) * (y - oy) <= r * r;
    };
    for (int32_t y = kPieceRect.top; y < kPieceRect.bottom; ++y)
        for (int32_t x = kPieceRect.left; x < kPieceRect.right; ++x) {
            const bool body = std::abs(x - cx) < 42 && std::abs(y - cy) < 42;
            const bool knob = inCircle(x, y, cx + 46, cy, 14) || inCircle(x, y, cx, cy + 46, 14);
            const bool notch = inCircle(x, y, cx - 42, cy, 12) || inCircle(x, y, cx, cy - 42, 12);
            if ((body || knob) && !notch)
                die.At(x, y) = kPiece;
        }
    return die;
}

TestPicture MakePicture()
{
    TestPicture p(kDieSize, kDieSize, 16);
    std::mt19937 rng(42);
    for (int32_t y = 0; y < kDieSize; ++y)
        for (int32_t x = 0; x < kDieSize; ++x)
            p.Set(x, y, rng() & 0x7fff);
    return p;
}

struct Scene {
    DieImage die = MakeDie();
    TestPicture front = MakePicture();
    TestPicture table { kTableSize, kTableSize, 16, 0x1234 };
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The pixels one RotateBlit of the piece covers on the table.
int64_t PixelsWritten(double angle)
{
    Scene& s = TheScene();
    TestPicture table(kTableSize, kTableSize, 16, 0);
    RotateBlit(*s.front.Dib(), *s.die.Dib(), kPieceRect, kPiece, *table.Dib(), kAnchor, angle,
               { 0, 0, kTableSize, kTableSize }, nullptr, 1, 0, 1);
    int64_t n = 0;
    for (int32_t y = 0; y < kTableSize; ++y)
        for (int32_t x = 0; x < kTableSize; ++x)
            n += table.Get(x, y) != 0;
    return n;
}

void BM_RotateBlit(benchmark::State& state)
{
    const double angle = double(state.range(0));
    const uint16_t fill = state.range(1) ? kFill : 0;
    Scene& s = TheScene();
    SetBlitPath(BlitPath::Fast);
    for (auto _ : state) {
        RotateBlit(*s.front.Dib(), *s.die.Dib(), kPieceRect, kPiece, *s.table.Dib(), kAnchor, angle,
                   { 0, 0, kTableSize, kTableSize }, nullptr, 1, 0, fill);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelsWritten(angle));
}
BENCHMARK(BM_RotateBlit)->ArgNames({ "angle", "fill" })->ArgsProduct({ { 0, 37, 90 }, { 0, 1 } });

// The reference walk, for scale.
void BM_RotateBlitReference(benchmark::State& state)
{
    const double angle = double(state.range(0));
    Scene& s = TheScene();
    for (auto _ : state) {
        RotateBlitReference(*s.front.Dib(), *s.die.Dib(), kPieceRect, kPiece, *s.table.Dib(), kAnchor, angle,
                            { 0, 0, kTableSize, kTableSize }, nullptr, 1, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelsWritten(angle));
}
BENCHMARK(BM_RotateBlitReference)->ArgNames({ "angle" })->Arg(0)->Arg(37)->Arg(90);

// The piece cut out once as an image with alpha (or as its silhouette in
// the fill colour), drawn turned onto a 16-bit table the way a Qt program
// would without a rasteriser of its own.
QImage MaskedPiece(bool silhouette)
{
    Scene& s = TheScene();
    QImage piece(kPieceRect.Width(), kPieceRect.Height(), QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    const QRgb fill = qRgb(0x40, 0x80, 0x80);
    for (int32_t y = 0; y < piece.height(); ++y)
        for (int32_t x = 0; x < piece.width(); ++x) {
            const int32_t dx = kPieceRect.left + x, dy = kPieceRect.top + y;
            if (s.die.At(dx, dy) != kPiece)
                continue;
            const uint32_t c = s.front.Get(dx, dy);
            const QRgb rgb = qRgb(((c >> 10) & 31) * 8 + 4, ((c >> 5) & 31) * 8 + 4, (c & 31) * 8 + 4);
            piece.setPixel(x, y, silhouette ? fill : rgb);
        }
    return piece;
}

void BM_QPainterMaskedImage(benchmark::State& state)
{
    const double angle = double(state.range(0));
    const QImage piece = MaskedPiece(state.range(1) != 0);
    QImage table(kTableSize, kTableSize, QImage::Format_RGB16);
    table.fill(0x1234);
    for (auto _ : state) {
        QPainter painter(&table);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(kAnchor.x, kAnchor.y);
        painter.rotate(angle);
        painter.drawImage(0, 0, piece);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelsWritten(angle));
}
BENCHMARK(BM_QPainterMaskedImage)->ArgNames({ "angle", "fill" })->ArgsProduct({ { 0, 37, 90 }, { 0, 1 } });

// Rows of 120 16-bit pixels copied until as many pixels as the blit writes
// at that angle.
void BM_RowCopy16(benchmark::State& state)
{
    const int64_t pixels = PixelsWritten(double(state.range(0)));
    Scene& s = TheScene();
    TestPicture table(kTableSize, kTableSize, 16, 0);
    auto* dst = static_cast<uint16_t*>(table.Dib()->pBits);
    const auto* src = static_cast<const uint16_t*>(s.front.Dib()->pBits);
    const int64_t width = kPieceRect.Width();
    for (auto _ : state) {
        int64_t left = pixels;
        for (int64_t row = 0; left > 0; ++row) {
            const int64_t n = std::min(width, left);
            std::memcpy(dst + row * 200, src + row * 120, size_t(n) * 2);
            left -= n;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_RowCopy16)->ArgNames({ "angle" })->Arg(0)->Arg(37)->Arg(90);

// DrawPiece as the puzzle control calls it: edge mode 2 for the piece in
// hand, 0 without edges.
class QuietHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
};

void BM_DrawPiece(benchmark::State& state)
{
    const int32_t edgeMode = int32_t(state.range(0));
    const int32_t angle = int32_t(state.range(1));
    Scene& s = TheScene();
    DieImage die = MakeDie();
    QuietHost host;
    CDieCut cut(die.Dib(), 0, 0, &host, 1, kTableSize, kTableSize, 0, 0, MakeSeededDieRandom(1));
    CPiece piece;
    piece.rcDie = kPieceRect;
    piece.wColor = kPiece;
    piece.ptAnchor = kAnchor;
    piece.nAngle = angle;
    const Rect all { 0, 0, kTableSize, kTableSize };
    for (auto _ : state) {
        cut.DrawPiece(s.front.Dib(), s.front.Dib(), s.table.Dib(), &piece, all, 1, edgeMode, 0x4210, 0x0421);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PixelsWritten(angle));
}
BENCHMARK(BM_DrawPiece)->ArgNames({ "edge", "angle" })->ArgsProduct({ { 0, 2 }, { 0, 37 } });

} // namespace

BENCHMARK_MAIN();
