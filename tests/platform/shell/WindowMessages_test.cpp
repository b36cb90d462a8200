/*
 * Checks that a name is given one number for the whole process, whichever thread asks for it, and
 * that looking up an unknown name or number gives an empty answer.
 */
#include "platform/shell/WindowMessages.h"

#include <gtest/gtest.h>

#include <QThread>

TEST(WindowMessagesTest, OneNameGivesOneTypeEverywhere)
{
    const QEvent::Type first = RegisterWindowMessage(QStringLiteral("WM_TEST_SAME_NAME"));
    EXPECT_GE(int(first), int(QEvent::User));
    EXPECT_EQ(RegisterWindowMessage(QStringLiteral("WM_TEST_SAME_NAME")), first);
    EXPECT_EQ(FindWindowMessage(QStringLiteral("WM_TEST_SAME_NAME")), first);

    // Starts as None, which is below QEvent::User, so the comparison fails if the lambda never
    // runs.
    QEvent::Type fromThread = QEvent::None;
    std::unique_ptr<QThread> thread(QThread::create(
        [&] { fromThread = RegisterWindowMessage(QStringLiteral("WM_TEST_SAME_NAME")); }));
    thread->start();
    // The lambda writes fromThread by reference on the other thread, so it may be read only after
    // wait() has returned.
    thread->wait();
    EXPECT_EQ(fromThread, first);

    EXPECT_NE(RegisterWindowMessage(QStringLiteral("WM_TEST_OTHER_NAME")), first);
    EXPECT_EQ(FindWindowMessage(QStringLiteral("WM_TEST_NEVER_REGISTERED")), QEvent::None);
}

TEST(WindowMessagesTest, ClipboardFormatsAreNumberedByName)
{
    const int semio = RegisterClipboardFormat(QStringLiteral("Test_Semio"));
    const int html = RegisterClipboardFormat(QStringLiteral("text/test-html"));
    EXPECT_GE(semio, FirstClipboardFormat);
    EXPECT_NE(semio, html);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("Test_Semio")), semio);
    EXPECT_EQ(ClipboardFormatName(html), QStringLiteral("text/test-html"));
    EXPECT_TRUE(ClipboardFormatName(FirstClipboardFormat - 1).isEmpty());
    EXPECT_TRUE(ClipboardFormatName(FirstClipboardFormat + 100000).isEmpty());
}
