#pragma once

// The number and time formats of the whole run. Stored data, formulas and settings write
// numbers with '.', whatever the user's locale: the start-up fixes the formats once, before
// any window exists, by making the C number conventions Qt's default locale (the process's
// own C locale is left as it is).

#include <QChar>
#include <QString>

class QTime;

struct TFormatSettings
{
    QChar TimeSeparator = u':';
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString ShortTimeFormat = QStringLiteral("HH:mm");
};

// Sets the formats for the rest of the run (QLocale's default locale included).
void FixFormatSettings();
[[nodiscard]] const TFormatSettings& FormatSettings();
// A time in the short time format ("09:05").
[[nodiscard]] QString FormatShortTime(const QTime& time);
