// Modal message boxes for code below the windows (the picture library, the
// die cutter). The program installs a handler that shows a real box; without
// one the text goes to standard error and the answer is the default button.
#pragma once
#include "platform/Export.h"
#include <functional>
#include <optional>
#include <string>

namespace qm {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // The button that Enter presses; unset means the first button.
    std::optional<MessageAnswer> defaultAnswer {};
};

using MessageBoxHandler = std::function<MessageAnswer(const MessageRequest&)>;

// Replaces the process's handler; returns the previous one so that a test
// can restore it.
QM_EXPORT MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
QM_EXPORT MessageAnswer ShowMessageBox(const MessageRequest& request);

// Runs before any message box of the process shows, whoever shows it: the
// game takes the start-up program's splash down there, so that the splash
// (topmost) never covers a box. An empty function clears it.
QM_EXPORT void SetBeforeMessageBox(std::function<void()> before);
void BeforeMessageBox();

} // namespace qm
