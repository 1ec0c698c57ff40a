// The puzzle control (QvrPuzle) as the game uses it: typed properties,
// actions and events over its automation interface. Every name the game
// uses of this control is in the table below; the game's tests check the
// table against the module's type library.
#pragma once
#include "game/session/ControlRef.h"

#include <array>

namespace qm::game {

// Wraps a ControlRef and keeps no copy of any value: getters ask the control on each call, and
// setters are const because they change the control, not this object. Several properties act as
// commands when written, so the order of calls matters. For a bundled puzzle, PuzzleSession shuts
// the old puzzle down, sets die, pictures and table, and calls StartUp last. For saves and
// restores it writes the file name first and then reads the matching result.
class QvrPuzleControl {
public:
    using Kind = ControlMember::Kind;
    // The sense is inverted against the player's setting: SetPuzzleOptions writes 0 when
    // ShowShadow is on and 1 when it is off.
    static constexpr ControlMember lNoGrayEdge { "lNoGrayEdge", Kind::Property, "long" };
    // Takes effect on a restore as well as on a cut: RestoreWithOptions writes 1 here before
    // reading the puzzle back, which turns the pieces face up.
    static constexpr ControlMember lScatterRightSideUp { "lScatterRightSideUp", Kind::Property, "long" };
    // LoadPuzzle grows a restored table that is smaller than the session's size, but leaves it
    // alone when either dimension reads 0.
    static constexpr ControlMember lTableX { "lTableX", Kind::Property, "long" };
    static constexpr ControlMember lTableY { "lTableY", Kind::Property, "long" };
    static constexpr ControlMember lSoundOn { "lSoundOn", Kind::Property, "long" };
    // Counts the separate pieces left, so it falls as pieces join, and the session takes 1 or less
    // as nothing left to solve. From 100 original pieces with 40 left, ProgressText reports 60 of
    // 99 joins.
    static constexpr ControlMember lNumberOfPieces { "lNumberOfPieces", Kind::Property, "long" };
    static constexpr ControlMember lAssembleOnePiece { "lAssembleOnePiece", Kind::Property, "long" };
    static constexpr ControlMember lTableColor { "lTableColor", Kind::Property, "long" };
    static constexpr ControlMember lDieRotate { "lDieRotate", Kind::Property, "long" };
    // Not a plain on or off value: SetPuzzleOptions writes GhostPuzzle times 5, so a setting of 1
    // arrives as 5.
    static constexpr ControlMember lShowBoxTop { "lShowBoxTop", Kind::Property, "long" };
    static constexpr ControlMember sSaveFileName { "sSaveFileName", Kind::Property, "BSTR" };
    static constexpr ControlMember sRestoreFileName { "sRestoreFileName", Kind::Property, "BSTR" };
    static constexpr ControlMember lRefreshWindow { "lRefreshWindow", Kind::Property, "long" };
    // Only 0 counts as success; after any other value LoadPuzzle gives up and its caller picks
    // another puzzle.
    static constexpr ControlMember lRestoreRc { "lRestoreRc", Kind::Property, "long" };
    // Tested differently from lRestoreRc: the session takes 0 and below as saved and positive
    // values as failures.
    static constexpr ControlMember lSaveRc { "lSaveRc", Kind::Property, "long" };
    // On an own puzzle a negative index stands for a side without a picture, which is then shown
    // in its plain colour.
    static constexpr ControlMember lFrontPictureIndex { "lFrontPictureIndex", Kind::Property, "long" };
    static constexpr ControlMember lFrontAlbumIndex { "lFrontAlbumIndex", Kind::Property, "long" };
    static constexpr ControlMember lBackPictureIndex { "lBackPictureIndex", Kind::Property, "long" };
    static constexpr ControlMember lBackAlbumIndex { "lBackAlbumIndex", Kind::Property, "long" };
    static constexpr ControlMember lTablePictureIndex { "lTablePictureIndex", Kind::Property, "long" };
    static constexpr ControlMember lTableAlbumIndex { "lTableAlbumIndex", Kind::Property, "long" };
    static constexpr ControlMember lDiePictureIndex { "lDiePictureIndex", Kind::Property, "long" };
    static constexpr ControlMember lDieAlbumIndex { "lDieAlbumIndex", Kind::Property, "long" };
    static constexpr ControlMember lSuperHandle { "lSuperHandle", Kind::Property, "long" };
    // Belongs with lSuperHandle and lPaletteHandle: GiveLibraryOf passes all three from the same
    // album control, so that they describe one library.
    static constexpr ControlMember lMcoHandle { "lMcoHandle", Kind::Property, "long" };
    // Writing 1 starts a cut. The value is also read back: while it is 1, ExitDemoMode only notes
    // that an exit is pending, and SetupPuzzleField carries it out at its end.
    static constexpr ControlMember lStartUp { "lStartUp", Kind::Property, "long" };
    static constexpr ControlMember lShutDown { "lShutDown", Kind::Property, "long" };
    static constexpr ControlMember lPaletteHandle { "lPaletteHandle", Kind::Property, "long" };
    static constexpr ControlMember lOriginalNumberOfPieces { "lOriginalNumberOfPieces", Kind::Property, "long" };
    // Counts joins, not pieces. ShowFanFair therefore adds 1, since 99 joins connect 100 pieces,
    // but keeps 0 when the player made no join.
    static constexpr ControlMember lNumberOfPlayerSnicks { "lNumberOfPlayerSnicks", Kind::Property, "long" };
    static constexpr ControlMember lNumberOfComputerAssists { "lNumberOfComputerAssists", Kind::Property, "long" };
    static constexpr ControlMember sMcoName { "sMcoName", Kind::Property, "BSTR" };
    // Must be written after the picture index of the same side, because setting the index makes
    // the side a picture again. CutOwnPuzzle writes it only when that index is negative.
    static constexpr ControlMember lFrontColor { "lFrontColor", Kind::Property, "long" };
    static constexpr ControlMember lBackColor { "lBackColor", Kind::Property, "long" };
    static constexpr ControlMember lPlayJoinSound { "lPlayJoinSound", Kind::Property, "long" };
    static constexpr ControlMember lPourApartAbove { "lPourApartAbove", Kind::Property, "long" };
    // One property carries four commands, told apart by the values 1 to 4 that the methods below
    // write.
    static constexpr ControlMember lArrangePieces { "lArrangePieces", Kind::Property, "long" };
    static constexpr ControlMember LookingAtCompletedSide { "LookingAtCompletedSide", Kind::Event,
                                                            "void(VARIANT_BOOL)" };
    // The argument is the progress of the cut. PuzzleSession steps the busy animation with it and
    // stops the animation once the value reaches kProgressPilePoured.
    static constexpr ControlMember CutAnotherPiece { "CutAnotherPiece", Kind::Event, "void(double)" };
    static constexpr ControlMember DisplayChanged { "DisplayChanged", Kind::Event, "void(long,long)" };

    // The element type and size are deduced from the list, so a member declared above but left out
    // here still compiles and is simply absent from the table. Add new members in both places.
    static constexpr std::array Members {
        lNoGrayEdge,
        lScatterRightSideUp,
        lTableX,
        lTableY,
        lSoundOn,
        lNumberOfPieces,
        lAssembleOnePiece,
        lTableColor,
        lDieRotate,
        lShowBoxTop,
        sSaveFileName,
        sRestoreFileName,
        lRefreshWindow,
        lRestoreRc,
        lSaveRc,
        lFrontPictureIndex,
        lFrontAlbumIndex,
        lBackPictureIndex,
        lBackAlbumIndex,
        lTablePictureIndex,
        lTableAlbumIndex,
        lDiePictureIndex,
        lDieAlbumIndex,
        lSuperHandle,
        lMcoHandle,
        lStartUp,
        lShutDown,
        lPaletteHandle,
        lOriginalNumberOfPieces,
        lNumberOfPlayerSnicks,
        lNumberOfComputerAssists,
        lPlayJoinSound,
        sMcoName,
        lFrontColor,
        lBackColor,
        lPourApartAbove,
        LookingAtCompletedSide,
        CutAnotherPiece,
        DisplayChanged,
        lArrangePieces,
    };

    QvrPuzleControl() = default;
    explicit QvrPuzleControl(QObject* control) : m_control(control) {}

    QObject* Object() const { return m_control.Object(); }
    // Lets callers test for a control before using it, as PlaySaveDue and KeepProgress do. Being
    // explicit, it cannot slip into arithmetic or integer comparisons.
    explicit operator bool() const { return bool(m_control); }

    // The puzzle's pieces, its cut and its statistics.
    int32_t NumberOfPieces() const { return m_control.Long(lNumberOfPieces); }
    int32_t OriginalNumberOfPieces() const { return m_control.Long(lOriginalNumberOfPieces); }
    int32_t NumberOfPlayerSnicks() const { return m_control.Long(lNumberOfPlayerSnicks); }
    int32_t NumberOfComputerAssists() const { return m_control.Long(lNumberOfComputerAssists); }
    int32_t StartUpState() const { return m_control.Long(lStartUp); }
    // Cuts the puzzle of the current settings and scatters it.
    void StartUp() const { m_control.Set(lStartUp, 1); }
    // RestoreWithOptions saves before calling this, since the puzzle is afterwards read back from
    // that file.
    void ShutDown() const { m_control.Set(lShutDown, 1); }
    void RefreshWindow() const { m_control.Set(lRefreshWindow, 1); }
    // The hint: one piece joins its place.
    void AssembleOnePiece() const { m_control.Set(lAssembleOnePiece, 1); }
    void PlayJoinSound() const { m_control.Set(lPlayJoinSound, 1); }
    // The selected pieces packed round the pointer; the edge pieces, or the
    // face-down or face-up ones, selected and laid along the table's edge.
    void ArrangeSelected() const { m_control.Set(lArrangePieces, 1); }
    void GatherEdgePieces() const { m_control.Set(lArrangePieces, 2); }
    void GatherFaceDownPieces() const { m_control.Set(lArrangePieces, 3); }
    void GatherFaceUpPieces() const { m_control.Set(lArrangePieces, 4); }

    // The pictures and the die.
    int32_t FrontAlbumIndex() const { return m_control.Long(lFrontAlbumIndex); }
    int32_t FrontPictureIndex() const { return m_control.Long(lFrontPictureIndex); }
    int32_t BackAlbumIndex() const { return m_control.Long(lBackAlbumIndex); }
    int32_t BackPictureIndex() const { return m_control.Long(lBackPictureIndex); }
    int32_t DieAlbumIndex() const { return m_control.Long(lDieAlbumIndex); }
    int32_t DiePictureIndex() const { return m_control.Long(lDiePictureIndex); }
    // Together with the die's album and picture this identifies the cut: a replay reads all three
    // before the shutdown and writes them back, so that the same die cuts the same way.
    int32_t DieRotate() const { return m_control.Long(lDieRotate); }
    void SetFrontAlbumIndex(int32_t album) const { m_control.Set(lFrontAlbumIndex, album); }
    void SetFrontPictureIndex(int32_t picture) const { m_control.Set(lFrontPictureIndex, picture); }
    void SetBackAlbumIndex(int32_t album) const { m_control.Set(lBackAlbumIndex, album); }
    void SetBackPictureIndex(int32_t picture) const { m_control.Set(lBackPictureIndex, picture); }
    void SetDieAlbumIndex(int32_t album) const { m_control.Set(lDieAlbumIndex, album); }
    void SetDiePictureIndex(int32_t picture) const { m_control.Set(lDiePictureIndex, picture); }
    void SetDieRotate(int32_t rotation) const { m_control.Set(lDieRotate, rotation); }

    // Plain sides: 5-5-5 colours drawn instead of the pictures (0 = the picture).
    int32_t FrontColor() const { return m_control.Long(lFrontColor); }
    int32_t BackColor() const { return m_control.Long(lBackColor); }
    void SetFrontColor(int32_t colour555) const { m_control.Set(lFrontColor, colour555); }
    void SetBackColor(int32_t colour555) const { m_control.Set(lBackColor, colour555); }

    // The table.
    int32_t TableX() const { return m_control.Long(lTableX); }
    int32_t TableY() const { return m_control.Long(lTableY); }
    int32_t TableColor() const { return m_control.Long(lTableColor); }
    // Needed before the cut, because the pieces are scattered on a table of this size. CutPuzzle
    // and CutOwnPuzzle raise it again for own puzzles, after SetupPuzzleField has written the
    // usual size.
    void SetTableX(int32_t width) const { m_control.Set(lTableX, width); }
    void SetTableY(int32_t height) const { m_control.Set(lTableY, height); }
    // Expects 5 bits a channel, not the 24-bit colour of the settings, so convert with RGBto555
    // first. The colour read back can differ slightly from the one chosen, as the low bits are
    // lost.
    void SetTableColor(int32_t colour555) const { m_control.Set(lTableColor, colour555); }
    void SetTableAlbumIndex(int32_t album) const { m_control.Set(lTableAlbumIndex, album); }
    void SetTablePictureIndex(int32_t picture) const { m_control.Set(lTablePictureIndex, picture); }

    // The puzzle's features and the sound.
    void SetShowBoxTop(int32_t value) const { m_control.Set(lShowBoxTop, value); }
    void SetNoGrayEdge(int32_t value) const { m_control.Set(lNoGrayEdge, value); }
    void SetScatterRightSideUp(int32_t value) const { m_control.Set(lScatterRightSideUp, value); }
    void SetSoundOn(int32_t value) const { m_control.Set(lSoundOn, value); }
    // A cut of more pieces than this is poured with no piece over another,
    // on a table grown as far as that needs (TableX, TableY then tell its
    // size); 0 keeps the design's scatter.
    void SetPourApartAbove(int32_t pieces) const { m_control.Set(lPourApartAbove, pieces); }

    // The picture library the album control has opened.
    void SetSuperHandle(int32_t handle) const { m_control.Set(lSuperHandle, handle); }
    // UseBundledLibrary writes 0 here and to the super handle before it clears the library name,
    // and passes the album control's handles only afterwards.
    void SetMcoHandle(int32_t handle) const { m_control.Set(lMcoHandle, handle); }
    void SetPaletteHandle(int32_t handle) const { m_control.Set(lPaletteHandle, handle); }
    // The library the control opens itself and builds from at once; the
    // save file names it.
    QString McoName() const { return m_control.String(sMcoName); }
    // Because a name builds the puzzle at once, CutOwnPuzzle sets colours, table size and pour
    // limit beforehand and does not call StartUp. It then passes the album control's handle, as
    // the library opened here closes with its puzzle.
    void SetMcoName(const QString& file) const { m_control.Set(sMcoName, file); }

    // Saving writes the file at once and answers in SaveRc; restoring reads
    // it and answers in RestoreRc.
    void SetSaveFileName(const QString& file) const { m_control.Set(sSaveFileName, file); }
    // The library must be in place first: LoadPuzzle hands over the handles of the own or bundled
    // library before it writes this name, then checks RestoreRc at once. After growing the table
    // it saves and restores the same file again.
    void SetRestoreFileName(const QString& file) const { m_control.Set(sRestoreFileName, file); }
    int32_t RestoreRc() const { return m_control.Long(lRestoreRc); }
    int32_t SaveRc() const { return m_control.Long(lSaveRc); }

    // The events, connected to slots of receiver by their signatures.
    void OnLookingAtCompletedSide(const QObject* receiver, const char* slot) const
    {
        m_control.OnEvent(LookingAtCompletedSide, receiver, slot);
    }
    void OnCutAnotherPiece(const QObject* receiver, const char* slot) const
    {
        m_control.OnEvent(CutAnotherPiece, receiver, slot);
    }
    void OnDisplayChanged(const QObject* receiver, const char* slot) const
    {
        m_control.OnEvent(DisplayChanged, receiver, slot);
    }

private:
    ControlRef m_control;
};

} // namespace qm::game
