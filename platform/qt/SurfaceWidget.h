// A window that other code draws into through its handle (see
// platform/WindowSurface.h). It keeps a backing image of its client area:
// drawing through GetDC goes to the image and then updates the window, and
// the window's paint shows the image. Nothing is erased before a paint.
//
// Subclasses that tell their host to draw when they are painted (the picture
// window fires Paint) do it in PaintSurface; drawing that happens during the
// paint lands in the image that the same paint then shows, and schedules no
// further paint, so paint and host never chase each other.
#pragma once
#include "platform/Export.h"
#include "platform/WindowSurface.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace qm {

class QM_EXPORT SurfaceWidget : public QWidget, public WindowSurface {
    Q_OBJECT
public:
    explicit SurfaceWidget(QWidget* parent = nullptr);
    ~SurfaceWidget() override;

    // The window's handle: a token of the process-wide handle table.
    int32_t Handle() const { return m_handle; }

    // The context draws into the backing image; do not resize the window
    // while holding it.
    std::unique_ptr<WindowDC> GetDC() override;
    const QImage& Backing() const { return m_backing; }

    // Holds the backing image at a fixed size, whatever the window's size:
    // what is drawn into it is shown scaled to the window, so a window
    // smaller than the pictures drawn into it still shows them whole. An
    // empty size lets the backing follow the window again.
    void SetBackingSize(QSize size);

protected:
    // Called at the start of every paint with the area to paint.
    virtual void PaintSurface(const QRect& dirty);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class SurfaceDC;
    void Released(const QRect& drawn);
    void ResizeBacking(QSize size);

    QImage m_backing;
    QSize m_fixedBacking;
    int32_t m_handle = 0;
    bool m_painting = false;
};

} // namespace qm
