#pragma once

// The version of the running program. Executables here carry no version resource: the build
// writes the four numbers into the program instead.

#include <QString>

struct TProgramVersion
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

[[nodiscard]] TProgramVersion ProgramVersion();
// "1.2.3.4".
[[nodiscard]] QString ProgramVersionText();
// The version text followed by " *" when a version check found a newer version online; no
// mark while none has been seen (empty) or the one seen is not newer.
[[nodiscard]] QString VersionTextWithUpdateMark(const QString& onlineVersion);
