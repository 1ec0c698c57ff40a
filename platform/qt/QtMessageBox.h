// Message boxes shown with QMessageBox: the request's text, caption, buttons
// and icon exactly as given. Showing goes through a process-wide runner
// that by default runs the box modally; a test replaces it to read the real
// box (its texts and buttons) and to press a button without a user.
#pragma once
#include "platform/Export.h"
#include "platform/MessageBox.h"

#include <QMessageBox>

#include <functional>
#include <memory>

class QWidget;

namespace qm {

// Runs a prepared box and returns the standard button that closed it.
using QtMessageBoxRunner = std::function<QMessageBox::StandardButton(QMessageBox& box)>;

// Replaces the runner; returns the previous one (null = run modally).
QM_EXPORT QtMessageBoxRunner SetQtMessageBoxRunner(QtMessageBoxRunner runner);

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
MessageAnswer AnswerOf(QMessageBox::StandardButton button);

// Builds the box, runs it and answers which button closed it.
MessageAnswer ShowQtMessageBox(const MessageRequest& request, QWidget* parent = nullptr);

// Makes ShowMessageBox (platform/MessageBox.h) show Qt boxes in this process.
QM_EXPORT void InstallQtMessageBoxHandler();

} // namespace qm
