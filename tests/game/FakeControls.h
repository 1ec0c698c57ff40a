// Stand-ins for the controls the game talks to, with the same property
// names, methods and events, for testing the game's windows on their own:
// - FakePuzzle keeps a pile of N pieces: lStartUp cuts N pieces with
//   progress reports, lAssembleOnePiece joins one, the save file is a small
//   text file of its state, and the last join fires the completion;
// - FakeAlbum answers album and picture counts, sizes and descriptions,
//   records every drawing and draws a flat colour per picture into the
//   window it is given, and writes a stub bitmap for AlbumPictureToBmp;
// - FakePictureWindowControl (with its window FakePictureWindow) fires
//   Paint on every paint.
#pragma once
#include "FakeControlObjects.h"
#include "platform/qt/SurfaceWidget.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace qm::game::fakes {

// The application every widget needs, made before a fixture's members.
struct WithApplication {
    WithApplication();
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

} // namespace qm::game::fakes
