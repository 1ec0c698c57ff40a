// CQvrPuzleCtrl, the puzzle table: the control object of QvrPuzle. It holds
// at most one puzzle (the pictures, the pile of pieces, the piece in hand and
// the view) and is driven by its host through its properties, which are the
// automation properties in dispatch order, and its signals, the events.
// Everything it asks of its window goes through a ControlSite.
//
// The sources are split by concern:
//   PuzzleControl.cpp          creation, the property table, picture sources
//   PuzzleControlStartup.cpp   lStartUp, lShutDown, sMcoName, BuildPuzzle,
//                              ReleasePuzzle, the busy guard
//   PuzzleControlDrawing.cpp   the scene, OnDraw, the piece-in-hand upkeep,
//                              timers, palette and display messages
//   PuzzleControlJoining.cpp   SnickHeld and the join sounds
//   PuzzleControlMouse.cpp     the mouse handlers and bodies, PieceAt,
//                              dragging, turning over, fetching, cursors
//   PuzzleControlAssist.cpp    lAssembleOnePiece and the idle call-back
//   PuzzleControlSaveFile.cpp  sSaveFileName, sRestoreFileName (the header's
//                              reader is SaveFileHeader.*, shared with the game)
//   PuzzleControlSelection.cpp selecting many pieces, carrying and turning
//                              them together, arranging and gathering them
#pragma once
#include "diecut/DieCutHost.h"
#include "diecut/Piece.h"
#include "platform/ControlSite.h"
#include "platform/Geometry.h"
#include "puzzle/PieceSelection.h"
#include "render/OwnedDib.h"
#include "render/Render.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <vector>

namespace qm {
class CDieCut;
class DeviceContext;
struct Palette;
} // namespace qm

namespace qm::puzzle {

// Where one of the pictures comes from: the picture index says which of the
// other fields is in force (0 or more: a picture of the album, -1: the
// colour, -2: the BMP file).
struct PictureSource {
    int32_t album = 0;
    int32_t picture = 0;
    int32_t colour = 0;
    QString fileName;
};

inline constexpr int32_t kPictureIsColour = -1;
inline constexpr int32_t kPictureIsBmp = -2;

inline constexpr uint32_t kRepaintTimer = 29908;    // full repaint after erase and size
inline constexpr uint32_t kAutoScrollTimer = 29909; // auto-scroll repeat while a piece is held at an edge
inline constexpr int32_t kJoinSoundA = 267;
inline constexpr int32_t kJoinSoundB = 268;
inline constexpr int32_t kQuarterTurnDegrees = 90; // a wheel notch or a turn key
inline constexpr int32_t kFineTurnDegrees = 15;    // the same with Shift

class CQvrPuzleCtrl : public QObject {
    Q_OBJECT
    // The dispatch interface, in dispatch order: a property's DISPID is its
    // 1-based position here. Do not reorder; new properties go at the end.
    Q_PROPERTY(int lNoGrayEdge READ lNoGrayEdge WRITE setLNoGrayEdge)
    Q_PROPERTY(int lScatterRightSideUp READ lScatterRightSideUp WRITE setLScatterRightSideUp)
    Q_PROPERTY(int lTableX READ lTableX WRITE setLTableX)
    Q_PROPERTY(int lTableY READ lTableY WRITE setLTableY)
    Q_PROPERTY(int lSoundOn READ lSoundOn WRITE setLSoundOn)
    Q_PROPERTY(QString sMcoName READ sMcoName WRITE setSMcoName)
    Q_PROPERTY(int lNumberOfPieces READ lNumberOfPieces WRITE setLNumberOfPieces)
    Q_PROPERTY(int lAssembleOnePiece READ lAssembleOnePiece WRITE setLAssembleOnePiece)
    Q_PROPERTY(int lFront READ lFront WRITE setLFront)
    Q_PROPERTY(int lFrontColor READ lFrontColor WRITE setLFrontColor)
    Q_PROPERTY(int lBack READ lBack WRITE setLBack)
    Q_PROPERTY(int lBackColor READ lBackColor WRITE setLBackColor)
    Q_PROPERTY(int lTable READ lTable WRITE setLTable)
    Q_PROPERTY(int lTableColor READ lTableColor WRITE setLTableColor)
    Q_PROPERTY(int lDie READ lDie WRITE setLDie)
    Q_PROPERTY(int lDieRotate READ lDieRotate WRITE setLDieRotate)
    Q_PROPERTY(QString sFrontBmpName READ sFrontBmpName WRITE setSFrontBmpName)
    Q_PROPERTY(QString sBackBmpName READ sBackBmpName WRITE setSBackBmpName)
    Q_PROPERTY(QString sTableBmpName READ sTableBmpName WRITE setSTableBmpName)
    Q_PROPERTY(int lShowBoxTop READ lShowBoxTop WRITE setLShowBoxTop)
    Q_PROPERTY(QString sSaveFileName READ sSaveFileName WRITE setSSaveFileName)
    Q_PROPERTY(QString sRestoreFileName READ sRestoreFileName WRITE setSRestoreFileName)
    Q_PROPERTY(int lRefreshWindow READ lRefreshWindow WRITE setLRefreshWindow)
    Q_PROPERTY(int lSaveRc READ lSaveRc WRITE setLSaveRc)
    Q_PROPERTY(int lRestoreRc READ lRestoreRc WRITE setLRestoreRc)
    Q_PROPERTY(int lFrontPictureIndex READ lFrontPictureIndex WRITE setLFrontPictureIndex)
    Q_PROPERTY(int lFrontAlbumIndex READ lFrontAlbumIndex WRITE setLFrontAlbumIndex)
    Q_PROPERTY(int lBackPictureIndex READ lBackPictureIndex WRITE setLBackPictureIndex)
    Q_PROPERTY(int lBackAlbumIndex READ lBackAlbumIndex WRITE setLBackAlbumIndex)
    Q_PROPERTY(int lTablePictureIndex READ lTablePictureIndex WRITE setLTablePictureIndex)
    Q_PROPERTY(int lTableAlbumIndex READ lTableAlbumIndex WRITE setLTableAlbumIndex)
    Q_PROPERTY(int lDiePictureIndex READ lDiePictureIndex WRITE setLDiePictureIndex)
    Q_PROPERTY(int lDieAlbumIndex READ lDieAlbumIndex WRITE setLDieAlbumIndex)
    Q_PROPERTY(int lSuperHandle READ lSuperHandle WRITE setLSuperHandle)
    Q_PROPERTY(int lMcoHandle READ lMcoHandle WRITE setLMcoHandle)
    Q_PROPERTY(int lStartUp READ lStartUp WRITE setLStartUp)
    Q_PROPERTY(int lShutDown READ lShutDown WRITE setLShutDown)
    Q_PROPERTY(int lPaletteHandle READ lPaletteHandle WRITE setLPaletteHandle)
    Q_PROPERTY(int lOriginalNumberOfPieces READ lOriginalNumberOfPieces WRITE setLOriginalNumberOfPieces)
    Q_PROPERTY(int lNumberOfPlayerSnicks READ lNumberOfPlayerSnicks WRITE setLNumberOfPlayerSnicks)
    Q_PROPERTY(int lNumberOfComputerSnicks READ lNumberOfComputerSnicks WRITE setLNumberOfComputerSnicks)
    Q_PROPERTY(int lNumberOfComputerAssists READ lNumberOfComputerAssists WRITE setLNumberOfComputerAssists)
    Q_PROPERTY(QString sUserData READ sUserData WRITE setSUserData)
    Q_PROPERTY(QString sCallBackWhenIdle READ sCallBackWhenIdle WRITE setSCallBackWhenIdle)
    Q_PROPERTY(int lPlayJoinSound READ lPlayJoinSound WRITE setLPlayJoinSound)
    Q_PROPERTY(int lPourApartAbove READ lPourApartAbove WRITE setLPourApartAbove)
    Q_PROPERTY(int lArrangePieces READ lArrangePieces WRITE setLArrangePieces)

public:
    explicit CQvrPuzleCtrl(QObject* parent = nullptr);
    ~CQvrPuzleCtrl() override;

    // The window; null (the default) means the control has no window.
    void SetSite(ControlSite* site);

    // --- Properties (PuzzleControl.cpp unless noted) ---
    int lNoGrayEdge() const { return m_lNoGrayEdge; }
    void setLNoGrayEdge(int value) { m_lNoGrayEdge = value; }
    int lScatterRightSideUp() const { return m_lScatterRightSideUp; }
    void setLScatterRightSideUp(int value) { m_lScatterRightSideUp = value; }
    int lTableX() const { return m_lTableX; }
    void setLTableX(int value) { m_lTableX = value; }
    int lTableY() const { return m_lTableY; }
    void setLTableY(int value) { m_lTableY = value; }
    int lSoundOn() const { return m_lSoundOn; }
    void setLSoundOn(int value) { m_lSoundOn = value; }
    QString sMcoName() const { return m_sMcoName; }
    void setSMcoName(const QString& name); // Startup
    int lNumberOfPieces() const { return CountPieces(); }
    void setLNumberOfPieces(int) {}
    int lAssembleOnePiece() const { return 0; }
    void setLAssembleOnePiece(int); // Assist

    int lFront() const { return m_front.picture; }
    void setLFront(int value) { SetPictureIndex(m_front, value); }
    int lFrontColor() const { return m_front.colour; }
    void setLFrontColor(int value) { SetColour(m_front, value); }
    int lBack() const { return m_back.picture; }
    void setLBack(int value) { SetPictureIndex(m_back, value); }
    int lBackColor() const { return m_back.colour; }
    void setLBackColor(int value) { SetColour(m_back, value); }
    int lTable() const { return m_table.picture; }
    void setLTable(int value) { SetPictureIndex(m_table, value); }
    int lTableColor() const { return m_table.colour; }
    void setLTableColor(int value) { SetColour(m_table, value); }
    int lDie() const { return m_lDiePictureIndex; }
    void setLDie(int value) { m_lDiePictureIndex = value; }
    int lDieRotate() const { return m_lDieRotate; }
    void setLDieRotate(int value) { m_lDieRotate = value; }
    QString sFrontBmpName() const { return m_front.fileName; }
    void setSFrontBmpName(const QString& name) { SetFileName(m_front, name); }
    QString sBackBmpName() const { return m_back.fileName; }
    void setSBackBmpName(const QString& name) { SetFileName(m_back, name); }
    QString sTableBmpName() const { return m_table.fileName; }
    void setSTableBmpName(const QString& name) { SetFileName(m_table, name); }
    int lShowBoxTop() const { return m_lShowBoxTop; }
    void setLShowBoxTop(int value) { m_lShowBoxTop = value; }

    QString sSaveFileName() const;
    void setSSaveFileName(const QString& name); // SaveFile
    QString sRestoreFileName() const;
    void setSRestoreFileName(const QString& name); // SaveFile
    int lRefreshWindow() const { return 0; }
    void setLRefreshWindow(int) { Refresh(nullptr); }
    int lSaveRc() const { return m_lSaveRc; }
    void setLSaveRc(int) {}
    int lRestoreRc() const { return m_lRestoreRc; }
    void setLRestoreRc(int) {}

    int lFrontPictureIndex() const { return m_front.picture; }
    void setLFrontPictureIndex(int value) { SetPictureIndex(m_front, value); }
    int lFrontAlbumIndex() const { return m_front.album; }
    void setLFrontAlbumIndex(int value) { m_front.album = value; }
    int lBackPictureIndex() const { return m_back.picture; }
    void setLBackPictureIndex(int value) { SetPictureIndex(m_back, value); }
    int lBackAlbumIndex() const { return m_back.album; }
    void setLBackAlbumIndex(int value) { m_back.album = value; }
    int lTablePictureIndex() const { return m_table.picture; }
    void setLTablePictureIndex(int value) { SetPictureIndex(m_table, value); }
    int lTableAlbumIndex() const { return m_table.album; }
    void setLTableAlbumIndex(int value) { m_table.album = value; }
    int lDiePictureIndex() const { return m_lDiePictureIndex; }
    void setLDiePictureIndex(int value) { m_lDiePictureIndex = value; }
    int lDieAlbumIndex() const { return m_lDieAlbumIndex; }
    void setLDieAlbumIndex(int value) { m_lDieAlbumIndex = value; }

    int lSuperHandle() const { return m_lSuperHandle; }
    void setLSuperHandle(int token) { m_lSuperHandle = token; }
    int lMcoHandle() const { return m_lMcoHandle; }
    void setLMcoHandle(int token) { m_lMcoHandle = token; }
    int lStartUp() const { return m_lStartUp; }
    void setLStartUp(int value); // Startup
    int lShutDown() const { return m_lShutDown; }
    void setLShutDown(int value); // Startup
    int lPaletteHandle() const;
    void setLPaletteHandle(int token) { m_lPaletteHandle = token; }

    int lOriginalNumberOfPieces() const { return m_lOriginalNumberOfPieces; }
    void setLOriginalNumberOfPieces(int) {}
    int lNumberOfPlayerSnicks() const { return m_lNumberOfPlayerSnicks; }
    void setLNumberOfPlayerSnicks(int) {}
    int lNumberOfComputerSnicks() const { return m_lNumberOfComputerSnicks; }
    void setLNumberOfComputerSnicks(int) {}
    int lNumberOfComputerAssists() const { return m_lNumberOfComputerAssists; }
    void setLNumberOfComputerAssists(int) {}
    QString sUserData() const { return m_sUserData; }
    void setSUserData(const QString& text) { m_sUserData = text; }
    QString sCallBackWhenIdle() const { return m_sIdleCallback; }
    void setSCallBackWhenIdle(const QString& text); // Assist
    int lPlayJoinSound() const { return 0; }
    void setLPlayJoinSound(int); // Joining
    // Stored: a cut of more pieces than this is poured apart around the home
    // area, none over another, on a table grown as far as that needs
    // (PourApartIfBig); 0 or less keeps the cut's own scatter.
    int lPourApartAbove() const { return m_lPourApartAbove; }
    void setLPourApartAbove(int value) { m_lPourApartAbove = value; }
    // Setting an ArrangeAction arranges the selection round the pointer or
    // gathers pieces at the table's edge; reads 0.
    int lArrangePieces() const { return 0; }
    void setLArrangePieces(int action); // Selection

    // --- Window messages (PuzzleControlDrawing.cpp) ---
    // Paints the window: bounds is the control's rectangle, invalid the part
    // to paint, both in view coordinates.
    void OnDraw(DeviceContext& dc, const Rect& bounds, const Rect& invalid);
    bool OnEraseBackground();
    void OnSize();
    void OnTimer(uint32_t id);
    bool OnQueryNewPalette();
    void OnPaletteChanged(bool changedByThisWindow);
    void OnPaletteIsChanging() {}
    int32_t OnDisplayChange(int32_t bitsPerPixel, int32_t packedSize);

    // --- Mouse messages (PuzzleControlMouse.cpp) ---
    // Positions are view coordinates; the key flags are not used. Each runs
    // only when the control is idle and is dropped silently otherwise.
    void OnLButtonDown(uint32_t flags, Point p);
    void OnLButtonUp(uint32_t flags, Point p);
    void OnMouseMove(uint32_t flags, Point p);
    void OnLButtonDblClk(uint32_t flags, Point p);
    void OnRButtonDown(uint32_t flags, Point p);
    void OnRButtonUp(uint32_t flags, Point p);
    // Turning round faster (PuzzleControlTurning.cpp). A wheel turn of
    // notches (positive away from the player: clockwise) swings the piece in
    // hand a quarter turn a notch, or kFineTurnDegrees with fine (Shift);
    // without a piece in hand it does nothing and answers false. A turn key
    // (direction +1 clockwise, -1 counter-clockwise) does the same to the
    // piece in hand, or else to the piece under p, which then joins like a
    // dropped one. Dropped silently while the control is busy.
    bool OnTurnWheel(int32_t notches, bool fine, Point p);
    void OnTurnKey(int32_t direction, bool fine, Point p);
    // A set-cursor request: shows the current cursor in the client area and
    // the arrow elsewhere; always handled.
    bool OnSetCursor(bool inClientArea);
    CursorRole CurrentCursor() const { return currentCursor; }

    // The bodies behind the mouse messages, also driven with made-up
    // positions by fetching and assisted play (view coordinates).
    void DoButtonDown(int32_t x, int32_t y);
    void DoMouseMove(int32_t x, int32_t y);
    void DoButtonUp(int32_t x, int32_t y);
    void DoTurnOrFetch(int32_t x, int32_t y);
    // The topmost piece at a table point, looking a pixel or two around it;
    // with pick, the piece is taken out of the pile and the scene and the
    // control holds it (heldOwner).
    CPiece* PieceAt(Point tablePoint, bool pick);
    // Carries the first piece that is not at home there (lAssembleOnePiece).
    void AssembleOnePiece(); // Assist

    // --- Operations shared with the mouse handlers and assisted play ---
    int CountPieces() const;
    // Repaints that part of the view (view coordinates), or all of it.
    void Refresh(const Rect* viewRect);
    // Takes the piece's image out of the scene and redraws what lay under it.
    void ErasePiece(const CPiece& piece);
    // Copies the save-under pixels back into the scene.
    Rect RestoreUnder();
    // Redraws the piece in hand at its ptAnchor and nAngle.
    Rect MoveHeldImage();
    // Puts the piece in hand back into the pile and the scene.
    void DropHeld(Rect& dirty);
    // Joins the piece in hand with every piece of the pile that fits.
    void SnickHeld(Rect& dirty); // Joining
    // Takes a record of the pile into the hand: out of the pile, out of the
    // scene, then drawn lifted (what a press on the piece does).
    void LiftPiece(CPiece* piece);
    // Lets the piece in hand go where it is: joins, drops, refreshes.
    void PutDownHeld();

    // --- Read access for the window, the mouse handlers and the tests ---
    const CDieCut* DieCut() const { return pDieCut.get(); }
    CDieCut* DieCut() { return pDieCut.get(); }
    CPiece* Held() const { return pHeld; }
    bool IsHolding() const { return bHolding; }
    bool IsLoaded() const { return bLoaded; }
    const char* BusyText() const { return szBusy; }
    const DibRecord& Scene() const { return dibScene.Get(); }
    const DibRecord& Table() const { return dibTable.Get(); }
    const DibRecord& Front() const { return dibFront.Get(); }
    const DibRecord& Back() const { return dibBack.Get(); }
    const DibRecord& Die() const { return dibDie.Get(); }
    Point HomeOffset() const { return ptHome; }
    Point ScrollPosition() const { return { nScrollX, nScrollY }; }
    void SetScrollPosition(Point p)
    {
        nScrollX = p.x;
        nScrollY = p.y;
    }
    Rect View() const { return rcView; }
    // The last mouse position a handler was given, in view coordinates.
    Point LastMouse() const { return ptLastMouse; }
    int32_t BitmapType() const { return nBitmapType; }
    int EdgeMode(bool held) const;
    uint16_t EdgeLight() const { return clrEdgeLight; }
    uint16_t EdgeDark() const { return clrEdgeDark; }
    uint16_t TableColourForDisplay() const { return clrTableDisp; }
    int32_t UnderCapacity() const { return nUnderCap; }
    bool IsButtonDown() const { return bButtonDown; }
    bool IsTurnMode() const { return dragMode == DragMode::Turn; }
    Point Pivot() const { return ptPivot; }
    const CPiece* LastTurned() const { return pLastTurned; }

    // --- The selection (PuzzleControlSelection.cpp) ---
    // A key pressed in the window (virtual-key code, ShiftState): Escape,
    // Ctrl+A and R. True when the control used it.
    bool OnKeyDown(int32_t virtualKey, int32_t shift);
    bool IsSelected(const CPiece& piece) const { return selection.IsSelected(piece); }
    void SetSelected(const CPiece& piece, bool selected);
    // Selects every loose record: neither the frame nor a record at home.
    void SelectAllLoose();
    void ClearSelection();
    // The selected records of the pile, top first.
    std::vector<CPiece*> SelectedRecords() const;
    bool IsLoose(const CPiece& piece) const;
    // Packs the selected records into a grid of cells round a table point,
    // inside the table, without turning or joining them.
    void ArrangeSelected(Point tablePoint);
    // Selects every loose record with a straight side, or lying face down or
    // face up, and arranges them along the table's edge.
    void GatherPieces(ArrangeAction which);
    // Records with a side on the outline of the picture, by die colour.
    std::bitset<0x8000> ColoursWithStraightSides() const;
    // The selection rectangle being drawn (table points), if any.
    std::optional<Rect> SelectionBand() const;
    // The other selected records carried with the piece in hand.
    size_t CarriedCount() const { return selection.companions.size(); }

    // The random generator of the next cut and of the join sounds; without
    // one, every cut makes a new one seeded from the time.
    void SetRandom(DieRandom random) { fixedRandom = std::move(random); }

signals:
    // The event interface, in dispatch order.
    void Terminate();
    void LookingAtCompletedSide(bool TopSide);
    void CutAnotherPiece(double PercentDone);
    void DisplayChanged(int nID, int lParam);
    void PuzzleIdle(QString CommandString);

private:
    // PuzzleControl.cpp
    static void SetPictureIndex(PictureSource& source, int value);
    static void SetColour(PictureSource& source, int value);
    static void SetFileName(PictureSource& source, const QString& name);
    ControlSite& Site() const;
    RenderContext* Context() const;
    LibraryHandle* Library() const;
    Palette* CurrentPalette() const;
    void FirePendingIdle();
    MessageAnswer ShowBox(const char* text, const char* caption);

    // PuzzleControlStartup.cpp
    struct BuildSettings;
    class BusyScope;
    bool EnterBusy(const char* busyText, const char* refusedCaption);
    void DropHeldPiece();
    void ReleasePuzzle();
    void BuildPuzzle();
    bool BuildSteps(const BuildSettings& settings);
    void ConvertColours(const BuildSettings& settings);
    bool MakeSide(const BuildSettings& settings, const PictureSource& source, render::OwnedDib& side, int32_t dieWidth,
                  int32_t dieHeight);
    bool MakeTable(const BuildSettings& settings);
    RenderResult GetPicture(const BuildSettings& settings, const PictureSource& source, render::OwnedDib& out,
                            int32_t width, int32_t height);
    Rect BlendBoxTop(const BuildSettings& settings);
    bool ConvertToDisplay(const BuildSettings& settings);
    RenderContext* ContextOrOwn();
    void CloseOwnLibrary();
    void EndOwnContext();

    // PuzzleControlDrawing.cpp
    void DrawPile();
    void FillView(DeviceContext& dc, const Rect& rect);
    bool EnsureUnderBuffer(int32_t width, int32_t height);

    // PuzzleControlMouse.cpp
    enum class DragMode { Move, Turn };
    bool MouseBodiesAllowed() const;
    template <typename Body> void RunMouseHandler(const char* busyText, Point p, Body body);
    bool InMiddleZone(const CPiece& piece, Point p) const;
    void BeginTurn(const CPiece& piece, Point p);
    void TurnHeldToward(Point p);
    Rect AutoScroll(Point view);
    void Pan(Point p);
    void Hover(Point p);
    void KeepHeldOnTable(int32_t& x, int32_t& y);
    void TurnOver();
    void Fetch(Point p);
    std::optional<Point> GripPoint(const CPiece& piece) const;
    Point TableToView(Point p) const { return { p.x - nScrollX, p.y - nScrollY }; }
    void SetCursorRole(CursorRole role);
    void ForceCursor(CursorRole role);
    void ShowCurrentCursor();
    void AutoScrollTick();

    // PuzzleControlStartup.cpp: the pour of big puzzles
    bool PourApartIfBig(const BuildSettings& settings);

    // PuzzleControlTurning.cpp
    template <typename Body> void RunTurnHandler(const char* busyText, Point p, Body body);
    void TurnHeldAbout(Point centre, double degrees);
    void TurnPieceAt(Point tablePoint, double degrees);

    // PuzzleControlAssist.cpp
    bool IsAtHome(const CPiece& piece) const;
    Point HomeAnchor(const CPiece& piece) const;
    bool TurnFaceUp(CPiece* piece, bool& turned);
    void CarryHome(Point grip);

    // PuzzleControlSaveFile.cpp
    std::array<int*, 19> SavedNumbers();
    std::array<QString*, 4> SavedNames();
    int WriteSaveFile(const QString& fileName);
    void RestoreFrom(std::istream& in);
    bool ReadSaveHeader(std::istream& in);
    void ReadUserDataAndTrailer(std::istream& in);
    bool RestorePile(int32_t scatter);

    // PuzzleControlSelection.cpp
    bool SelectionButtonDown(uint32_t flags, Point view);
    bool SelectionMouseMove(Point view);
    bool SelectionButtonUp(Point view);
    void ToggleSelected(const CPiece& piece);
    void SelectInBand(const Rect& band);
    void CarrySelectionWithHeld();
    bool MakeBase();
    void FreeBase();
    void RestoreCarried(Rect& dirty);
    void DrawCarried(Rect& dirty);
    bool MakeSprites();
    bool DrawSpriteOf(CPiece& piece, int32_t fill, std::vector<uint8_t>& rows);
    void CopyCarried(Rect& dirty);
    Rect MoveHeldGroup();
    bool PutDownCarried();
    bool TurnOverSelectionAt(Point view);
    void KeepRecordOnTable(CPiece& piece) const;
    void MoveRecords(const std::vector<CPiece*>& records, const std::vector<Point>& moves);
    void DrawDropped(CPiece* piece, Rect& dirty);
    void ArrangeRecords(std::vector<CPiece*> records, Point centre, int edge);
    void ForgetSelection();
    void DrawSelectionMarks(DeviceContext& dc, const Rect& paint) const;

    // PuzzleControlJoining.cpp
    bool Fits(const CPiece& held, const CPiece& other) const;
    void Join(CPiece* other, Rect& dirty);

    // The die cutter's host: the cutter's progress is our CutAnotherPiece,
    // its message pump and its message boxes are the window's.
    class CutterHost final : public DieCutHost {
    public:
        explicit CutterHost(CQvrPuzleCtrl& control) : control(control) {}
        void CutAnotherPiece(double progress) override { emit control.CutAnotherPiece(progress); }
        void DispatchPendingMessages() override { control.Site().DispatchPendingMessages(); }
        MessageAnswer ShowMessage(const MessageRequest& request) override
        {
            return control.Site().ShowMessage(request);
        }

    private:
        CQvrPuzleCtrl& control;
    };

    ControlSite* site = nullptr;
    CutterHost cutterHost { *this };
    DieRandom fixedRandom; // set by tests
    DieRandom random;      // of the current puzzle

    // Properties that are plain values.
    int m_lNoGrayEdge = 0;
    int m_lScatterRightSideUp = 0;
    int m_lTableX = 1024;
    int m_lTableY = 768;
    int m_lSoundOn = 1;
    int m_lShowBoxTop = 5;
    int m_lDieRotate = 0;
    int m_lDiePictureIndex = 0;
    int m_lDieAlbumIndex = 0;
    QString m_sMcoName;
    QString m_sUserData;
    QString m_sIdleCallback;
    PictureSource m_front { 0, 2, 0, {} };
    PictureSource m_back { 0, 3, 0, {} };
    PictureSource m_table { 0, 1, 0, {} };
    int m_lSaveRc = -1;
    int m_lRestoreRc = -1;
    int m_lStartUp = 0;
    int m_lShutDown = 0;
    int m_lOriginalNumberOfPieces = 0;
    int m_lNumberOfPlayerSnicks = 0;
    int m_lNumberOfComputerSnicks = 0;
    int m_lNumberOfComputerAssists = 0;
    int m_lPourApartAbove = 0;

    // Handles: tokens of the process-wide table. A context or library the
    // host handed over is never closed here; what the control made itself
    // it ends and frees.
    int m_lSuperHandle = 0;
    int m_lMcoHandle = 0;
    int m_lPaletteHandle = 0;
    std::unique_ptr<RenderContext> ownContext; // bOwnContext: set while it is not null
    Palette* defaultPalette = nullptr;         // from RenderInit on ownContext
    int defaultPaletteToken = 0;
    bool bOwnLibrary = false;
    LibraryHandle* ownLibrary = nullptr;        // while bOwnLibrary
    RenderContext* ownLibraryContext = nullptr; // the context it was opened on

    // The puzzle.
    render::OwnedDib dibDie, dibFront, dibBack, dibTable, dibScene, dibUnder;
    std::unique_ptr<CDieCut> pDieCut;
    CPiece* pHeld = nullptr;           // the piece in hand, or the record it was dropped into
    std::unique_ptr<CPiece> heldOwner; // owns pHeld while it is out of the pile
    bool bButtonDown = false;
    bool bHolding = false;
    bool bComputerActs = false;
    bool bLoaded = false;
    bool bSizeReported = false;
    const char* szBusy = nullptr;
    std::unique_ptr<uint8_t[]> pUnderBuf;
    int32_t nUnderCap = 0;     // capacity in pixels
    int64_t underCapBytes = 0; // and in bytes: the pixel size changes with the display
    Point ptUnder;
    Point ptHome;
    Rect rcView;
    int32_t nScrollX = 0;
    int32_t nScrollY = 0;
    Rect rcSceneAll;
    int32_t nBitmapType = 0;
    Point ptLastMouse;

    // The drag (PuzzleControlMouse.cpp): angles in radians but dHeldAngle.
    DragMode dragMode = DragMode::Move;
    Point ptGrab;                         // table point the mouse holds (move mode) or pressed (panning)
    Point ptPivot;                        // table point the piece swings about (turn mode)
    double dHeldAngle = 0;                // angle of the piece in hand in degrees, unnormalised
    double dGripAngle = 0, dGripDist = 0; // from the mouse to the pivot
    double dBodyAngle = 0, dBodyDist = 0; // from the pivot to the anchor
    CPiece* pLastTurned = nullptr;        // last let go in turn mode; compared, never followed
    Point ptLastRelease;
    Point ptAutoScroll;
    CursorRole currentCursor = CursorRole::Idle;

    // The save file being read by a restore; the build rebuilds the pile
    // from it instead of cutting.
    std::istream* pRestoreStream = nullptr;
    QString sRestoreName;
    // The library sMcoName names, as a file: a name read from a save file
    // relative to it lies in the save file's folder.
    QString sMcoFile;

    // The colours in the display format.
    uint16_t clrTableDisp = 0;
    uint16_t clrFrontDisp = 0;
    uint16_t clrBackDisp = 0;
    uint16_t clrEdgeLight = 0;
    uint16_t clrEdgeDark = 0;

    PieceSelection selection;
};

} // namespace qm::puzzle
