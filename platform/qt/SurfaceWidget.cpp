#include "platform/qt/SurfaceWidget.h"
#include "platform/HandleTable.h"
#include "platform/qt/QtDeviceContext.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace qm {

// The device context handed out by GetDC: a painter on the backing image
// for as long as the caller holds it.
class SurfaceWidget::SurfaceDC final : public WindowDC {
public:
    explicit SurfaceDC(SurfaceWidget& window)
        : m_window(window), m_painter(&window.m_backing), m_dc(m_painter, window.m_backing.rect())
    {
    }
    ~SurfaceDC() override
    {
        m_painter.end();
        m_window.Released(m_dc.Drawn());
    }
    bool DrawDib(const DibTransfer& transfer) override { return m_dc.DrawDib(transfer); }
    void FillRect(const Rect& rect, SystemColour colour) override { m_dc.FillRect(rect, colour); }

private:
    SurfaceWidget& m_window;
    QPainter m_painter;
    QtDeviceContext m_dc;
};

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent)
{
    // The paint covers every pixel from the image: Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_handle = handles::Register(handles::HandleKind::Window, static_cast<WindowSurface*>(this));
}

SurfaceWidget::~SurfaceWidget() { handles::Unregister(handles::HandleKind::Window, static_cast<WindowSurface*>(this)); }

std::unique_ptr<WindowDC> SurfaceWidget::GetDC()
{
    if (m_backing.isNull())
        ResizeBacking(size());
    return std::make_unique<SurfaceDC>(*this);
}

void SurfaceWidget::Released(const QRect& drawn)
{
    if (m_painting || drawn.isEmpty())
        return;
    if (m_backing.size() == size())
        update(drawn);
    else
        update(); // a scaled backing: the drawn area lands elsewhere in the window
}

void SurfaceWidget::SetBackingSize(QSize size)
{
    m_fixedBacking = size;
    ResizeBacking(size.isEmpty() ? this->size() : size);
    update();
}

void SurfaceWidget::PaintSurface(const QRect&) {}

void SurfaceWidget::paintEvent(QPaintEvent* event)
{
    m_painting = true;
    PaintSurface(event->rect());
    m_painting = false;
    QPainter painter(this);
    if (m_backing.size() == size()) {
        painter.drawImage(event->rect(), m_backing, event->rect());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_backing);
}

void SurfaceWidget::resizeEvent(QResizeEvent* event)
{
    if (m_fixedBacking.isEmpty())
        ResizeBacking(event->size());
}

void SurfaceWidget::ResizeBacking(QSize size)
{
    // Keep what was drawn; the new area shows the window colour until
    // someone draws there.
    size = size.expandedTo(QSize(1, 1));
    if (m_backing.size() == size)
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(palette().color(QPalette::Window));
    if (!m_backing.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_backing);
    }
    m_backing = std::move(grown);
}

} // namespace qm
