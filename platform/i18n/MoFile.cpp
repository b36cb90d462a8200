#include "platform/i18n/MoFile.h"

#include "platform/base/UException.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t MoMagic = 0x950412deU;
constexpr std::uint32_t MoMagicSwapped = 0xde120495U;

std::uint32_t ReadWord(const QByteArray& data, qsizetype offset, bool bigEndian)
{
    if (offset < 0 || offset + 4 > data.size())
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    if (bigEndian)
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16)
            | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8)
        | std::uint32_t(p[0]);
}

struct TMoString
{
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;
};

// The descriptor (length, offset) of a string in the table at tableOffset.
TMoString ReadDescriptor(
    const QByteArray& data, std::uint32_t tableOffset, std::uint32_t index, bool bigEndian)
{
    const qint64 descriptor = qint64(tableOffset) + qint64(index) * 8;
    const std::uint32_t length = ReadWord(data, descriptor, bigEndian);
    const std::uint32_t offset = ReadWord(data, descriptor + 4, bigEndian);
    if (qint64(offset) + qint64(length) > data.size())
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
    return { offset, length };
}

// Strings share no bytes, so reading them all copies no more than the file holds.
void CheckNoOverlaps(std::vector<TMoString> strings)
{
    std::sort(strings.begin(), strings.end(),
        [](const TMoString& a, const TMoString& b) { return a.Offset < b.Offset; });
    qint64 end = 0;
    for (const TMoString& string : strings) {
        if (string.Length == 0)
            continue;
        if (string.Offset < end)
            throw EConvertError(
                QStringLiteral("The translation catalogue is damaged: its strings overlap."));
        end = qint64(string.Offset) + string.Length;
    }
}

} // namespace

void TMoFile::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open the translation catalogue ") + fileName);
    LoadFromBytes(file.readAll());
}

void TMoFile::LoadFromBytes(const QByteArray& data)
{
    const std::uint32_t magic = ReadWord(data, 0, false);
    if (magic != MoMagic && magic != MoMagicSwapped)
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
    const bool bigEndian = magic == MoMagicSwapped;
    const std::uint32_t count = ReadWord(data, 8, bigEndian);
    const std::uint32_t originals = ReadWord(data, 12, bigEndian);
    const std::uint32_t translations = ReadWord(data, 16, bigEndian);
    // Each entry needs two 8-byte descriptors, so the count cannot exceed the file size.
    if (qint64(count) * 16 > data.size())
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));

    std::vector<TMoString> strings;
    strings.reserve(std::size_t(count) * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        strings.push_back(ReadDescriptor(data, originals, i, bigEndian));
        strings.push_back(ReadDescriptor(data, translations, i, bigEndian));
    }
    CheckNoOverlaps(strings);

    QHash<QByteArray, QByteArray> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        QByteArray id = data.mid(strings[2 * i].Offset, strings[2 * i].Length);
        QByteArray text = data.mid(strings[2 * i + 1].Offset, strings[2 * i + 1].Length);
        if (id.isEmpty())
            continue; // the catalogue's header entry
        // Plural entries hold "singular\0plural" and their forms separated by \0.
        if (const qsizetype zero = id.indexOf('\0'); zero >= 0)
            id.truncate(zero);
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text.truncate(zero);
        if (text.isEmpty())
            continue;
        entries.insert(id, text);
    }
    FEntries = std::move(entries);
}

const QByteArray* TMoFile::Find(const QByteArray& msgid) const
{
    const auto it = FEntries.constFind(msgid);
    return it == FEntries.constEnd() ? nullptr : &it.value();
}
