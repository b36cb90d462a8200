// The welcome line's greeting: the hour boundaries, without and with a name.

#include "source/db/UTimeGreeting.h"

#include <gtest/gtest.h>

namespace {

// The rows take the hours on both sides of each change, 5 and 6, 11 and 12, 17 and 18, plus both
// ends of the day. Night starts at 0, so 23 is still evening.
TEST(TimeGreeting, HourBoundariesWithAndWithoutAName)
{
    const struct
    {
        int Hour;
        const char* Greeting;
    } cases[] = { { 0, "Good night" }, { 5, "Good night" }, { 6, "Good morning" },
        { 11, "Good morning" }, { 12, "Good afternoon" }, { 17, "Good afternoon" },
        { 18, "Good evening" }, { 23, "Good evening" } };
    for (const auto& c : cases) {
        const QString greeting = QString::fromLatin1(c.Greeting);
        EXPECT_EQ(TTimeGreeting::GetGreetingAt(c.Hour, QString()), greeting) << c.Hour;
        EXPECT_EQ(TTimeGreeting::GetGreetingAt(c.Hour, QStringLiteral("Anna")),
            greeting + QStringLiteral(", Anna"))
            << c.Hour;
    }
}

// This reads the real clock, so the test can check only the common beginning and the appended
// name, not which greeting is given.
TEST(TimeGreeting, TheCurrentHourGivesOneOfTheGreetings)
{
    const QString greeting = TTimeGreeting::GetGreeting(QStringLiteral("Bo"));
    EXPECT_TRUE(greeting.endsWith(QStringLiteral(", Bo"))) << greeting.toStdString();
    EXPECT_TRUE(greeting.startsWith(QStringLiteral("Good "))) << greeting.toStdString();
}

} // namespace
