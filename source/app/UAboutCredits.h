#pragma once

// The credits of the about box: what is installed, each from its own licence. A picture set in
// the semio folder credits itself with a licence file in its folder ("LICENSE.txt"); a built-in
// symbol set is credited when the catalogue holds pictures of it; the emoji catalogue by the
// licence file in its archive.

#include <QString>
#include <QStringList>

#include <vector>

struct TAboutCredit
{
    QString Caption; // "OpenMoji - the open-source emoji and icon project"
    QString Licence; // "CC BY-SA 4.0"; empty when the text names none
    QString Address; // the maker's web address (http or https); empty when there is none

    friend bool operator==(const TAboutCredit&, const TAboutCredit&) = default;
};

// A credit from the text of a licence file: its first line without the address is the
// caption, the first web address the address, the line "License: ..." the licence (without
// the address in parentheses). An empty caption when the text holds no line.
[[nodiscard]] TAboutCredit CreditFromLicenceText(const QString& text);

// The names of the licence files of a picture set, in the order they are looked for.
[[nodiscard]] const QStringList& LicenceFileNames();

// The sets installed: every folder of the semio folder that holds a licence file (sorted by
// folder name), then every built-in symbol set of which the loaded catalogue holds a picture
// (user, network and custom semios credit nobody). Each credit once.
[[nodiscard]] std::vector<TAboutCredit> InstalledSymbolSetCredits(const QString& semioDir);
