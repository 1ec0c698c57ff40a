/*
 * Decides from the command line whether tracing is wanted, and writes the trace, each line stamped
 * with elapsed milliseconds, to a sink or to standard error. Write drops its text until
 * SetEnabled(true) is called; that call restarts the clock, so stamps count from there and not
 * from construction.
 */
#include "launcher/DebugLog.h"
#include <cstdio>

namespace qm {

namespace {

constexpr int kWordsRead = 4;
constexpr int kDebugWordPositions = 2;

} // namespace

bool DebugRequested(const QStringList& arguments)
{
    for (int i = 0; i < std::min<int>(arguments.size(), kWordsRead); ++i) {
        const QString& word = arguments[i];
        if (!word.startsWith(u'/'))
            return false; // the words end at the first one without a slash
        // Position counts as well as the word: "/x /debug" turns the trace on, "/x /y /Debug" does
        // not.
        if (i < kDebugWordPositions && word.mid(1).compare(QLatin1String("Debug"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

DebugLog::DebugLog(Sink sink) : sink_(std::move(sink)) { clock_.start(); }

void DebugLog::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled)
        clock_.restart();
}

void DebugLog::Write(const QString& text)
{
    if (!enabled_)
        return;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "CurrentTime: %08ld ", long(clock_.elapsed()));
    const std::string line = stamp + text.toStdString() + "\n";
    if (sink_)
        sink_(line);
    else
        std::fputs(line.c_str(), stderr);
}

} // namespace qm
