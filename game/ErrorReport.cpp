/*
 * Builds the text of an error, asks the player through a message box and translates the answer
 * into the codes the guard acts on. Plain warnings take the same road with no answer to pass on.
 */
#include "game/ErrorReport.h"

#include "game/session/ModuleState.h"
#include "platform/MessageBox.h"

#include <QApplication>

namespace qm::game {

QString ErrorReportText(const QString& description, int32_t number, const QString& subName, const QString& moduleName)
{
    return QStringLiteral("An unexpected error has occured.\n") + SupportLines() + QStringLiteral("\n\n") + description
        + QStringLiteral("\n\nError    : ") + QString::number(number) + QStringLiteral("\nModule: ") + moduleName
        + QStringLiteral("\nSub     : ") + subName + QStringLiteral("\n\n");
}

int16_t ErrorReport(const QString& description, int32_t number, const QString& subName, const QString& moduleName)
{
    // Override cursors are stacked, so one restore may only uncover another busy cursor; the loop
    // empties the stack. It runs before the test below, so an ignored error resets the pointer
    // too.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (number == kErrBadFileName)
        return kIgnore;
    MessageRequest request;
    request.text = ErrorReportText(description, number, subName, moduleName).toStdString();
    request.caption = kAppTitle;
    request.buttons = MessageButtons::AbortRetryIgnore;
    request.icon = MessageIcon::Warning;
    request.defaultAnswer = MessageAnswer::Ignore;
    switch (ShowMessageBox(request)) {
    case MessageAnswer::Abort:
        return kAbort;
    case MessageAnswer::Retry:
        return kRetry;
    // Any other answer counts as Ignore.
    default:
        return kIgnore;
    }
}

void ShowWarning(const QString& text)
{
    MessageRequest request;
    request.text = text.toStdString();
    request.caption = kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}

} // namespace qm::game
