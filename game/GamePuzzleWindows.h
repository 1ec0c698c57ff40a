// The game's own implementation of PuzzleWindows (game/PuzzleWindows.h): the
// picture selection, options, congratulations, about, busy and wallpaper
// windows that the main window opens. The picture selection window makes its
// picture windows with the functions given here (the control module's
// factory in the program).
#pragma once
#include "game/session/PuzzleWindows.h"

#include <QObject>

class QWidget;

#include <functional>
#include <memory>

namespace qm::game {

std::unique_ptr<PuzzleWindows>
MakeGamePuzzleWindows(std::function<std::unique_ptr<QObject>(const QString& progId)> createControl,
                      std::function<QWidget*(QObject& control, QWidget* parent)> createControlWindow);

// The windows of the game's own set open over the main window given here;
// any other set is left as it is.
void AttachMainWindow(PuzzleWindows& windows, QWidget& mainWindow);

} // namespace qm::game
