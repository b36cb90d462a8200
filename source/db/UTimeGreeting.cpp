/*
 * Turns an hour into a translated greeting by the first upper limit it stays below, then adds the
 * name if there is one.
 */
#include "source/db/UTimeGreeting.h"

#include "platform/i18n/Gettext.h"

#include <QTime>

QString TTimeGreeting::GetGreeting(const QString& name)
{
    return GetGreetingAt(QTime::currentTime().hour(), name);
}

QString TTimeGreeting::GetGreetingAt(int hour, const QString& name)
{
    QString greeting;
    // Hour 12 fails the first two tests and becomes afternoon.
    if (hour < 6)
        greeting = _("Good night");
    else if (hour < 12)
        greeting = _("Good morning");
    else if (hour < 18)
        greeting = _("Good afternoon");
    else
        greeting = _("Good evening");
    if (!name.isEmpty())
        greeting += QStringLiteral(", ") + name;
    return greeting;
}
