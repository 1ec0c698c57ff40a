// Stand-ins for the controls the game's secondary windows talk to, with the
// same property names, methods and events: an album control that draws a
// flat colour per picture into the window it is given and records every
// drawing, a puzzle control that counts its join sounds, and a picture
// window control (with its window) that fires Paint on every paint.
#pragma once
#include "platform/qt/SurfaceWidget.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace qm::game::wintest {

// The application every widget needs, made before a fixture's members.
struct WithApplication {
    WithApplication();
};

class FakeAlbumControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int lSuperHandle READ handle WRITE ignore)
    Q_PROPERTY(int lMcoHandle READ handle WRITE ignore)
    Q_PROPERTY(QString sMcoName MEMBER sMcoName)
    Q_PROPERTY(int lAlbumIndex MEMBER lAlbumIndex)
    Q_PROPERTY(QString sAlbumDescription READ albumDescription WRITE ignoreText)
    Q_PROPERTY(int lPictureIndex MEMBER lPictureIndex)
    Q_PROPERTY(QString sPictureDescription READ pictureDescription WRITE ignoreText)
    Q_PROPERTY(int lPictureXsize READ pictureXsize WRITE ignore)
    Q_PROPERTY(int lPictureYsize READ pictureYsize WRITE ignore)
    Q_PROPERTY(int lNumberOfPictures READ numberOfPictures WRITE ignore)
    Q_PROPERTY(int lPaletteHandle READ handle WRITE ignore)
    Q_PROPERTY(int lGetBitmapType MEMBER lGetBitmapType)
    Q_PROPERTY(int lFetchPictureCacheSize MEMBER lFetchPictureCacheSize)

public:
    QString sMcoName;
    int lGetBitmapType = 2;
    int lAlbumIndex = 0;
    int lPictureIndex = 0;
    int lFetchPictureCacheSize = 0;
    // Pictures per album, and the size of every picture of an album.
    std::map<int, int> counts;
    std::map<int, QSize> sizes;
    // The answer of AlbumPictureToBmp.
    int bmpResult = 0;

    struct Drawing {
        int album;
        int picture;
        int window;
    };
    std::vector<Drawing> drawn;
    struct BmpWrite {
        int album;
        int picture;
        QString file;
    };
    std::vector<BmpWrite> written;

    // The flat colour picture p of any album is drawn in.
    static QColor PictureColour(int picture);

    QString pictureDescription() const;
    QString albumDescription() const { return QStringLiteral("Test Quilts"); }
    int handle() const { return 1; }
    int pictureXsize() const;
    int pictureYsize() const;
    int numberOfPictures() const;
    void ignore(int) { }
    void ignoreText(const QString&) { }

    Q_INVOKABLE void AlbumPictureToHwnd(int Album, int Picture, int Hwnd);
    Q_INVOKABLE int AlbumPictureToBmp(int Album, int Picture, QString OutputBmpFileName);
};

class FakePuzzleControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int lPlayJoinSound READ zero WRITE playJoinSound)
public:
    int joinSounds = 0;
    int zero() const { return 0; }
    void playJoinSound(int) { ++joinSounds; }
};

class FakePictureWindowControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hWnd READ hWnd)
public:
    int hWnd() const { return window ? window->Handle() : 0; }
    QPointer<SurfaceWidget> window;

signals:
    void Paint();
    void MouseDown(short Button, short Shift, int X, int Y);
};

class FakePictureWindow : public SurfaceWidget {
    Q_OBJECT
public:
    FakePictureWindow(FakePictureWindowControl& control, QWidget* parent);

protected:
    void PaintSurface(const QRect& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    FakePictureWindowControl& m_control;
};

// The colour at the middle of a drawable window's backing image.
QColor MiddleColour(const SurfaceWidget& window);

} // namespace qm::game::wintest
