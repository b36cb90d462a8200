#pragma once

// What the Help menu's guides and web pages are: the guide files installed with the program
// (a translated guide when the translation names one that exists, else the English one) and
// the pages of the maker's site, always under the configured https address.

#include <QString>

// The file of a guide in the folder: the translated name when that file exists, otherwise the
// untranslated name. A translated name that is not a bare file name is not used.
[[nodiscard]] QString GuideFile(
    const QString& folder, const QString& translatedName, const QString& untranslatedName);

// "Network Installation.rtf" in the resources installed with the program.
[[nodiscard]] QString NetworkGuideFile(const QString& resourcesDir);
// "portableinfo_en.rtf" in the locale folder.
[[nodiscard]] QString PortableGuideFile(const QString& localeDir);

// A page of the maker's site: the site address followed by the path. A translation may give
// another path (a language's pages), never another site: a translated path that is not a
// plain absolute path gives the untranslated one. Empty when the site is not an https address.
[[nodiscard]] QString MakerPageAddress(
    const QString& site, const QString& translatedPath, const QString& path);
// The questions page and the downloads page of the site.
[[nodiscard]] QString FaqPageAddress(const QString& site);
[[nodiscard]] QString DownloadsPageAddress(const QString& site);
