#include "source/app/UProgramVersion.h"

#include "OrdanixVersion.h"

TProgramVersion ProgramVersion()
{
    return { ORDANIX_VERSION_MAJOR, ORDANIX_VERSION_MINOR, ORDANIX_VERSION_PATCH,
        ORDANIX_VERSION_BUILD };
}

QString ProgramVersionText()
{
    const TProgramVersion v = ProgramVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

QString VersionTextWithUpdateMark(const QString& onlineVersion)
{
    const QString version = ProgramVersionText();
    return onlineVersion == version ? version : version + QStringLiteral(" *");
}
