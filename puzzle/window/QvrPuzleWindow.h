// The window of the puzzle table: turns Qt's events into the puzzle control's
// window messages and gives the control its window services (a
// QtControlSite). The control paints the window from its scene through the
// window's own device context; everything else it decides itself.
//
// The control may die before its window or after it: the window follows it
// through a QPointer and leaves its site when it goes first.
//
// The window can show the table scaled (zoom, a whole percentage). The
// control keeps working in its own pixels: the window maps mouse positions
// to them, its site maps the control's repaints, view size and size
// requests (QtControlSite::Scale), and its device context draws each window
// pixel from the scene pixel it shows. At 100 % every mapping is the
// identity. Ctrl+wheel zooms by steps round the pointer; a host changes the
// zoom through the property zoomPercent and the slots below.
//
// While a piece is in hand the wheel (without Ctrl) turns it; the keys Q
// and E turn the piece in hand or under the pointer counter-clockwise and
// clockwise (kTurnLeftKey, kTurnRightKey).
#pragma once
#include "platform/qt/QtControlSite.h"
#include "puzzle/PuzzleControl.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

namespace qm::puzzle {

class QvrPuzleWindow final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int zoomPercent READ ZoomPercent WRITE SetZoomPercent NOTIFY zoomPercentChanged)
public:
    QvrPuzleWindow(CQvrPuzleCtrl& control, QWidget* parent = nullptr);
    ~QvrPuzleWindow() override;

    CQvrPuzleCtrl* Control() const { return m_control; }
    QtControlSite& Site() { return m_site; }

    // The zoom steps of zoomIn, zoomOut and the wheel, in percent.
    // The keys that turn a piece counter-clockwise and clockwise.
    static constexpr int kTurnLeftKey = Qt::Key_Q;
    static constexpr int kTurnRightKey = Qt::Key_E;

    static constexpr std::array<int, 11> kZoomSteps { 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400 };

    int ZoomPercent() const { return m_site.Scale().Percent(); }
    // Zooms round the middle of the part of the window its parent shows.
    void SetZoomPercent(int percent);
    // Zooms keeping the table point under the window point anchor in place.
    void ZoomAround(int percent, QPoint anchor);
    // The largest zoom at which the whole table fits the parent.
    int FitPercent() const;
    // The largest zoom step, at most actual size, at which a picture of that
    // many table pixels fits a room of that many window pixels; the smallest
    // step when none does.
    static int PictureStep(QSize picture, QSize room);

public slots:
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    void zoomToFit();
    // Shows the whole picture's area (where the finished puzzle lies) at
    // PictureStep in the part of the window its parent shows, centred:
    // where a new puzzle starts.
    void zoomToPicture();

signals:
    void zoomPercentChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The control's pixel under a mouse event.
    Point ControlPoint(const QMouseEvent& event) const;
    QPoint ShownCentre() const;
    // The next zoom step in or out from percent (percent itself at the end).
    static int NextStep(int percent, bool in);
    // The wheel without Ctrl: turns the piece in hand; false without one.
    bool TurnWheel(QWheelEvent& event);
    // Q and E on the piece under the pointer; false for other keys.
    bool TurnKeyPressed(const QKeyEvent& event);

    QPointer<CQvrPuzleCtrl> m_control;
    QtControlSite m_site { *this };
    int m_wheelDelta = 0;            // eighths of a degree not yet turned into a step
    int m_turnDelta = 0;             // the same for turning the piece in hand
    std::optional<QPoint> m_pointer; // where the pointer is over the window, for the turn keys
};

} // namespace qm::puzzle
