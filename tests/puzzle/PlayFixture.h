// A small puzzle on a FakeSite that a test plays with mouse messages: pieces
// put where the test wants them, mouse helpers in view coordinates, and a
// paint that gives the control its view size.
#pragma once
#include "PuzzleFixture.h"

#include "platform/MemoryDeviceContext.h"
#include "platform/MouseKeys.h"

#include <cmath>
#include <optional>

namespace qm::test {

class PlayFixture : public PuzzleFixture {
protected:
    // A die of these rectangles (colours 1, 2, ...) on a table of the given
    // size, started with every piece face up.
    void StartWith(int32_t dieWidth, int32_t dieHeight, const std::vector<Rect>& pieces, int32_t tableWidth = 400,
                   int32_t tableHeight = 300)
    {
        PuzzlePictures p;
        p.die = RectDie(dieWidth, dieHeight, pieces);
        p.front = Gradient(dieWidth, dieHeight, 5);
        p.back = Gradient(dieWidth, dieHeight, 9);
        p.table = Gradient(tableWidth, tableHeight, 1);
        UseLibrary(p);
        control->setProperty("lShowBoxTop", 0);
        Start();
        ASSERT_TRUE(control->IsLoaded());
        Paint();
    }

    // Paints the whole view, which also tells the control its view size.
    void Paint()
    {
        MemoryDeviceContext dc(std::max(site.visible.Width(), 1), std::max(site.visible.Height(), 1));
        control->OnDraw(dc, site.visible, { 0, 0, site.visible.Width(), site.visible.Height() });
    }

    // The record that holds the die rectangle (joins merge records).
    CPiece* PieceWith(const Rect& die)
    {
        for (CPiece& p : Pile())
            if (p.rcDie.left <= die.left && p.rcDie.top <= die.top && p.rcDie.right >= die.right
                && p.rcDie.bottom >= die.bottom)
                return &p;
        return nullptr;
    }

    // Puts a piece of the pile at a place, drawn there, without joining.
    void Place(CPiece* piece, Point anchor, int angle, bool faceUp = true)
    {
        control->LiftPiece(piece);
        piece->ptAnchor = anchor;
        piece->nAngle = angle;
        piece->bFaceUp = faceUp ? 1 : 0;
        control->MoveHeldImage();
        const int before = Pieces();
        control->PutDownHeld();
        ASSERT_EQ(Pieces(), before) << "placing a piece joined it";
    }

    Point View(Point table) const
    {
        const Point s = control->ScrollPosition();
        return { table.x - s.x, table.y - s.y };
    }
    void Down(Point v) { control->OnLButtonDown(kMouseLeft, v); }
    void Move(Point v) { control->OnMouseMove(kMouseLeft, v); }
    void Up(Point v) { control->OnLButtonUp(0, v); }
    void RightClick(Point v)
    {
        control->OnRButtonDown(kMouseRight, v);
        control->OnRButtonUp(0, v);
    }
    void DoubleClick(Point v)
    {
        Down(v);
        Up(v);
        control->OnLButtonDblClk(kMouseLeft, v);
        Up(v);
    }
    // Drags in straight steps from one view point to another.
    void Drag(Point from, Point to, int steps = 5)
    {
        Down(from);
        for (int i = 1; i <= steps; ++i)
            Move({ from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
        Up(to);
    }

    int Pieces() { return control->property("lNumberOfPieces").toInt(); }
    int Prop(const char* name) { return control->property(name).toInt(); }
};

} // namespace qm::test
