/*
 * Turns entry names found in archives into paths that may be written below a folder, and turns
 * names into the form an archive stores. For extraction a name goes through CleanEntryName, which
 * refuses it or gives a relative path with '/' separators, and then through TargetPathBelow, which
 * joins that path to the folder and looks on disk for links. For writing, StoredEntryName strips
 * unwanted leading parts instead of refusing the name. The functions share no state, and only
 * TargetPathBelow touches the file system.
 */
#include "platform/archive/ArchiveLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace ox::archive {

std::optional<QString> CleanEntryName(const QString& name)
{
    QString n = name;
    // Done before any check, so that the tests below need to know one separator only: "..\x"
    // becomes "../x" and is refused, and a name with two leading backslashes now starts with '/'.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')))
        return std::nullopt;
    if (n.size() >= 2 && n.at(1) == QLatin1Char(':'))
        return std::nullopt; // drive letter, also "C:x" relative to a drive
    for (const QChar c : n) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return std::nullopt;
    }
    QStringList parts;
    // "a//./b/" splits into "a", "", ".", "b" and "" and comes out as "a/b". The trailing slash of
    // a folder entry is lost here, so callers must tell folders by other means.
    for (const QString& part : n.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return std::nullopt;
        parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

QString StoredEntryName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Loops because taking one prefix away can uncover another: ".././/a" becomes ".//a", then
    // "/a", then "a".
    for (;;) {
        if (n.startsWith(QLatin1Char('/')))
            n.remove(0, 1);
        else if (n.startsWith(QLatin1String("./")))
            n.remove(0, 2);
        else if (n.startsWith(QLatin1String("../")))
            n.remove(0, 3);
        else
            break;
    }
    return n;
}

QString DecodeCp437(const QByteArray& bytes)
{
    static const char16_t kHigh[128] = { 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5,
        0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6,
        0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3,
        0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593,
        0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
        0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A,
        0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
        0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590,
        0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
        0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
        0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0 };
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // char may be signed; without the cast a byte such as 0x80 could turn negative and miss
        // the table instead of giving kHigh[0].
        const auto b = static_cast<unsigned char>(ch);
        out.append(b < 128 ? QChar(b) : QChar(kHigh[b - 128]));
    }
    return out;
}

QString TargetPathBelow(const QString& folder, const QString& cleanRelative)
{
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString target = QDir::cleanPath(base + QLatin1Char('/') + cleanRelative);
    // The slash at the end of the prefix matters: for the folder "/out", the path "/outer/x" would
    // otherwise count as lying below it.
    if (!target.startsWith(base + QLatin1Char('/')))
        throw EArchiveError(QStringLiteral("Archive entry \"%1\" lies outside the target folder")
                                .arg(cleanRelative));
    // A link already standing in the target folder must not lead the entry elsewhere.
    QString path = base;
    // For "a/b/c" this tests "a", "a/b" and "a/b/c" below the folder, so the target itself may not
    // be a link either. The folder is not tested and may be one.
    for (const QString& part : cleanRelative.split(QLatin1Char('/'))) {
        path += QLatin1Char('/') + part;
        if (QFileInfo(path).isSymLink())
            throw EArchiveError(
                QStringLiteral("Archive entry \"%1\" would be written through a link")
                    .arg(cleanRelative));
    }
    return target;
}

} // namespace ox::archive
