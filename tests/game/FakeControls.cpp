/*
 * Connects real widgets to the control signals: a paint or a mouse press on the window is sent on
 * by its control object, which tests can listen to.
 */
#include "FakeControls.h"

#include "QtTestApp.h"
#include "platform/HandleTable.h"
#include "platform/WindowSurface.h"

#include <QFile>
#include <QMouseEvent>
#include <QTextStream>

namespace qm::game::fakes {

WithApplication::WithApplication() { qm::test::TestApp(); }

FakePictureWindow::FakePictureWindow(FakePictureWindowControl& control, QWidget* parent)
    : SurfaceWidget(parent), m_control(control)
{
    // A QPointer, so hWnd falls back to 0 once the window is destroyed.
    m_control.window = this;
}

void FakePictureWindow::PaintSurface(const QRect&) { emit m_control.Paint(); }

void FakePictureWindow::mousePressEvent(QMouseEvent* event)
{
    emit m_control.MouseDown(1, 0, event->position().toPoint().x(), event->position().toPoint().y());
}

QColor MiddleColour(const SurfaceWidget& window)
{
    const QImage& image = window.Backing();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace qm::game::fakes
