#include "picwin/window/MsyWnWindow.h"
#include "picwin/MsyWnCtrl.h"
#include "platform/qt/QtInput.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qm::picwin {

MsyWnWindow::MsyWnWindow(CMsyWnCtrl& control, QWidget* parent) : SurfaceWidget(parent), m_control(&control)
{
    // Movement is reported with no button held as well.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    control.SetWindowHandle(Handle());
}

MsyWnWindow::~MsyWnWindow()
{
    if (m_control)
        m_control->SetWindowHandle(0);
}

void MsyWnWindow::PaintSurface(const QRect&)
{
    if (m_control)
        m_control->OnDraw();
}

void MsyWnWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonDown(*m_control, *event);
}

void MsyWnWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonUp(*m_control, *event);
}

// Qt delivers a double click as press, release, double click, release: the
// double click stands where the second press would be, as a Win32
// double-click message does, so it is not also a press.
void MsyWnWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_control)
        return;
    if (event->button() == Qt::LeftButton)
        m_control->OnLButtonDblClk(MouseKeyFlagsOf(*event), PointOf(*event));
    else if (event->button() == Qt::RightButton)
        m_control->OnRButtonDblClk(MouseKeyFlagsOf(*event), PointOf(*event));
}

void MsyWnWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_control)
        m_control->OnMouseMove(MouseKeyFlagsOf(*event), PointOf(*event));
}

void MsyWnWindow::keyPressEvent(QKeyEvent* event)
{
    if (!m_control)
        return;
    if (const int16_t code = VirtualKeyOf(event->key()))
        m_control->OnKeyDown(code, KeyShiftOf(event->modifiers()));
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() < 256)
        m_control->OnChar(int16_t(text[0].unicode()));
}

void MsyWnWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (!m_control || event->isAutoRepeat())
        return;
    if (const int16_t code = VirtualKeyOf(event->key()))
        m_control->OnKeyUp(code, KeyShiftOf(event->modifiers()));
}

} // namespace qm::picwin
