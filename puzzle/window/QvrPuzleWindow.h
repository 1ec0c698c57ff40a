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
#pragma once
#include "platform/qt/QtControlSite.h"
#include "puzzle/PuzzleControl.h"

#include <QPointer>
#include <QWidget>

#include <array>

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
    static constexpr std::array<int, 11> kZoomSteps { 25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400 };

    int ZoomPercent() const { return m_site.Scale().Percent(); }
    // Zooms round the middle of the part of the window its parent shows.
    void SetZoomPercent(int percent);
    // Zooms keeping the table point under the window point anchor in place.
    void ZoomAround(int percent, QPoint anchor);
    // The largest zoom at which the whole table fits the parent.
    int FitPercent() const;

public slots:
    void zoomIn();
    void zoomOut();
    void zoomToActualSize();
    void zoomToFit();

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
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The control's pixel under a mouse event.
    Point ControlPoint(const QMouseEvent& event) const;
    QPoint ShownCentre() const;
    // The next zoom step in or out from percent (percent itself at the end).
    static int NextStep(int percent, bool in);

    QPointer<CQvrPuzleCtrl> m_control;
    QtControlSite m_site { *this };
    int m_wheelDelta = 0; // eighths of a degree not yet turned into a step
};

} // namespace qm::puzzle
