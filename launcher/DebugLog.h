// The launcher's time-stamped trace. Off unless "/Debug" is on the command
// line; each line is "CurrentTime: <ms since start, 8 digits> <text>".
#pragma once
#include <QElapsedTimer>
#include <QStringList>
#include <functional>
#include <string>

namespace qm {

// The command line of the launcher (its arguments, without the program name):
// when it starts with a "/" word, up to four "/" words are read and "Debug"
// (any case) as the first or second turns the trace on.
bool DebugRequested(const QStringList& arguments);

class DebugLog {
public:
    using Sink = std::function<void(const std::string&)>;

    // The trace goes to standard error unless a sink is given.
    explicit DebugLog(Sink sink = {});

    // Turning the trace on sets the start time.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void Write(const QString& text);

private:
    Sink sink_;
    QElapsedTimer clock_;
    bool enabled_ = false;
};

} // namespace qm
