#pragma once

// Reader of GNU gettext .mo catalogues (both byte orders). Every offset and length in the
// file is checked against its size; a damaged file raises EConvertError, a missing or
// unreadable one EFileError. Plural entries translate their singular id to the first form.

#include <QByteArray>
#include <QHash>
#include <QString>

class TMoFile
{
public:
    TMoFile() = default;

    // Replaces the entries with those of the file / of the bytes of a .mo file.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& data);

    // The translation of Msgid (UTF-8), or nullptr when the catalogue has none.
    [[nodiscard]] const QByteArray* Find(const QByteArray& msgid) const;

    [[nodiscard]] qsizetype Count() const { return FEntries.size(); }

private:
    QHash<QByteArray, QByteArray> FEntries;
};
