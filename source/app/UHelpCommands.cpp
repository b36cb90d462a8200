#include "source/app/UHelpCommands.h"

#include "platform/i18n/Gettext.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString GuideFile(
    const QString& folder, const QString& translatedName, const QString& untranslatedName)
{
    const QDir dir(folder);
    const bool bare = !translatedName.isEmpty()
        && translatedName == QFileInfo(translatedName).fileName() && translatedName != u".."
        && translatedName != u".";
    if (bare && translatedName != untranslatedName) {
        const QString translated = dir.filePath(translatedName);
        if (QFileInfo(translated).isFile())
            return translated;
    }
    return dir.filePath(untranslatedName);
}

QString NetworkGuideFile(const QString& resourcesDir)
{
    return GuideFile(
        resourcesDir, _("Network Installation.rtf"), QStringLiteral("Network Installation.rtf"));
}

QString PortableGuideFile(const QString& localeDir)
{
    return GuideFile(localeDir, _("portableinfo_en.rtf"), QStringLiteral("portableinfo_en.rtf"));
}

QString MakerPageAddress(const QString& site, const QString& translatedPath, const QString& path)
{
    const QUrl base(site.trimmed());
    if (!base.isValid() || base.scheme() != u"https" || base.host().isEmpty())
        return QString();
    // A path of the same site only: no scheme, no other host, no way up, nothing but the
    // characters of a path.
    static const auto plainPath = [](const QString& text) {
        if (!text.startsWith(u'/') || text.startsWith(u"//") || text.contains(u"..")
            || text.contains(u'\\') || text.contains(u':') || text.contains(u'@'))
            return false;
        for (const QChar c : text)
            if (!(c.isLetterOrNumber() || c == u'/' || c == u'-' || c == u'_' || c == u'.'))
                return false;
        return true;
    };
    const QString chosen = plainPath(translatedPath) ? translatedPath : path;
    QString root = base.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + chosen;
}

QString FaqPageAddress(const QString& site)
{
    return MakerPageAddress(site, _("/faqs/"), QStringLiteral("/faqs/"));
}

QString DownloadsPageAddress(const QString& site)
{
    return MakerPageAddress(site, _("/downloads/"), QStringLiteral("/downloads/"));
}
