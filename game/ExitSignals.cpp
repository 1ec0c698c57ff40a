/*
 * Carries exit signals from the handler into the event loop through a pipe, where they come out as
 * a Qt signal that can close a window. The write end is a global because a signal handler gets no
 * object.
 */
#include "game/ExitSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm::game {

namespace {

// The write end of the pipe, for the handler; -1 while none is installed.
volatile sig_atomic_t g_writeEnd = -1;

void WriteSignal(int signal)
{
    // write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal that closes the game.
    [[maybe_unused]] const ssize_t written = write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent)
{
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    // Set before the handlers are installed, so the first signal already finds the pipe.
    g_writeEnd = m_pipe[1];
    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (size_t i = 0; i < kSignals.size(); ++i)
        m_installed = sigaction(kSignals[i], &action, &m_previous[i]) == 0 && m_installed;
}

ExitSignals::~ExitSignals()
{
    if (m_pipe[0] < 0)
        return;
    // The old handlers return first; after that no signal can write to the closed pipe.
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeEnd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void ExitSignals::ReadSignals()
{
    unsigned char byte = 0;
    // The pipe is non-blocking, so the loop ends when it is empty.
    while (read(m_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

std::unique_ptr<ExitSignals> CloseOnExitSignals(QWidget& window)
{
    auto exitSignals = std::make_unique<ExitSignals>();
    QObject::connect(exitSignals.get(), &ExitSignals::received, &window, [&window] { window.close(); });
    return exitSignals;
}

} // namespace qm::game
