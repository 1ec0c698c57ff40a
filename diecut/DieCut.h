// The pile of pieces of one puzzle, cut from a die.
//
// A die is a 16-bit bottom-up DIB of the same size as the front and back
// pictures in which every piece is painted as a patch of one 15-bit colour.
// Value 0 belongs to no piece; every 8-connected patch of one colour from 1 to
// 0x7ffe is one piece; every pixel of value 0x7fff (white) anywhere in the die
// belongs to a single piece, the frame, which lies at its home position from
// the start and is never picked up.
//
// The cutting constructor finds the patches by a flood fill, scatters the
// pieces over the table and orders the pile by size; the restoring
// constructor rebuilds die and pile from the die section of a save file,
// which WriteDieSection writes. The die stays alive beside the pile for the
// whole game: it is the mask through which every piece is drawn and hit, and
// joining two pieces repaints their patches in it with one colour.
//
// The pile is a doubly linked list around a sentinel: the top of the pile
// (picked first, drawn last) is Top(), the bottom is Bottom(); walking pNext
// goes toward the bottom and ends at Sentinel(). The records belong to the
// pile; Unlink hands one to the caller, InsertBySize and AddFirst take it back.
#pragma once
#include "diecut/DieCutHost.h"
#include "diecut/Piece.h"
#include "render/Render.h"
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>

namespace qm {

inline constexpr int32_t kDieStackEntries = 80000; // capacity of the flood fill's work stack
inline constexpr int32_t kMaxSavedPieces = 1999;   // most records a save file may hold

// Which side of the pieces lies up after a cut or a restore (the control's
// lScatterRightSideUp): > 0 all face up, < 0 all face down (the frame
// excepted), 0 random for a cut and as saved for a restore.
using FaceUpMode = int32_t;

class CDieCut {
public:
    // Cuts die into pieces and scatters them over a table of tableWidth x
    // tableHeight on which die pixel (0, 0) lies at (homeX, homeY) when the
    // puzzle is complete. The die is modified during the cut and holds its
    // 15-bit values again when the constructor returns. A null host is a
    // NullDieCutHost; an empty random is a generator seeded from the time.
    CDieCut(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieCutHost* host, FaceUpMode faceUp,
            int32_t tableWidth, int32_t tableHeight, int32_t homeX, int32_t homeY, DieRandom random = {});

    // Reads the die section of a save file from the stream's current position,
    // overwriting the die's pixels and rebuilding the pile. A damaged or short
    // section leaves an empty or partial pile, which the caller treats as a
    // failed restore.
    CDieCut(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieCutHost* host, std::istream& in,
            FaceUpMode faceUp, DieRandom random = {});

    ~CDieCut();
    CDieCut(const CDieCut&) = delete;
    CDieCut& operator=(const CDieCut&) = delete;

    // Writes the die section (pixel count, runs of the die's pixel array,
    // piece count, records from the top of the pile) that the restoring
    // constructor reads. Returns false when the stream reports an error.
    bool WriteDieSection(std::ostream& out) const;

    // --- The pile ---------------------------------------------------------
    // Inserts by the area of rcDie: below every record of smaller or equal
    // area, above every larger one. Returns the record, now owned by the pile.
    CPiece* InsertBySize(std::unique_ptr<CPiece> piece);
    // Puts the record on top of the pile.
    CPiece* AddFirst(std::unique_ptr<CPiece> piece);
    // Takes the record out of the pile and hands it to the caller.
    std::unique_ptr<CPiece> Unlink(CPiece* piece);
    // Frees every record; the pile is empty afterwards.
    void RemoveAll();

    CPiece* Top() const { return m_sentinel.pNext; }    // Sentinel() when empty
    CPiece* Bottom() const { return m_sentinel.pPrev; } // Sentinel() when empty
    const CPiece* Sentinel() const { return &m_sentinel; }
    bool IsEmpty() const { return m_sentinel.pNext == &m_sentinel; }
    int32_t Count() const;

    // Range-for over the pile from the top down. Do not unlink the record
    // the loop stands on; take its pNext first.
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = CPiece;
        using difference_type = std::ptrdiff_t;
        using pointer = CPiece*;
        using reference = CPiece&;
        Iterator() = default;
        explicit Iterator(CPiece* p) : m_p(p) {}
        CPiece& operator*() const { return *m_p; }
        CPiece* operator->() const { return m_p; }
        Iterator& operator++()
        {
            m_p = m_p->pNext;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        Iterator& operator--()
        {
            m_p = m_p->pPrev;
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --*this;
            return old;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        CPiece* m_p = nullptr;
    };
    Iterator begin() const { return Iterator(Top()); }
    Iterator end() const { return Iterator(const_cast<CPiece*>(&m_sentinel)); }

    // --- Piece operations (drawing, hit testing, joining; PieceOps.cpp) ----
    void DrawPiece(DibRecord* front, DibRecord* back, DibRecord* destination, CPiece* piece, const Rect& clip,
                   int32_t track, int32_t edgeMode, uint16_t edgeColour1, uint16_t edgeColour2);
    int32_t HitTest(const CPiece* piece, Point point) const;
    void JoinPieces(CPiece* keeper, const CPiece* other, int32_t homeX, int32_t homeY);

    // --- Fields --------------------------------------------------------------
private:
    CPiece m_sentinel; // only its links are used: pNext = top, pPrev = bottom
public:
    DibRecord* pDie = nullptr; // not owned; must outlive the CDieCut
    int32_t nDiePitch = 0;     // die row pitch in 16-bit elements
    uint16_t wFrontFill = 0;   // solid colour instead of the front picture; 0 = the picture
    uint16_t wBackFill = 0;    // solid colour instead of the back picture; 0 = the picture
    int32_t nCutPixels = 0;    // die pixels assigned to pieces so far (progress of a cut)

    // Die size from its header; 0 x 0 when the die is not a usable 16-bit
    // bottom-up DIB (then both constructors leave the pile empty).
    int32_t DieWidth() const { return m_dieWidth; }
    int32_t DieHeight() const { return m_dieHeight; }
    uint16_t* DiePixels() const { return m_diePixels; }

private:
    struct Scatter; // table size, home offset and face-up mode of a cut
    void StoreDie(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieRandom random);
    void Cut(DieCutHost& host, const Scatter& scatter);
    void Place(CPiece& piece, const Scatter& scatter);
    void Restore(DieCutHost& host, std::istream& in, FaceUpMode faceUp);
    bool RestorePixels(DieCutHost& host, std::istream& in);
    bool IsRestorable(const CPiece& piece) const;
    void LinkBelow(CPiece* piece, CPiece* above);

    int32_t m_dieWidth = 0;
    int32_t m_dieHeight = 0;
    uint16_t* m_diePixels = nullptr;
    DieRandom m_random;
};

} // namespace qm
