/*
 * Lets programs of one user find and operate each other's windows by a 32-bit handle. Publish
 * gives a window a handle made of the process id and a slot number, opens a local socket named
 * after it and enters it in LocalWindows. Calls such as PostMessage and QueryWindow look in that
 * map first and act directly; for another program's window they send one line of JSON over the
 * socket, which PortWindow::Answer carries out. Answers come back on the same connection, except
 * for posted messages, which get none. Both ends check that the peer runs as the same user.
 */
#include "platform/port/WindowPort.h"
#include "platform/port/RuntimeFolder.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// Bounds each wait for the other side, not a whole exchange: connecting, writing and reading each
// get their own 2000 ms.
constexpr int kTimeoutMs = 2000;
// A request or an answer is one line, long enough for two file names of the
// longest the system allows; anything longer is not ours.
constexpr qint64 kMaxLine = 16384;
constexpr uint32_t kSlotCount = 1u << WindowPort::kSlotBits;
// A handle is the process id above the slot bits. If kSlotBits were 8, slots would end at 255 and
// ids would have to stay below 2^24 = 16777216 to fit in 32 bits.
constexpr int64_t kMaxProgramId = int64_t(1) << (32 - WindowPort::kSlotBits);

// The windows published by this process, by handle. The map does not own them: Publish adds an
// entry once the window listens, and ~PortWindow takes it out. It has no lock, so use it from one
// thread.
std::map<uint32_t, PortWindow*>& LocalWindows()
{
    static std::map<uint32_t, PortWindow*> windows;
    return windows;
}

PortWindow* LocalWindow(uint32_t handle)
{
    const auto found = LocalWindows().find(handle);
    return found == LocalWindows().end() ? nullptr : found->second;
}

// The kernel fills in these credentials, so the peer cannot claim to be another user. A closed
// socket, whose descriptor is -1, fails here too.
bool PeerIsThisUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

// Removes a socket file whose program has gone. Only a socket of ours is
// removed; anything else at that name is left for its owner to explain.
void RemoveStaleSocket(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid())
        ::unlink(encoded.constData());
}

// Connects to a window's socket. A refused connection means nobody listens
// there any more: the name is stale and goes.
bool ConnectTo(QLocalSocket& socket, const QString& path)
{
    socket.connectToServer(path);
    if (!socket.waitForConnected(kTimeoutMs)) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            RemoveStaleSocket(path);
        return false;
    }
    return PeerIsThisUser(socket.socketDescriptor());
}

// Connects to find out, since the socket file of a crashed program stays behind. A refused probe
// has already removed that file, if it is ours, through ConnectTo.
bool IsLive(const QString& path)
{
    if (!QFile::exists(path))
        return false;
    QLocalSocket probe;
    return ConnectTo(probe, path);
}

std::optional<QByteArray> ReadLine(QLocalSocket& socket)
{
    while (!socket.canReadLine()) {
        // Ends the wait for a peer that sends no newline: after more than 16384 bytes, or after
        // 2000 ms without new data.
        if (socket.bytesAvailable() > kMaxLine || !socket.waitForReadyRead(kTimeoutMs))
            return std::nullopt;
    }
    return socket.readLine(kMaxLine + 1).trimmed();
}

QByteArray ToLine(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

std::optional<QJsonObject> ParseObject(const QByteArray& line)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QJsonObject InfoToJson(const WindowInfo& info)
{
    return { { "handle", double(info.handle) },
             { "program", double(info.programId) },
             { "class", info.className },
             { "title", info.title },
             { "iconic", info.iconic } };
}

// Missing or mistyped fields become 0, empty or false; QueryWindow then rejects an answer whose
// handle or program does not match.
WindowInfo InfoFromJson(const QJsonObject& object)
{
    WindowInfo info;
    info.handle = uint32_t(object.value("handle").toDouble());
    info.programId = int64_t(object.value("program").toDouble());
    info.className = object.value("class").toString();
    info.title = object.value("title").toString();
    info.iconic = object.value("iconic").toBool();
    return info;
}

// The files of a hand-over: one or two absolute names, nothing else.
std::optional<QStringList> HandedFiles(const QJsonObject& request)
{
    const QJsonValue value = request.value("files");
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.isEmpty() || array.size() > WindowPort::kMaxHandedFiles)
        return std::nullopt;
    QStringList files;
    for (const auto& file : array) {
        const QString name = file.toString();
        // One bad entry refuses the whole list. A zero character is refused because system calls
        // would cut the name off there.
        if (!file.isString() || !QDir::isAbsolutePath(name) || name.contains(QChar(0)))
            return std::nullopt;
        files << name;
    }
    return files;
}

bool IsOurSocket(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_uid == ::geteuid();
}

bool ParseHandleName(const QString& name, uint32_t& handle)
{
    // Accepts what SocketPath writes: "w-" and 8 hex digits, 10 characters in all. "w-00012a03"
    // gives 0x12a03.
    if (name.size() != 10 || !name.startsWith(QLatin1String("w-")))
        return false;
    bool ok = false;
    handle = name.mid(2).toUInt(&ok, 16);
    return ok;
}

} // namespace

// ---- the published window ---------------------------------------------

PortWindow::PortWindow(QWidget* window, QString className, uint32_t handle)
    : QObject(window), window_(window), className_(std::move(className)), handle_(handle)
{
}

PortWindow::~PortWindow()
{
    LocalWindows().erase(handle_);
    if (server_)
        server_->close(); // also removes the socket file
}

bool PortWindow::Listen(const QString& path)
{
    path_ = path;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path))
        return false;
    connect(server_, &QLocalServer::newConnection, this, &PortWindow::AcceptConnections);
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, &PortWindow::ListenAgainIfLost);
    watch->start(WindowPort::kWatchMs);
    return true;
}

// Both can fail alone: the server may have closed itself, or it may still listen while its file is
// gone from the folder, where no client can find it.
bool PortWindow::Listening() const { return server_->isListening() && IsOurSocket(path_); }

// The server closes itself when it cannot accept (no file handle left), and
// a client that found it closed removes the name: either way the window
// would be lost to every other program for good.
void PortWindow::ListenAgainIfLost()
{
    if (Listening())
        return;
    // listen fails on a server that is still listening, so it is closed first, even when only its
    // file was lost. If listening fails, the next tick of the watch timer tries again.
    server_->close();
    RemoveStaleSocket(path_);
    server_->listen(path_);
}

void PortWindow::AcceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (connections_ >= WindowPort::kMaxConnections || !PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Serve(socket);
    }
}

// A client says what it wants at once and goes once answered; one that
// keeps its connection idle is dropped.
void PortWindow::Serve(QLocalSocket* socket)
{
    ++connections_;
    // Counted down when the socket object goes, so closing, idling out and aborting all pass
    // through this one place.
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(WindowPort::kIdleMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
        idle->start(WindowPort::kIdleMs);
        ReadRequest(socket);
    });
    // Data that came in before readyRead was connected would raise no signal of its own.
    if (socket->bytesAvailable() > 0)
        ReadRequest(socket);
}

void PortWindow::ReadRequest(QLocalSocket* socket)
{
    // Several requests may have arrived together. An unfinished line stays in the buffer until
    // more data comes.
    while (socket->canReadLine()) {
        const QByteArray answer = Answer(socket->readLine(kMaxLine + 1).trimmed());
        if (!answer.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(answer + '\n');
            socket->flush();
        }
    }
    if (socket->bytesAvailable() > kMaxLine)
        socket->abort();
}

// Carries out one request: {"op":"raise"} calls BringToTop and yields {"ok":true}. An empty result
// sends nothing, as for a post or a line that is no JSON object; an unknown operation is answered
// with ok false.
QByteArray PortWindow::Answer(const QByteArray& request)
{
    const std::optional<QJsonObject> object = ParseObject(request);
    if (!object)
        return {};
    const QString operation = object->value("op").toString();
    if (operation == QLatin1String("post")) {
        emit messagePosted(uint32_t(object->value("message").toDouble()), int32_t(object->value("wParam").toDouble()),
                           int32_t(object->value("lParam").toDouble()));
        return {};
    }
    if (operation == QLatin1String("query"))
        return ToLine(InfoToJson(Info()));
    if (operation == QLatin1String("open"))
        return ToLine({ { "ok", HandOver(*object) } });
    if (operation == QLatin1String("restore"))
        ShowNoActivate();
    else if (operation == QLatin1String("raise"))
        BringToTop();
    else if (operation == QLatin1String("activate"))
        SetForeground();
    else
        return ToLine({ { "ok", false } });
    return ToLine({ { "ok", true } });
}

bool PortWindow::HandOver(const QJsonObject& request)
{
    const std::optional<QStringList> files = HandedFiles(request);
    if (!files)
        return false;
    // Only a valid list brings the window forward, and it does so before the receivers of the
    // signal start on the files.
    SetForeground();
    emit filesHandedOver(*files);
    return true;
}

WindowInfo PortWindow::Info() const
{
    WindowInfo info;
    info.handle = handle_;
    info.programId = WindowPort::CurrentProgramId();
    info.className = className_;
    if (window_) {
        info.title = window_->windowTitle();
        info.iconic = window_->isMinimized();
    }
    return info;
}

void PortWindow::ShowNoActivate()
{
    if (window_) {
        // showNormal reads this attribute as it shows the window, so it is set just for the call
        // and then put back; left on, later shows would not activate either.
        const bool before = window_->testAttribute(Qt::WA_ShowWithoutActivating);
        window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window_->showNormal();
        window_->setAttribute(Qt::WA_ShowWithoutActivating, before);
    }
    emit showRequested(QStringLiteral("restore"));
}

void PortWindow::BringToTop()
{
    if (window_)
        window_->raise();
    emit showRequested(QStringLiteral("raise"));
}

void PortWindow::SetForeground()
{
    if (window_) {
        // showNormal is kept for a minimized window, because it would also take a maximized one
        // out of that state.
        if (window_->isMinimized())
            window_->showNormal();
        window_->raise();
        window_->activateWindow();
    }
    emit showRequested(QStringLiteral("activate"));
}

// ---- the port ---------------------------------------------------------

int64_t WindowPort::CurrentProgramId() { return QCoreApplication::applicationPid(); }

QString WindowPort::SocketPath(uint32_t handle)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    // Handle 0x12a03 becomes "/w-00012a03"; the fixed width is what ParseHandleName expects.
    return folder + QStringLiteral("/w-%1").arg(handle, 8, 16, QLatin1Char('0'));
}

PortWindow* WindowPort::Publish(QWidget* window, const QString& className)
{
    const int64_t program = CurrentProgramId();
    if (!window || program <= 0 || program >= kMaxProgramId)
        return nullptr;
    static uint32_t nextSlot = 1;
    // Tries slots 1 to kSlotCount - 1 once each; 0 is never used. As nextSlot moves on with each
    // try, the handle of a closed window is not reused until the numbering has come round.
    for (uint32_t tries = 1; tries < kSlotCount; ++tries) {
        const uint32_t slot = nextSlot;
        nextSlot = nextSlot + 1 < kSlotCount ? nextSlot + 1 : 1;
        const uint32_t handle = (uint32_t(program) << kSlotBits) | slot;
        if (LocalWindow(handle))
            continue;
        const QString path = SocketPath(handle);
        if (path.isEmpty())
            return nullptr;
        // A live name here belongs to a program of another process-id space
        // that shares our folder; a dead one is cleared before we take it.
        if (IsLive(path))
            continue;
        RemoveStaleSocket(path);
        auto* published = new PortWindow(window, className, handle);
        if (!published->Listen(path)) {
            delete published;
            return nullptr;
        }
        LocalWindows()[handle] = published;
        return published;
    }
    return nullptr;
}

// Opens a connection for one request and blocks until it is done. No value means failure; an empty
// one, when no answer was wanted, means only that the request was written.
std::optional<QByteArray> WindowPort::Exchange(uint32_t handle, const QByteArray& request, bool wantAnswer)
{
    const QString path = SocketPath(handle);
    if (path.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    if (!ConnectTo(socket, path))
        return std::nullopt;
    socket.write(request + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kTimeoutMs))
            return std::nullopt;
    }
    if (!wantAnswer) {
        socket.disconnectFromServer();
        return QByteArray();
    }
    return ReadLine(socket);
}

bool WindowPort::PostMessage(uint32_t handle, uint32_t message, int32_t wParam, int32_t lParam)
{
    if (PortWindow* local = LocalWindow(handle)) {
        // Queued, so that receivers run later from the event loop and not inside this call, as
        // with a window of another program. If the window is gone by then, the message is dropped.
        QPointer<PortWindow> target(local);
        QMetaObject::invokeMethod(
            local,
            [target, message, wParam, lParam] {
                if (target)
                    emit target->messagePosted(message, wParam, lParam);
            },
            Qt::QueuedConnection);
        return true;
    }
    const QJsonObject request {
        { "op", "post" }, { "message", double(message) }, { "wParam", double(wParam) }, { "lParam", double(lParam) }
    };
    return Exchange(handle, ToLine(request), false).has_value();
}

std::optional<WindowInfo> WindowPort::QueryWindow(uint32_t handle)
{
    if (PortWindow* local = LocalWindow(handle))
        return local->Info();
    const std::optional<QByteArray> answer = Exchange(handle, ToLine({ { "op", "query" } }), true);
    if (!answer)
        return std::nullopt;
    const std::optional<QJsonObject> object = ParseObject(*answer);
    if (!object)
        return std::nullopt;
    WindowInfo info = InfoFromJson(*object);
    // A window that answers for another handle or program is not that window.
    if (info.handle != handle || info.programId != ProgramOf(handle))
        return std::nullopt;
    return info;
}

std::vector<WindowInfo> WindowPort::WindowsOfProgram(int64_t programId)
{
    std::vector<WindowInfo> windows;
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty() || programId <= 0)
        return windows;
    std::vector<uint32_t> handles;
    // Sockets are not regular files, so QDir::System is what lists them.
    const QStringList names = QDir(folder).entryList({ QStringLiteral("w-*") }, QDir::System | QDir::Files);
    for (const QString& name : names) {
        uint32_t handle = 0;
        if (ParseHandleName(name, handle) && ProgramOf(handle) == programId)
            handles.push_back(handle);
    }
    std::sort(handles.begin(), handles.end());
    for (uint32_t handle : handles) {
        if (std::optional<WindowInfo> info = QueryWindow(handle))
            windows.push_back(*info);
    }
    return windows;
}

bool WindowPort::Operate(uint32_t handle, const char* operation)
{
    return Request(handle, { { "op", QLatin1String(operation) } });
}

// True only if the window's program answered with ok true; a missing "ok" reads as false.
bool WindowPort::Request(uint32_t handle, const QJsonObject& request)
{
    const std::optional<QByteArray> answer = Exchange(handle, ToLine(request), true);
    if (!answer)
        return false;
    const std::optional<QJsonObject> object = ParseObject(*answer);
    return object && object->value("ok").toBool();
}

bool WindowPort::ShowWindowNoActivate(uint32_t handle)
{
    // The local case must not go through the socket: Exchange blocks this thread while waiting, so
    // the server here could not answer, and the call would time out.
    if (PortWindow* local = LocalWindow(handle)) {
        local->ShowNoActivate();
        return true;
    }
    return Operate(handle, "restore");
}

bool WindowPort::BringWindowToTop(uint32_t handle)
{
    if (PortWindow* local = LocalWindow(handle)) {
        local->BringToTop();
        return true;
    }
    return Operate(handle, "raise");
}

bool WindowPort::SetForegroundWindow(uint32_t handle)
{
    if (PortWindow* local = LocalWindow(handle)) {
        local->SetForeground();
        return true;
    }
    return Operate(handle, "activate");
}

bool WindowPort::HandOverFiles(uint32_t handle, const QStringList& files)
{
    const QJsonObject request { { "op", "open" }, { "files", QJsonArray::fromStringList(files) } };
    // The same request object goes both ways, so HandedFiles checks local and remote lists alike.
    if (PortWindow* local = LocalWindow(handle))
        return local->HandOver(request);
    return Request(handle, request);
}

} // namespace qm
