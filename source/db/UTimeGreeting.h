#pragma once

// The time-of-day greeting the login dialog shows in its welcome line.

#include <QString>

class TTimeGreeting
{
public:
    // The greeting for the current local time: "Good night" for the hours 0 to 5, "Good
    // morning" 6 to 11, "Good afternoon" 12 to 17, "Good evening" 18 to 23 (each translated);
    // when name is not empty, ", " and the name follow ("Good morning, Anna").
    [[nodiscard]] static QString GetGreeting(const QString& name);
    // The same for an hour of the day (0 to 23).
    [[nodiscard]] static QString GetGreetingAt(int hour, const QString& name);
};
