/*
 * Turns a MessageRequest into a QMessageBox, shows it and turns the button that closed it into a
 * MessageAnswer. ShowQtMessageBox leads the way: it has BuildMessageBox prepare the box, gives it
 * to the installed runner or else runs it modally, and passes the result through AnswerOf. The
 * runner is shared by the whole process, while a box shown this way lives for one call.
 */
#include "platform/qt/QtMessageBox.h"

#include <utility>

namespace qm {

namespace {

// A static inside the function is built on first use, so a runner can be set even while other
// files' globals are being initialised. It starts empty.
QtMessageBoxRunner& Runner()
{
    static QtMessageBoxRunner runner;
    return runner;
}

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons)
{
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case MessageButtons::Ok:
        return B::Ok;
    case MessageButtons::OkCancel:
        return B::Ok | B::Cancel;
    case MessageButtons::YesNo:
        return B::Yes | B::No;
    case MessageButtons::YesNoCancel:
        return B::Yes | B::No | B::Cancel;
    case MessageButtons::RetryCancel:
        return B::Retry | B::Cancel;
    case MessageButtons::AbortRetryIgnore:
        return B::Abort | B::Retry | B::Ignore;
    }
    return B::Ok;
}

// Serves as the default button when the request names none, and as the answer when a box without
// Cancel closes with no button clicked: an Ok box then answers Ok.
QMessageBox::StandardButton FirstButtonOf(MessageButtons buttons)
{
    using B = QMessageBox::StandardButton;
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return B::Yes;
    case MessageButtons::RetryCancel:
        return B::Retry;
    case MessageButtons::AbortRetryIgnore:
        return B::Abort;
    default:
        return B::Ok;
    }
}

QMessageBox::StandardButton ButtonOf(MessageAnswer answer)
{
    using B = QMessageBox::StandardButton;
    switch (answer) {
    case MessageAnswer::Ok:
        return B::Ok;
    case MessageAnswer::Cancel:
        return B::Cancel;
    case MessageAnswer::Yes:
        return B::Yes;
    case MessageAnswer::No:
        return B::No;
    case MessageAnswer::Retry:
        return B::Retry;
    case MessageAnswer::Abort:
        return B::Abort;
    case MessageAnswer::Ignore:
        return B::Ignore;
    }
    return B::Ok;
}

QMessageBox::Icon IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtMessageBoxRunner SetQtMessageBoxRunner(QtMessageBoxRunner runner)
{
    // Handing back the old runner lets the caller restore it afterwards.
    return std::exchange(Runner(), std::move(runner));
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(IconOf(request.icon));
    box->setWindowTitle(QString::fromLocal8Bit(request.caption.c_str()));
    // The texts are the system's own: shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromLocal8Bit(request.text.c_str()));
    box->setStandardButtons(ButtonsOf(request.buttons));
    // Must come after setStandardButtons, because Qt looks the default up among the buttons the
    // box already has.
    box->setDefaultButton(request.defaultAnswer ? ButtonOf(*request.defaultAnswer) : FirstButtonOf(request.buttons));
    return box;
}

// Whatever has no case of its own becomes Ok, NoButton included, so a runner that returns NoButton
// answers Ok.
MessageAnswer AnswerOf(QMessageBox::StandardButton button)
{
    using B = QMessageBox::StandardButton;
    switch (button) {
    case B::Cancel:
        return MessageAnswer::Cancel;
    case B::Yes:
        return MessageAnswer::Yes;
    case B::No:
        return MessageAnswer::No;
    case B::Retry:
        return MessageAnswer::Retry;
    case B::Abort:
        return MessageAnswer::Abort;
    case B::Ignore:
        return MessageAnswer::Ignore;
    default:
        return MessageAnswer::Ok;
    }
}

MessageAnswer ShowQtMessageBox(const MessageRequest& request, QWidget* parent)
{
    // Called before the box exists, whether a runner or exec then shows it.
    BeforeMessageBox();
    std::unique_ptr<QMessageBox> box = BuildMessageBox(request, parent);
    if (Runner())
        return AnswerOf(Runner()(*box));
    box->exec();
    auto clicked = box->standardButton(box->clickedButton());
    // Closing the box without a button answers as its escape button would.
    if (clicked == QMessageBox::NoButton)
        clicked =
            box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : FirstButtonOf(request.buttons);
    return AnswerOf(clicked);
}

void InstallQtMessageBoxHandler()
{
    // The lambda leaves out the parent, so boxes shown through the handler have none.
    SetMessageBoxHandler([](const MessageRequest& request) { return ShowQtMessageBox(request); });
}

} // namespace qm
