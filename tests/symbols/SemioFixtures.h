/*
 * Builds gettext .mo files in memory and writes them where gettext looks for them. WriteCatalogue
 * makes the folders and stores what MoBytes returns, while WriteBytes stores given bytes
 * unchanged.
 */
#pragma once

// Generated fixtures of the catalogue tests and benchmarks: gettext catalogues written as .mo
// bytes, and catalogue files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <map>

namespace fixtures {

// A GNU .mo file (little-endian, no hash table) with the pairs.
inline QByteArray MoBytes(const std::map<QByteArray, QByteArray>& pairs)
{
    const quint32 n = quint32(pairs.size() + 1); // with the header entry ""
    // The layout is header, key table, value table, strings. With one pair n is 2, so the tables
    // start at 28 and 44 and the strings at 60.
    const quint32 origTable = 28;
    const quint32 transTable = origTable + 8 * n;
    quint32 offset = transTable + 8 * n;
    QByteArray tables;
    QByteArray strings;
    std::map<QByteArray, QByteArray> all = pairs;
    // The empty key sorts first, and the map keeps the keys in the byte order that gettext's
    // binary search needs. The given pairs must not hold an empty key, since n already adds one.
    all[QByteArray()] = QByteArray("Content-Type: text/plain; charset=UTF-8\n");
    QByteArray orig;
    QByteArray trans;
    const auto put = [](QByteArray& table, quint32 length, quint32 at) {
        char buffer[8];
        qToLittleEndian<quint32>(length, buffer);
        qToLittleEndian<quint32>(at, buffer + 4);
        table.append(buffer, 8);
    };
    for (const auto& [key, value] : all) {
        // The length leaves out the closing NUL, while strings.size() counts it for the next
        // offset.
        put(orig, quint32(key.size()), offset + quint32(strings.size()));
        strings += key;
        strings += '\0';
    }
    // Same order as the keys, since entry i of both tables belongs together.
    for (const auto& [key, value] : all) {
        put(trans, quint32(value.size()), offset + quint32(strings.size()));
        strings += value;
        strings += '\0';
    }
    QByteArray header(28, '\0');
    qToLittleEndian<quint32>(0x950412de, header.data());
    qToLittleEndian<quint32>(0, header.data() + 4);
    qToLittleEndian<quint32>(n, header.data() + 8);
    qToLittleEndian<quint32>(origTable, header.data() + 12);
    qToLittleEndian<quint32>(transTable, header.data() + 16);
    return header + orig + trans + strings;
}

// Writes <localeDir>/<language>/LC_MESSAGES/<domain>.mo.
inline void WriteCatalogue(const QString& localeDir, const QString& language,
    const std::map<QByteArray, QByteArray>& pairs, const char* domain = "semionames")
{
    const QString dir = localeDir + QLatin1Char('/') + language + QStringLiteral("/LC_MESSAGES");
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(domain) + QStringLiteral(".mo"));
    if (file.open(QIODevice::WriteOnly))
        file.write(MoBytes(pairs));
}

// Replaces an existing file; the folder must exist already.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace fixtures
