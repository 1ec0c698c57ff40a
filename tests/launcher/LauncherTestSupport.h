// Shared helpers of the launcher's tests: one QApplication for the program
// with a private runtime folder of its own, waiting while events run, the
// stand-in game's log, and the recording fakes of the launcher's
// environment.
#pragma once
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "launcher/Launcher.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qm::test {

// The test program's application (tests/QtTestApp.h), made on first use.
// Everything the window port and the lock do goes to a runtime folder that
// only these tests use.
inline QApplication& App()
{
    static QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/qmrt-XXXXXX"));
    static QApplication& app = []() -> QApplication& {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QApplication& application = TestApp();
        QApplication::setQuitOnLastWindowClosed(false);
        return application;
    }();
    return app;
}

// Runs events until the condition holds or the time is up.
template <typename Condition> bool WaitFor(Condition condition, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void WaitMs(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The texts of the launcher's /Debug trace lines, without the two fields
// that lead each line.
inline QStringList TraceTexts(const std::vector<std::string>& lines)
{
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line).section(' ', 2).trimmed();
    return texts;
}

inline QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The first line of a log that starts with prefix, without the prefix.
inline std::optional<QString> LineAfter(const QString& path, const QString& prefix)
{
    for (const QString& line : ReadLines(path)) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return std::nullopt;
}

inline void WriteFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(contents);
}

// The stand-in game, started directly by a test.
class FakeGame {
public:
    explicit FakeGame(const QString& logPath) : logPath_(logPath)
    {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QM_FAKEGAME_LOG", logPath);
    }
    ~FakeGame()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    FakeGame& Set(const QString& name, const QString& value)
    {
        environment_.insert(name, value);
        return *this;
    }
    bool Start(const QStringList& arguments = {})
    {
        process_.setProcessEnvironment(environment_);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral(QM_FAKEGAME_PROGRAM), arguments);
        return process_.waitForStarted(10000) && WaitFor([this] { return LineAfter(logPath_, "ready ").has_value(); });
    }
    int64_t Pid() const { return process_.processId(); }
    QProcess& Process() { return process_; }
    std::optional<QString> Line(const QString& prefix) const { return LineAfter(logPath_, prefix); }
    bool WaitForLine(const QString& prefix, int milliseconds = 10000) const
    {
        return WaitFor([&] { return Line(prefix).has_value(); }, milliseconds);
    }

private:
    QString logPath_;
    QProcessEnvironment environment_;
    QProcess process_;
};

} // namespace qm::test
