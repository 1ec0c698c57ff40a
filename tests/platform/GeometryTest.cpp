/*
 * Checks edge arithmetic on rectangles and the replaceable handler behind message boxes. The
 * handler stays set after a call, so the message box test puts the previous one back before the
 * local its lambda writes to goes out of scope.
 */
#include "platform/Geometry.h"
#include "platform/MessageBox.h"
#include <gtest/gtest.h>

namespace {

using qm::Rect;

TEST(Rect, IntersectionOfDisjointRectanglesIsEmpty)
{
    // The two share the line x = 10; right and bottom edges are exclusive, so they have no pixel
    // in common.
    EXPECT_TRUE((Rect { 0, 0, 10, 10 }.Intersected({ 10, 0, 20, 10 }).IsEmpty()));
    EXPECT_EQ((Rect { 0, 0, 10, 10 }.Intersected({ 5, -5, 20, 5 })), (Rect { 5, 0, 10, 5 }));
}

TEST(Rect, UnionIgnoresAnEmptySide)
{
    EXPECT_EQ((Rect {}.United({ 3, 4, 5, 6 })), (Rect { 3, 4, 5, 6 }));
    EXPECT_EQ((Rect { 0, 0, 2, 2 }.United({ 5, 5, 6, 7 })), (Rect { 0, 0, 6, 7 }));
}

TEST(MessageBox, InstalledHandlerAnswersAndCanBeRestored)
{
    std::string seen;
    auto previous = qm::SetMessageBoxHandler([&](const qm::MessageRequest& r) {
        seen = r.caption + "|" + r.text;
        return qm::MessageAnswer::Cancel;
    });
    EXPECT_EQ(qm::ShowMessageBox({ "text", "caption", qm::MessageButtons::OkCancel }), qm::MessageAnswer::Cancel);
    EXPECT_EQ(seen, "caption|text");
    qm::SetMessageBoxHandler(previous);
    EXPECT_EQ(qm::ShowMessageBox({ "x", "y", qm::MessageButtons::RetryCancel }), qm::MessageAnswer::Retry);
}

} // namespace
