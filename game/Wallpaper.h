// Setting the desktop's wallpaper through the desktop's own setting tool.
// Each desktop keeps its wallpaper in its own place, so the tools of the
// common desktops are tried in turn, the running desktop's first, each run
// as a plain process with its arguments (never through a shell, so nothing
// in the picture's path can change what runs). The first that succeeds wins.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qm::game {

// What running one tool gave: whether it ran and exited with 0, and what it
// wrote to its standard output.
struct ToolResult {
    bool succeeded = false;
    QString output;
};

// Runs program with arguments and waits (a bounded time) for it to end.
using ToolRunner = std::function<ToolResult(const QString& program, const QStringList& arguments)>;
ToolResult RunTool(const QString& program, const QStringList& arguments);

// One desktop's way of setting the wallpaper to an image file.
struct WallpaperSetter {
    QString desktop; // the name XDG_CURRENT_DESKTOP gives it, upper case
    std::function<bool(const QString& imagePath, const ToolRunner& run)> apply;
};

// Every setter, those of the desktops named in currentDesktop (the
// colon-separated XDG_CURRENT_DESKTOP) first, then the others.
std::vector<WallpaperSetter> WallpaperSetters(const QString& currentDesktop);

// A GSettings string value as gsettings parses it: in single quotes, with
// quotes and backslashes escaped.
QString GVariantString(const QString& text);

// Sets the image as the wallpaper and keeps it in the user's settings; false
// when no desktop tool agreed.
bool SetDesktopWallpaper(const QString& imagePath, const ToolRunner& run = RunTool);

} // namespace qm::game
