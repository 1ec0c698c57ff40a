#include "launcher/GameProcess.h"
#include <QCoreApplication>

namespace qm {

namespace {

constexpr int kStartTimeoutMs = 10000;

} // namespace

bool GameProcess::Start(const QString& program, const QStringList& arguments, const QString& folder)
{
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setWorkingDirectory(folder);
    // The game's output is the game's: pass it through instead of keeping it.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    return process_.waitForStarted(kStartTimeoutMs);
}

int64_t GameProcess::ProgramId() const { return process_.processId(); }

void GameProcess::WaitForEnd(const std::function<void()>& wake)
{
    while (process_.state() != QProcess::NotRunning) {
        wake();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

} // namespace qm
