// The window services of a control, given by a QWidget: what the control
// object asks of its in-place window (see platform/ControlSite.h). The
// window that owns the site passes timer ticks and display changes on to
// its control through the two call-backs.
#pragma once
#include "platform/ControlSite.h"
#include "platform/ViewScale.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QScreen;
class QTimer;

namespace qm {

class QtControlSite final : public QObject, public ControlSite {
    Q_OBJECT
public:
    explicit QtControlSite(QWidget& window);
    ~QtControlSite() override;

    // Runs when window timer id fires.
    std::function<void(uint32_t id)> onTimer;
    // Runs when the screen's depth or size changes: the depth in bits per
    // pixel and the size packed as width + 65536 * height.
    std::function<void(int32_t bitsPerPixel, int32_t packedSize)> onDisplayChange;

    bool HasWindow() const override;
    void Refresh(const Rect* rect) override;
    Rect VisibleRect() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetCursor(CursorRole role) override;
    void SetTimer(uint32_t id, uint32_t milliseconds) override;
    void KillTimer(uint32_t id) override;
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void PlayWaveResource(int32_t id, uint32_t flags) override;
    void DispatchPendingMessages() override;
    void RequestSize(int32_t width, int32_t height) override;
    void RealizePalette(const Palette* palette) override;
    void SetModified() override;

    // True while Refresh repaints the window: a paint the control asked for,
    // as against one the system sends when the window is shown, resized or
    // uncovered.
    bool IsRefreshing() const { return m_refreshDepth > 0; }

    // The scale the window shows its control at. Refresh, VisibleRect and
    // RequestSize take and give the control's own pixels and map them to the
    // window's; a new scale gives the window the size the control last asked
    // for at that scale.
    ViewScale Scale() const { return m_scale; }
    void SetScale(ViewScale scale);
    // The size the control last asked for, in its own pixels (0 x 0 before).
    QSize RequestedSize() const { return m_requested; }

    // The ids of the running timers, for the window's tests.
    std::vector<uint32_t> RunningTimers() const;

    // Reports the screen's current depth and size as a display change.
    void ReportDisplayChange(const QScreen& screen);

private:
    void WatchScreen(QScreen* screen);
    int32_t ViewLength(int32_t shown, int32_t requested) const;

    QPointer<QWidget> m_window;
    std::map<uint32_t, std::unique_ptr<QTimer>> m_timers;
    QMetaObject::Connection m_screenConnection;
    int m_refreshDepth = 0;
    ViewScale m_scale;
    QSize m_requested;
};

// The packed size of a display change: width + 65536 * height.
int32_t PackedDisplaySize(int32_t width, int32_t height);

} // namespace qm
