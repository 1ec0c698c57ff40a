/*
 * Carries out a control's window requests on a QWidget held through a QPointer, so once the widget
 * is gone they do nothing or give empty results. Drawing, visibility and size requests pass
 * through one scale between control and window pixels, and the size last requested is kept so that
 * a new scale can be applied to it. Timer ticks and changes of the primary screen go the other
 * way, through call-backs that are tested before each call because the owner may leave them unset.
 */
#include "platform/qt/QtControlSite.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtDisplayProbe.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtWavePlayer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

namespace qm {

namespace {

// Gives the window the size the control asked for, scaled.
void ResizeToScaled(QWidget* window, QSize requested, ViewScale scale)
{
    if (window)
        window->resize(scale.ToWindow(requested.width()), scale.ToWindow(requested.height()));
}

} // namespace

int32_t PackedDisplaySize(int32_t width, int32_t height)
{
    // The unsigned shift keeps a height of 32768 or more out of signed overflow. 1024 x 768 packs
    // to 768 * 65536 + 1024 = 50332672.
    return int32_t(uint32_t(width & 0xFFFF) | (uint32_t(height & 0xFFFF) << 16));
}

QtControlSite::QtControlSite(QWidget& window) : QObject(&window), m_window(&window)
{
    InstallQtDisplayProbe();
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* screen) {
        WatchScreen(screen);
        if (screen)
            ReportDisplayChange(*screen);
    });
    WatchScreen(QGuiApplication::primaryScreen());
}

QtControlSite::~QtControlSite() = default;

void QtControlSite::WatchScreen(QScreen* screen)
{
    // Drops the previous screen's connection first; otherwise a screen that is no longer primary
    // would go on reporting its changes.
    disconnect(m_screenConnection);
    if (screen)
        m_screenConnection =
            connect(screen, &QScreen::geometryChanged, this, [this, screen] { ReportDisplayChange(*screen); });
}

void QtControlSite::ReportDisplayChange(const QScreen& screen)
{
    if (onDisplayChange)
        onDisplayChange(screen.depth(), PackedDisplaySize(screen.size().width(), screen.size().height()));
}

bool QtControlSite::HasWindow() const { return !m_window.isNull(); }

void QtControlSite::Refresh(const Rect* rect)
{
    if (!m_window)
        return;
    ++m_refreshDepth;
    // The guard lowers the depth on every way out. A count rather than a flag keeps IsRefreshing
    // true in an outer repaint after a nested one ends.
    const auto done = qScopeGuard([this] { --m_refreshDepth; });
    if (rect) {
        const Rect shown = m_scale.ToWindow(*rect);
        m_window->repaint(QRect(shown.left, shown.top, shown.Width(), shown.Height()));
    } else {
        m_window->repaint();
    }
}

Rect QtControlSite::VisibleRect() const
{
    if (!m_window)
        return {};
    const QRect own = m_window->geometry();
    const QRect shown = m_window->parentWidget() ? own.intersected(m_window->parentWidget()->rect()) : own;
    // Scrolled wholly out of the parent, the window yields an empty rectangle at its own corner,
    // not at the origin.
    if (shown.isEmpty())
        return { own.left(), own.top(), own.left(), own.top() };
    return { shown.left(), shown.top(), shown.left() + ViewLength(shown.width(), m_requested.width()),
             shown.top() + ViewLength(shown.height(), m_requested.height()) };
}

// The control pixels that shown window pixels cover. A shrunk view skips
// some control pixels; one that shows every window pixel of the size the
// control asked for shows all of that size.
int32_t QtControlSite::ViewLength(int32_t shown, int32_t requested) const
{
    // Maps the last shown pixel and adds one, giving an exclusive end. If window pixel 49 maps to
    // control pixel 98, covered is 99; with 100 requested and all 50 window pixels shown, the
    // result is raised to 100.
    const int32_t covered = shown > 0 ? m_scale.ToControl(shown - 1) + 1 : 0;
    return shown >= m_scale.ToWindow(requested) ? std::max(covered, requested) : covered;
}

void QtControlSite::SetCapture()
{
    if (m_window)
        m_window->grabMouse();
}

void QtControlSite::ReleaseCapture()
{
    if (m_window && QWidget::mouseGrabber() == m_window)
        m_window->releaseMouse();
}

void QtControlSite::SetCursor(CursorRole role)
{
    if (m_window)
        m_window->setCursor(CursorForRole(role));
}

void QtControlSite::SetTimer(uint32_t id, uint32_t milliseconds)
{
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, [this, id] {
            if (onTimer)
                onTimer(id);
        });
    }
    // Starting a running timer again restarts its interval. The cap keeps the value from turning
    // negative as an int.
    timer->start(int(std::min<uint32_t>(milliseconds, INT32_MAX)));
}

void QtControlSite::KillTimer(uint32_t id)
{
    // Stops the timer but keeps the object, so a control may kill a timer from inside its own
    // tick; SetTimer reuses it.
    if (auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

std::vector<uint32_t> QtControlSite::RunningTimers() const
{
    std::vector<uint32_t> ids;
    for (const auto& [id, timer] : m_timers)
        if (timer->isActive())
            ids.push_back(id);
    return ids;
}

MessageAnswer QtControlSite::ShowMessage(const MessageRequest& request) { return ShowQtMessageBox(request); }

// The qm:: prefix selects the free function; without it the method would call itself.
void QtControlSite::PlayWaveResource(int32_t id, uint32_t flags) { qm::PlayWaveResource(id, flags); }

void QtControlSite::DispatchPendingMessages()
{
    // Handlers run inside this call, so the control can be re-entered before it returns.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtControlSite::RequestSize(int32_t width, int32_t height)
{
    m_requested = QSize(std::max(0, width), std::max(0, height));
    ResizeToScaled(m_window, m_requested, m_scale);
}

void QtControlSite::SetScale(ViewScale scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // Until a non-empty size has been requested, the window keeps the size it has.
    if (!m_requested.isEmpty())
        ResizeToScaled(m_window, m_requested, m_scale);
}

void QtControlSite::RealizePalette(const Palette*)
{
    // Qt draws on true-colour surfaces only: 8-bit pictures carry their
    // colour table, so there is no hardware palette to select.
}

void QtControlSite::SetModified()
{
    // The controls persist nothing but their version stamp; there is no
    // container state to mark.
}

} // namespace qm
