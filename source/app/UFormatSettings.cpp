#include "source/app/UFormatSettings.h"

#include <QLocale>
#include <QTime>

const TFormatSettings& FormatSettings()
{
    static const TFormatSettings settings;
    return settings;
}

void FixFormatSettings()
{
    // The C locale of Qt writes '.' and ',' as the fixed formats ask; spin boxes and
    // QLocale().toString of every widget follow the default locale.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    QLocale::setDefault(c);
}

QString FormatShortTime(const QTime& time)
{
    return time.toString(FormatSettings().ShortTimeFormat);
}
