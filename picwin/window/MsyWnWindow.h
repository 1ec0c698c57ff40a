// The window of a picture window control: a drawable surface whose every
// paint fires the control's Paint, so that the host draws into it through
// its handle, and whose mouse and key input goes to the control's handlers.
#pragma once
#include "platform/qt/SurfaceWidget.h"

#include <QPointer>

namespace qm::picwin {

class CMsyWnCtrl;

class MsyWnWindow final : public SurfaceWidget {
    Q_OBJECT
public:
    MsyWnWindow(CMsyWnCtrl& control, QWidget* parent = nullptr);
    ~MsyWnWindow() override;

protected:
    void PaintSurface(const QRect& dirty) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QPointer<CMsyWnCtrl> m_control;
};

} // namespace qm::picwin
