// The signals that end the game from outside (SIGTERM, SIGHUP, SIGINT): the
// handler only writes the signal's number into a pipe, and the event loop
// reads it back, so that the game saves and closes as at Exit and Save.
// One instance at a time; it restores the handlers it replaced when it goes.
#pragma once
#include <QObject>

#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace qm::game {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> kSignals { SIGTERM, SIGHUP, SIGINT };

    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;
    // False when the pipe or a handler could not be set up.
    bool Installed() const { return m_installed; }

signals:
    void received(int signal);

private:
    void ReadSignals();

    std::array<int, 2> m_pipe { -1, -1 };
    std::array<struct sigaction, kSignals.size()> m_previous {};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

// Closes the window (its save at exit, then the end of the program) at any
// of the signals.
std::unique_ptr<ExitSignals> CloseOnExitSignals(QWidget& window);

} // namespace qm::game
