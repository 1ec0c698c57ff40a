/*
 * Puts a message to the player through whatever the program installed: the before-hook runs first,
 * then the handler answers. With no handler, the text is printed to standard error and an answer
 * is picked from the request alone, so the caller never waits.
 */
#include "platform/MessageBox.h"
#include <cstdio>
#include <utility>

namespace qm {

namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

std::function<void()>& Before()
{
    static std::function<void()> before;
    return before;
}

MessageAnswer DefaultAnswer(const MessageRequest& request)
{
    if (request.defaultAnswer)
        return *request.defaultAnswer;
    switch (request.buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::RetryCancel:
        return MessageAnswer::Retry;
    case MessageButtons::AbortRetryIgnore:
        return MessageAnswer::Abort;
    // Ok and OkCancel both have Ok as their first button.
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

void SetBeforeMessageBox(std::function<void()> before) { Before() = std::move(before); }

void BeforeMessageBox()
{
    if (Before())
        Before()();
}

MessageAnswer ShowMessageBox(const MessageRequest& request)
{
    // Runs before the handler is looked up, so a handler that the hook installs already serves
    // this box.
    BeforeMessageBox();
    if (Handler())
        return Handler()(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultAnswer(request);
}

} // namespace qm
