#include "platform/i18n/MoFile.h"

#include "platform/base/UException.h"
#include "platform/base/UFileContents.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t MoMagic = 0x950412deU;
constexpr std::uint32_t MoMagicSwapped = 0xde120495U;

[[noreturn]] void Damaged()
{
    throw EConvertError(QStringLiteral("The translation catalogue is damaged."));
}

std::uint32_t ReadWord(const QByteArray& data, qint64 offset, bool bigEndian)
{
    if (offset < 0 || offset + 4 > data.size())
        Damaged();
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + offset);
    if (bigEndian)
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16)
            | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8)
        | std::uint32_t(p[0]);
}

struct TSpan
{
    std::uint32_t Offset;
    std::uint32_t Length;
};

// The descriptor (length, offset) of a string in the table at tableOffset, inside the file.
TSpan ReadDescriptor(
    const QByteArray& data, std::uint32_t tableOffset, std::uint32_t index, bool bigEndian)
{
    const qint64 descriptor = qint64(tableOffset) + qint64(index) * 8;
    const std::uint32_t length = ReadWord(data, descriptor, bigEndian);
    const std::uint32_t offset = ReadWord(data, descriptor + 4, bigEndian);
    if (qint64(offset) + qint64(length) > data.size())
        Damaged();
    return { offset, length };
}

// The string cut at its first NUL (plural entries hold "singular\0plural" and their forms
// separated by NUL).
TSpan CutAtNul(const QByteArray& data, TSpan span)
{
    const char* begin = data.constData() + span.Offset;
    const auto* zero = static_cast<const char*>(std::memchr(begin, '\0', span.Length));
    return { span.Offset, zero ? std::uint32_t(zero - begin) : span.Length };
}

// Strings share no bytes: a catalogue whose descriptors point into each other is damaged (it
// would let a small file stand for far more text than it holds). msgfmt writes the strings in
// table order (originals, then translations), so the usual file is checked in one pass over its
// descriptors; only another order needs the strings listed and sorted.
void CheckNoOverlaps(const QByteArray& data, std::uint32_t count, std::uint32_t originals,
    std::uint32_t translations, bool bigEndian)
{
    const auto spanAt = [&](std::uint32_t i) {
        return i < count ? ReadDescriptor(data, originals, i, bigEndian)
                         : ReadDescriptor(data, translations, i - count, bigEndian);
    };
    qint64 end = 0;
    bool inOrder = true;
    for (std::uint32_t i = 0; i < 2 * count && inOrder; ++i) {
        const TSpan string = spanAt(i);
        if (string.Length == 0)
            continue;
        inOrder = string.Offset >= end;
        end = qint64(string.Offset) + string.Length;
    }
    if (inOrder)
        return;
    std::vector<TSpan> strings(std::size_t(count) * 2);
    for (std::uint32_t i = 0; i < 2 * count; ++i)
        strings[i] = spanAt(i);
    std::sort(strings.begin(), strings.end(),
        [](const TSpan& a, const TSpan& b) { return a.Offset < b.Offset; });
    end = 0;
    for (const TSpan& string : strings) {
        if (string.Length == 0)
            continue;
        if (string.Offset < end)
            throw EConvertError(
                QStringLiteral("The translation catalogue is damaged: its strings overlap."));
        end = qint64(string.Offset) + string.Length;
    }
}

} // namespace

void TMoFile::LoadFromFile(const QString& fileName, qint64 maxSize)
{
    auto contents = std::make_shared<const TFileContents>(fileName, maxSize);
    const QByteArray bytes = contents->Bytes();
    try {
        Load(bytes, std::move(contents));
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryReading(fileName);
    }
}

void TMoFile::LoadFromBytes(const QByteArray& data)
{
    Load(data, nullptr);
}

void TMoFile::Load(const QByteArray& data, std::shared_ptr<const TFileContents> contents)
{
    const std::uint32_t magic = ReadWord(data, 0, false);
    if (magic != MoMagic && magic != MoMagicSwapped)
        Damaged();
    const bool bigEndian = magic == MoMagicSwapped;
    const std::uint32_t count = ReadWord(data, 8, bigEndian);
    const std::uint32_t originals = ReadWord(data, 12, bigEndian);
    const std::uint32_t translations = ReadWord(data, 16, bigEndian);
    // Each entry needs two 8-byte descriptors, so the count cannot exceed the file size.
    if (qint64(count) * 16 > data.size())
        Damaged();
    CheckNoOverlaps(data, count, originals, translations, bigEndian);

    const auto idOf = [&data](const TEntry& entry) {
        return std::string_view(data.constData() + entry.IdOffset, entry.IdLength);
    };
    std::vector<TEntry> entries;
    entries.reserve(count);
    bool sorted = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const TSpan id = CutAtNul(data, ReadDescriptor(data, originals, i, bigEndian));
        const TSpan text = CutAtNul(data, ReadDescriptor(data, translations, i, bigEndian));
        if (id.Length == 0 || text.Length == 0)
            continue; // the catalogue's header entry, or no translation
        const TEntry entry { id.Offset, id.Length, text.Offset, text.Length };
        if (sorted && !entries.empty() && idOf(entries.back()) > idOf(entry))
            sorted = false;
        entries.push_back(entry);
    }
    if (!sorted)
        std::stable_sort(entries.begin(), entries.end(),
            [&idOf](const TEntry& a, const TEntry& b) { return idOf(a) < idOf(b); });
    // An id listed twice: the later entry holds.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && idOf(entries[i]) == idOf(entries[i + 1]))
            continue;
        entries[kept++] = entries[i];
    }
    entries.resize(kept);
    // Given back only when much was dropped: a copy of the list costs more than the room kept
    // for the header entry and a few untranslated ones.
    if (kept < entries.capacity() - entries.capacity() / 4)
        entries.shrink_to_fit();
    FData = data;
    FContents = std::move(contents);
    FEntries = std::move(entries);
}

QByteArrayView TMoFile::Find(QByteArrayView msgid) const
{
    const std::string_view key(msgid.data(), std::size_t(msgid.size()));
    const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), key,
        [this](const TEntry& entry, std::string_view id) { return IdOf(entry) < id; });
    if (it == FEntries.end() || IdOf(*it) != key)
        return {};
    return QByteArrayView(FData.constData() + it->TextOffset, qsizetype(it->TextLength));
}
