// The cross-process window port: what stands in for window handles that one
// program hands to another (the splash window's handle on the game's command
// line, the game's main window that a second launcher brings forward).
//
// A program publishes a top-level window under a 32-bit handle. The handle
// carries the publishing program's id in its upper 22 bits and a slot number
// in its lower 10, so every live window has its own handle and the windows
// of one program can be found from the program's id alone. Each published
// window listens on a local socket named "w-<handle in 8 hex digits>" in the
// user's private runtime folder (RuntimeFolder.h); another program of the same
// user connects to it to post a message, ask for the window's class name and
// title, or show, raise and activate it.
//
// Trust: the folder is private to the user, the sockets are created with user
// access only, and both ends check the peer's user id. A socket whose program
// died (connection refused) is stale: it is removed and answers nothing.
//
// Requests travel as one line of compact JSON; posts get no answer, queries
// one line back. Requests for a window of this very process are served
// directly, without a socket, so a program may post to itself.
//
// A window serves at most kMaxConnections clients at once and drops one that
// has been idle for kIdleMs, so idle clients cannot use up the program's file
// handles; should it stop listening or lose its socket file all the same, it
// listens anew within kWatchMs.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QJsonObject;
class QLocalServer;
class QLocalSocket;
class QWidget;

namespace qm {

struct WindowInfo {
    uint32_t handle = 0;
    int64_t programId = 0;
    QString className;
    QString title;
    bool iconic = false; // minimised
};

// One published window. A child of its widget: it is withdrawn (socket closed
// and removed) when the widget is destroyed or when it is deleted itself.
class PortWindow : public QObject {
    Q_OBJECT
public:
    ~PortWindow() override;

    uint32_t Handle() const { return handle_; }
    QString ClassName() const { return className_; }
    WindowInfo Info() const;

    // The window's side of the operations a client asks for.
    void ShowNoActivate();
    void BringToTop();
    void SetForeground();

signals:
    // A message posted to the window; delivered from the event loop, never
    // inside the poster's call.
    void messagePosted(uint32_t message, int32_t wParam, int32_t lParam);
    // "restore", "raise" or "activate", after the window has done it.
    void showRequested(const QString& operation);
    // Files another program hands over to be opened here (absolute names),
    // after the window has been brought to the foreground.
    void filesHandedOver(const QStringList& files);

private:
    friend class WindowPort;
    PortWindow(QWidget* window, QString className, uint32_t handle);
    bool Listen(const QString& path);
    bool Listening() const;
    void ListenAgainIfLost();
    void AcceptConnections();
    void Serve(QLocalSocket* socket);
    void ReadRequest(QLocalSocket* socket);
    QByteArray Answer(const QByteArray& request);
    // True when the request named files to open and the window took them.
    bool HandOver(const QJsonObject& request);

    QPointer<QWidget> window_;
    QString className_;
    uint32_t handle_ = 0;
    QString path_;
    QLocalServer* server_ = nullptr;
    int connections_ = 0;
};

class WindowPort {
public:
    static constexpr int kSlotBits = 10;
    static constexpr int kMaxConnections = 32;
    static constexpr int kIdleMs = 3000;
    static constexpr int kWatchMs = 1000;
    // The most files one hand-over carries.
    static constexpr int kMaxHandedFiles = 2;

    // Publishes a top-level window under a new handle with the given class
    // name. Null when the port cannot be used (no private folder, too many
    // windows in this program).
    static PortWindow* Publish(QWidget* window, const QString& className);

    // This program's id as the port knows it (the process id).
    static int64_t CurrentProgramId();
    static int64_t ProgramOf(uint32_t handle) { return handle >> kSlotBits; }

    // Posts a message; true when the window exists and the message was handed
    // over. Does not wait for the window to act on it.
    static bool PostMessage(uint32_t handle, uint32_t message, int32_t wParam, int32_t lParam);

    static std::optional<WindowInfo> QueryWindow(uint32_t handle);
    // The published windows of one program, in handle order.
    static std::vector<WindowInfo> WindowsOfProgram(int64_t programId);

    // Shows a minimised window in its normal size without activating it.
    static bool ShowWindowNoActivate(uint32_t handle);
    static bool BringWindowToTop(uint32_t handle);
    static bool SetForegroundWindow(uint32_t handle);
    // Brings the window to the foreground and hands it files to open (at
    // most kMaxHandedFiles absolute names); true once the window has taken
    // them.
    static bool HandOverFiles(uint32_t handle, const QStringList& files);

    // The socket path of a handle, empty when there is no private folder.
    static QString SocketPath(uint32_t handle);

private:
    static std::optional<QByteArray> Exchange(uint32_t handle, const QByteArray& request, bool wantAnswer);
    static bool Operate(uint32_t handle, const char* operation);
    // Sends a request and tells whether the window answered it with "ok".
    static bool Request(uint32_t handle, const QJsonObject& request);
};

} // namespace qm
