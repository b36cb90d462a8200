#pragma once

// Reader of GNU gettext .mo catalogues (both byte orders). Every offset and length in the
// file is checked against its size; a damaged file raises EConvertError, a missing or
// unreadable one EFileError. Plural entries translate their singular id to the first form.
//
// The file's bytes are kept as read and the entries point into them: a catalogue of
// several hundred thousand names is looked up by bisection without a copy of each string.
// Catalogues written by msgfmt list their ids sorted and are used in file order; others are
// sorted once when read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class TMoFile
{
public:
    TMoFile() = default;

    // Replaces the entries with those of the file / of the bytes of a .mo file.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& data);

    // The translation of Msgid (UTF-8), or nullptr when the catalogue has none.
    [[nodiscard]] const QByteArray* Find(QByteArrayView msgid) const;

    [[nodiscard]] qsizetype Count() const { return qsizetype(FEntries.size()); }

private:
    struct TEntry
    {
        std::uint32_t IdOffset = 0;
        std::uint32_t IdLength = 0;
        QByteArray Text; // a view into FData
    };
    [[nodiscard]] std::string_view IdOf(const TEntry& entry) const
    {
        return std::string_view(FData.constData() + entry.IdOffset, entry.IdLength);
    }

    QByteArray FData;
    std::vector<TEntry> FEntries; // by id, one per id
};
