// The control objects of the stand-ins (tests/game/FakeControls.h): the
// puzzle and the album control, with Qt Core alone, so that the session's
// tests run them without any window.
#pragma once
#include <QColor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace qm::game::fakes {

class FakePuzzle : public QObject {
    Q_OBJECT
    Q_PROPERTY(int lNoGrayEdge MEMBER lNoGrayEdge)
    Q_PROPERTY(int lScatterRightSideUp MEMBER lScatterRightSideUp)
    Q_PROPERTY(int lTableX MEMBER lTableX)
    Q_PROPERTY(int lTableY MEMBER lTableY)
    Q_PROPERTY(int lSoundOn MEMBER lSoundOn)
    Q_PROPERTY(int lNumberOfPieces READ pieces WRITE ignore)
    Q_PROPERTY(int lAssembleOnePiece READ zero WRITE assembleOnePiece)
    Q_PROPERTY(int lTableColor MEMBER lTableColor)
    Q_PROPERTY(int lDieRotate MEMBER lDieRotate)
    Q_PROPERTY(int lShowBoxTop MEMBER lShowBoxTop)
    Q_PROPERTY(QString sSaveFileName READ unreadable WRITE save)
    Q_PROPERTY(QString sRestoreFileName READ unreadable WRITE restore)
    Q_PROPERTY(int lRefreshWindow READ zero WRITE refresh)
    Q_PROPERTY(int lSaveRc MEMBER lSaveRc)
    Q_PROPERTY(int lRestoreRc MEMBER lRestoreRc)
    Q_PROPERTY(int lFrontPictureIndex MEMBER lFrontPictureIndex)
    Q_PROPERTY(int lFrontAlbumIndex MEMBER lFrontAlbumIndex)
    Q_PROPERTY(int lBackPictureIndex MEMBER lBackPictureIndex)
    Q_PROPERTY(int lBackAlbumIndex MEMBER lBackAlbumIndex)
    Q_PROPERTY(int lTablePictureIndex MEMBER lTablePictureIndex)
    Q_PROPERTY(int lTableAlbumIndex MEMBER lTableAlbumIndex)
    Q_PROPERTY(int lDiePictureIndex MEMBER lDiePictureIndex)
    Q_PROPERTY(int lDieAlbumIndex MEMBER lDieAlbumIndex)
    Q_PROPERTY(int lSuperHandle MEMBER lSuperHandle)
    Q_PROPERTY(int lMcoHandle MEMBER lMcoHandle)
    Q_PROPERTY(int lStartUp READ startingUp WRITE startUp)
    Q_PROPERTY(int lShutDown READ zero WRITE shutDown)
    Q_PROPERTY(int lPaletteHandle MEMBER lPaletteHandle)
    Q_PROPERTY(int lOriginalNumberOfPieces MEMBER lOriginalNumberOfPieces)
    Q_PROPERTY(int lNumberOfPlayerSnicks MEMBER lNumberOfPlayerSnicks)
    Q_PROPERTY(int lNumberOfComputerSnicks MEMBER lNumberOfComputerSnicks)
    Q_PROPERTY(int lNumberOfComputerAssists MEMBER lNumberOfComputerAssists)
    Q_PROPERTY(int lPlayJoinSound READ zero WRITE playJoinSound)
    Q_PROPERTY(QString sMcoName MEMBER sMcoName)
    Q_PROPERTY(int lFrontColor MEMBER lFrontColor)
    Q_PROPERTY(int lBackColor MEMBER lBackColor)
    Q_PROPERTY(int lPourApartAbove MEMBER lPourApartAbove)
    Q_PROPERTY(int lArrangePieces READ zero WRITE arrangePieces)

public:
    QString sMcoName;
    int lFrontColor = 0, lBackColor = 0;
    int lNoGrayEdge = 0, lScatterRightSideUp = 0, lTableX = 1024, lTableY = 768, lSoundOn = 1;
    int lTableColor = 0, lDieRotate = 0, lShowBoxTop = 5, lSaveRc = -1, lRestoreRc = -1;
    int lFrontPictureIndex = 2, lFrontAlbumIndex = 0, lBackPictureIndex = 3, lBackAlbumIndex = 0;
    int lTablePictureIndex = 1, lTableAlbumIndex = 0, lDiePictureIndex = 0, lDieAlbumIndex = 0;
    int lSuperHandle = 0, lMcoHandle = 0, lPaletteHandle = 0;
    int lOriginalNumberOfPieces = 0, lNumberOfPlayerSnicks = 0, lNumberOfComputerSnicks = 0;
    int lNumberOfComputerAssists = 0;
    int lPourApartAbove = 0;

    int piecesToCut = 6; // pieces of the next start-up
    int count = 0;       // pieces (groups) on the table
    bool inStartUp = false;
    int startUps = 0;
    int restores = 0;
    int assembles = 0;
    int joinSounds = 0;       // lPlayJoinSound set
    QList<int> arranged;      // lArrangePieces set, in order
    QStringList saves;        // files saved to, in order
    QStringList restoredFrom; // files restored from, in order
    bool allFaceUp = false;   // the last restore turned every piece face up
    // Runs in the middle of every start-up (after the first progress report)
    // and of every assisted step: what a handler of the host could do there.
    std::function<void()> duringStartUp;
    std::function<void()> duringAssemble;

    int pieces() const { return count; }
    int zero() const { return 0; }
    int startingUp() const { return inStartUp ? 1 : 0; }
    QString unreadable() const { return QStringLiteral("you can't read this property"); }
    void ignore(int) {}
    void refresh(int) {}
    void playJoinSound(int) { ++joinSounds; }
    void arrangePieces(int action) { arranged.append(action); }
    void shutDown(int) { count = 0; }
    void startUp(int);
    void assembleOnePiece(int);
    void save(const QString& file);
    void restore(const QString& file);

signals:
    void Terminate();
    void LookingAtCompletedSide(bool TopSide);
    void CutAnotherPiece(double PercentDone);
    void DisplayChanged(int nID, int lParam);
    void PuzzleIdle(QString CommandString);
};

class FakeAlbum : public QObject {
    Q_OBJECT
    Q_PROPERTY(int lSuperHandle READ superHandle WRITE ignore)
    Q_PROPERTY(int lMcoHandle READ mcoHandle WRITE ignore)
    Q_PROPERTY(QString sMcoName MEMBER sMcoName)
    Q_PROPERTY(int lAlbumIndex MEMBER lAlbumIndex)
    Q_PROPERTY(QString sAlbumDescription READ albumDescription WRITE ignoreText)
    Q_PROPERTY(int lPictureIndex MEMBER lPictureIndex)
    Q_PROPERTY(QString sPictureDescription READ pictureDescription WRITE ignoreText)
    Q_PROPERTY(int lPictureXsize READ pictureXsize WRITE ignore)
    Q_PROPERTY(int lPictureYsize READ pictureYsize WRITE ignore)
    Q_PROPERTY(int lNumberOfPictures READ numberOfPictures WRITE ignore)
    Q_PROPERTY(int lPaletteHandle MEMBER lPaletteHandle)
    Q_PROPERTY(int lGetBitmapType MEMBER lGetBitmapType)
    Q_PROPERTY(int lFetchPictureCacheSize MEMBER lFetchPictureCacheSize)

public:
    FakeAlbum();

    QString sMcoName = QStringLiteral("No MCO name supplied");
    int lAlbumIndex = 0, lPictureIndex = 0, lPaletteHandle = 77, lGetBitmapType = 2, lFetchPictureCacheSize = 0;
    // Pictures per album: 14 in album 2 (the random puzzles), 4 in each die
    // album 20 to 39, 10 in every other album up to 47.
    std::map<int, int> counts;
    // The size of every picture of an album; an album not listed answers -1
    // and is not drawn.
    std::map<int, QSize> sizes;
    // The description of picture %1 of every album: five fields separated by
    // "`~", as the box-top albums hold them.
    QString descriptionFormat = QStringLiteral("Title %1`~Place %1`~Maker %1`~Year %1`~Note %1");
    // The answer of AlbumPictureToBmp.
    int bmpResult = 0;

    struct Drawn {
        int album, picture, window;
    };
    std::vector<Drawn> drawn;
    struct BmpWrite {
        int album;
        int picture;
        QString file;
    };
    std::vector<BmpWrite> written;

    // The flat colour picture p of any album is drawn in.
    static QColor PictureColour(int picture);

    int superHandle() const { return 11; }
    int mcoHandle() const { return sMcoName.endsWith(QLatin1String(".MCO")) ? 12 : 0; }
    QString albumDescription() const { return lAlbumIndex == 0 ? QStringLiteral("  Test Quilts  ") : QString(); }
    QString pictureDescription() const { return descriptionFormat.arg(lPictureIndex); }
    int pictureXsize() const;
    int pictureYsize() const;
    int numberOfPictures() const;
    void ignore(int) {}
    void ignoreText(const QString&) {}

    Q_INVOKABLE void AlbumPictureToHwnd(int Album, int Picture, int Hwnd);
    Q_INVOKABLE int AlbumPictureToBmp(int Album, int Picture, QString OutputBmpFileName);

signals:
    void PermReadError(QString MessageText);
};

} // namespace qm::game::fakes
