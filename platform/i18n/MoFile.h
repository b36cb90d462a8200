#pragma once

// Reader of GNU gettext .mo catalogues (both byte orders). Every offset and length in the
// file is checked against its size; a damaged file raises EConvertError, a missing or
// unreadable one EFileError. Plural entries translate their singular id to the first form.
//
// The file's bytes are kept as they are and the entries point into them: a catalogue of
// several hundred thousand names is looked up by bisection without a copy of each string. A
// file is read whole into memory, never mapped (TFileContents): an update that rewrites it in
// place while the program runs leaves the catalogue as it was read. Catalogues written by
// msgfmt list their ids sorted and are used in file order; others are sorted once when read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class TFileContents;

class TMoFile
{
public:
    TMoFile() = default;

    // Replaces the entries with those of the file / of the bytes of a .mo file. A file larger
    // than maxSize bytes is refused (EFileError naming it), as is one whose entries find no
    // memory.
    void LoadFromFile(const QString& fileName, qint64 maxSize);
    void LoadFromBytes(const QByteArray& data);

    // The translation of msgid (UTF-8), or a null view when the catalogue has none. The view
    // stays valid while this catalogue, or a copy of it, lives.
    [[nodiscard]] QByteArrayView Find(QByteArrayView msgid) const;

    [[nodiscard]] qsizetype Count() const { return qsizetype(FEntries.size()); }

private:
    struct TEntry
    {
        std::uint32_t IdOffset = 0;
        std::uint32_t IdLength = 0;
        std::uint32_t TextOffset = 0;
        std::uint32_t TextLength = 0;
    };
    [[nodiscard]] std::string_view IdOf(const TEntry& entry) const
    {
        return std::string_view(FData.constData() + entry.IdOffset, entry.IdLength);
    }
    void Load(const QByteArray& data, std::shared_ptr<const TFileContents> contents);

    QByteArray FData;
    // The file's bytes that FData shows (none when FData holds its own), shared by the copies.
    std::shared_ptr<const TFileContents> FContents;
    std::vector<TEntry> FEntries; // by id, one per id
};
