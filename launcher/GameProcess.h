// The game's process: started without a shell, with the program and its
// argument apart, so that no folder name can change what runs; waited for
// while the launcher's windows keep working.
#pragma once
#include "launcher/Launcher.h"
#include <QProcess>

namespace qm {

class GameProcess : public GameRunner {
public:
    bool Start(const QString& program, const QStringList& arguments, const QString& folder) override;
    int64_t ProgramId() const override;
    void WaitForEnd(const std::function<void()>& wake) override;

    int ExitCode() const { return process_.exitCode(); }

private:
    QProcess process_;
};

} // namespace qm
