/*
 * Reads the four numbers the build supplies as macros and turns them into a struct, a dotted text
 * and a marked text.
 */
#include "source/app/UProgramVersion.h"

#include "OrdanixVersion.h"
#include "source/foundation/UUtils.h"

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
    // Any result other than vFirstNewer leaves the text without a mark.
    const bool newer = CompareVersions(onlineVersion, version) == vFirstNewer;
    return newer ? version + QStringLiteral(" *") : version;
}
