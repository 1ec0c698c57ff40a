// The window of the puzzle table: turns Qt's events into the puzzle control's
// window messages and gives the control its window services (a
// QtControlSite). The control paints the window from its scene through the
// window's own device context; everything else it decides itself.
//
// The control may die before its window or after it: the window follows it
// through a QPointer and leaves its site when it goes first.
#pragma once
#include "platform/qt/QtControlSite.h"
#include "puzzle/PuzzleControl.h"

#include <QPointer>
#include <QWidget>

namespace qm::puzzle {

class QvrPuzleWindow final : public QWidget {
    Q_OBJECT
public:
    QvrPuzleWindow(CQvrPuzleCtrl& control, QWidget* parent = nullptr);
    ~QvrPuzleWindow() override;

    CQvrPuzleCtrl* Control() const { return m_control; }
    QtControlSite& Site() { return m_site; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    QPointer<CQvrPuzleCtrl> m_control;
    QtControlSite m_site { *this };
};

} // namespace qm::puzzle
