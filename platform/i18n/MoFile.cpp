#include "platform/i18n/MoFile.h"

#include "platform/base/UException.h"

#include <QFile>

#include <cstdint>

namespace {

constexpr std::uint32_t MoMagic = 0x950412deU;
constexpr std::uint32_t MoMagicSwapped = 0xde120495U;

std::uint32_t ReadWord(const QByteArray& data, qsizetype offset, bool bigEndian)
{
    if (offset < 0 || offset + 4 > data.size())
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    if (bigEndian)
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8)
               | std::uint32_t(p[3]);
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8)
           | std::uint32_t(p[0]);
}

// The string of a descriptor (length, offset) in the table at TableOffset.
QByteArray ReadString(const QByteArray& data, std::uint32_t tableOffset, std::uint32_t index,
                      bool bigEndian)
{
    const qint64 descriptor = qint64(tableOffset) + qint64(index) * 8;
    const std::uint32_t length = ReadWord(data, descriptor, bigEndian);
    const std::uint32_t offset = ReadWord(data, descriptor + 4, bigEndian);
    if (qint64(offset) + qint64(length) > data.size())
        throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
    return data.mid(offset, length);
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

    QHash<QByteArray, QByteArray> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        QByteArray id = ReadString(data, originals, i, bigEndian);
        QByteArray text = ReadString(data, translations, i, bigEndian);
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
