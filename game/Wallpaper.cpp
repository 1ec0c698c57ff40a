/*
 * Sets a picture as the desktop background by running command-line tools, one desktop's after
 * another, until one reports success. SetDesktopWallpaper makes the path absolute, takes the
 * ordered candidates from WallpaperSetters and calls their apply functions with the given runner.
 * The setters differ in the tool, the key and the form in which they pass the path. They start
 * processes solely through that runner, so another function can stand in for RunTool. Nothing is
 * remembered between calls.
 */
#include "game/Wallpaper.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <algorithm>

namespace qm::game {

namespace {

constexpr int kStartTimeoutMs = 3000;
constexpr int kFinishTimeoutMs = 10000;

QString FileUri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// The value is quoted for the parser inside gsettings, not for a shell: without the quotes it
// would not read as a string value.
bool GSettingsSet(const ToolRunner& run, const QString& schema, const QString& key, const QString& value)
{
    return run(QStringLiteral("gsettings"), { QStringLiteral("set"), schema, key, GVariantString(value) }).succeeded;
}

bool SetGnome(const QString& path, const ToolRunner& run)
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    if (!GSettingsSet(run, schema, QStringLiteral("picture-uri"), FileUri(path)))
        return false;
    // Newer versions keep a second picture for the dark style; older ones
    // have no such key, which is no failure.
    GSettingsSet(run, schema, QStringLiteral("picture-uri-dark"), FileUri(path));
    return true;
}

bool SetCinnamon(const QString& path, const ToolRunner& run)
{
    return GSettingsSet(run, QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"),
                        FileUri(path));
}

bool SetMate(const QString& path, const ToolRunner& run)
{
    // This key holds a plain file name, where the GNOME and Cinnamon keys take a URI.
    return GSettingsSet(run, QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), path);
}

bool SetXfce(const QString& path, const ToolRunner& run)
{
    // Xfce keeps one picture per monitor and workspace: set every one.
    const QString channel = QStringLiteral("xfce4-desktop");
    // Lists the channel's property names, one on each line, which the loop below relies on.
    const ToolResult list =
        run(QStringLiteral("xfconf-query"), { QStringLiteral("-c"), channel, QStringLiteral("-l") });
    if (!list.succeeded)
        return false;
    bool any = false;
    for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString property = line.trimmed();
        if (!property.startsWith(QLatin1Char('/')) || !property.endsWith(QLatin1String("/last-image")))
            continue;
        // The tool runs for each matching property even after one has succeeded, because |= does
        // not short-circuit. One success is enough to return true; with no matching property the
        // result stays false and the next desktop's setter gets its turn.
        any |= run(QStringLiteral("xfconf-query"),
                   { QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), path })
                   .succeeded;
    }
    return any;
}

bool SetKde(const QString& path, const ToolRunner& run)
{
    return run(QStringLiteral("plasma-apply-wallpaperimage"), { path }).succeeded;
}

bool SetLxqt(const QString& path, const ToolRunner& run)
{
    return run(QStringLiteral("pcmanfm-qt"), { QStringLiteral("--set-wallpaper"), path }).succeeded;
}

bool SetLxde(const QString& path, const ToolRunner& run)
{
    return run(QStringLiteral("pcmanfm"), { QStringLiteral("--set-wallpaper"), path }).succeeded;
}

bool SetFeh(const QString& path, const ToolRunner& run)
{
    // Window managers without a desktop of their own; feh keeps the choice in
    // ~/.fehbg for the session start to replay.
    return run(QStringLiteral("feh"), { QStringLiteral("--bg-fill"), path }).succeeded;
}

} // namespace

// Blocks the calling thread until the tool ends. The waits add up to at most about 16 seconds: 3
// to start, 10 to finish and 3 more after a kill. A program that is not installed fails at the
// start and gives the default result, so the caller simply moves on.
ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(kStartTimeoutMs))
        return {};
    if (!process.waitForFinished(kFinishTimeoutMs)) {
        process.kill();
        // Lets the killed process end before the QProcess object is destroyed.
        process.waitForFinished(kStartTimeoutMs);
        return {};
    }
    ToolResult result;
    // The exit code means something only after a normal exit, so a crashed tool is ruled out
    // first.
    result.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

QString GVariantString(const QString& text)
{
    QString escaped = text;
    // Backslashes go first; otherwise those added in front of the quotes would be doubled in turn.
    // The text it's becomes 'it\'s'.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

std::vector<WallpaperSetter> WallpaperSetters(const QString& currentDesktop)
{
    // The order to try them in on a desktop that none of them names.
    std::vector<WallpaperSetter> setters = {
        { QStringLiteral("GNOME"), SetGnome }, { QStringLiteral("KDE"), SetKde },
        { QStringLiteral("XFCE"), SetXfce },   { QStringLiteral("X-CINNAMON"), SetCinnamon },
        { QStringLiteral("MATE"), SetMate },   { QStringLiteral("LXQT"), SetLxqt },
        { QStringLiteral("LXDE"), SetLxde },   { QStringLiteral("FEH"), SetFeh },
    };
    // Desktops built on GNOME's settings.
    const auto alias = [](QString name) {
        name = name.trimmed().toUpper();
        if (name == QLatin1String("UNITY") || name == QLatin1String("BUDGIE") || name == QLatin1String("PANTHEON")
            || name == QLatin1String("UBUNTU") || name == QLatin1String("POP"))
            return QStringLiteral("GNOME");
        if (name == QLatin1String("CINNAMON"))
            return QStringLiteral("X-CINNAMON");
        return name;
    };
    // The names keep their order from the variable, so the first one named is also the first one
    // tried. An empty text gives no names and leaves the built-in order.
    const QStringList named = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    auto front = setters.begin();
    for (const QString& name : named) {
        const QString desktop = alias(name);
        // The search starts at front, behind the setters already placed, so a repeated name finds
        // nothing. With "ubuntu:GNOME" the first name places GNOME and the second changes nothing.
        const auto found =
            std::find_if(front, setters.end(), [&](const WallpaperSetter& s) { return s.desktop == desktop; });
        if (found != setters.end()) {
            // Moves the found setter to front and shifts those it passes back by one, keeping
            // their order. "KDE:XFCE" gives KDE, XFCE, GNOME, X-CINNAMON and so on.
            std::rotate(front, found, found + 1);
            ++front;
        }
    }
    return setters;
}

bool SetDesktopWallpaper(const QString& imagePath, const ToolRunner& run)
{
    // The desktop keeps this path and reads it later from another process, where a relative one
    // would lose its meaning.
    const QString path = QFileInfo(imagePath).absoluteFilePath();
    for (const WallpaperSetter& setter : WallpaperSetters(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
        if (setter.apply(path, run))
            return true;
    return false;
}

} // namespace qm::game
