/*
 * Reads and writes zip archives, streaming stored and deflated entries in 64 KB pieces. ZipReader
 * reads the whole directory when it is opened and checks it against the limits; Extract then picks
 * zlib, WavPack or libarchive by method and passes the bytes to a sink, while a Counter holds the
 * real output to the limits. ZipWriter puts a header with empty sizes ahead of each entry, fills
 * them in when the entry ends, and keeps a record of it for the directory that Close writes.
 * Without that directory the archive cannot be read, so Close is the last step.
 */
#include "platform/archive/ZipArchive.h"

#include "platform/archive/WavPackCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <array>
#include <cstring>

namespace ox::archive {

namespace {

// Bits of the flags field that the code tests, sets or clears. A data descriptor means that
// checksum and sizes follow the data instead of standing in the local header.
constexpr quint16 kFlagEncrypted = 0x0001;
constexpr quint16 kFlagDataDescriptor = 0x0008;
constexpr quint16 kFlagUtf8 = 0x0800;
constexpr qint64 kChunk = 64 * 1024;

[[noreturn]] void Fail(const QString& fileName, const QString& what)
{
    throw EArchiveError(QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), what));
}

void PutLe16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void PutLe32(QByteArray& out, quint32 v)
{
    // Low half first: 0x04034b50 comes out as 50 4B 03 04, the letters "PK" followed by 3 and 4.
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

// Checksum, compressed size and size, as a local header and a central record hold them.
void PutSizes(QByteArray& out, quint32 crc, quint32 compressedSize, quint32 size)
{
    PutLe32(out, crc);
    PutLe32(out, compressedSize);
    PutLe32(out, size);
}

// The fields a local header and a central record share, from the flags to the length of the
// extra field (which we never write).
void PutEntryFields(QByteArray& out, quint32 flags, quint32 method, quint32 dosDate, quint32 crc,
    quint32 compressedSize, quint32 size, quint32 nameLength)
{
    // These fields take 24 bytes. With signature and version before them, a local header has 4 + 2
    // + 24 = 30 bytes ahead of the name, the figure the reader uses as well.
    PutLe16(out, flags);
    PutLe16(out, method);
    PutLe32(out, dosDate);
    PutSizes(out, crc, compressedSize, size);
    PutLe16(out, nameLength);
    PutLe16(out, 0);
}

// A one-entry zip in memory around the stored bytes of an entry, so that libarchive can
// decode the methods we do not inflate ourselves without ever seeing the outside name.
QByteArray SingleEntryZip(const ZipEntryInfo& e, const QByteArray& raw, quint32 dosDate)
{
    // The sizes are written into the header here, so no descriptor follows, and the name is a
    // plain "e". Other bits stay, as a method may need them for decoding.
    const quint16 flags = e.Flags & ~(kFlagDataDescriptor | kFlagUtf8);
    QByteArray z;
    PutLe32(z, 0x04034b50);
    PutLe16(z, 63);
    PutEntryFields(
        z, flags, quint32(e.Method), dosDate, e.Crc, quint32(raw.size()), quint32(e.Size), 1);
    z.append('e');
    z.append(raw);
    // For 100 stored bytes this is 30 + 1 + 100 = 131, and the directory that follows has 46 + 1 =
    // 47 bytes.
    const quint32 cdOffset = quint32(z.size());
    PutLe32(z, 0x02014b50);
    PutLe16(z, 63);
    PutLe16(z, 63);
    PutEntryFields(
        z, flags, quint32(e.Method), dosDate, e.Crc, quint32(raw.size()), quint32(e.Size), 1);
    PutLe16(z, 0);
    PutLe16(z, 0);
    PutLe16(z, 0);
    PutLe32(z, 0);
    // The offset of the local header, which is 0 because it opens the buffer.
    PutLe32(z, 0);
    z.append('e');
    const quint32 cdSize = quint32(z.size()) - cdOffset;
    PutLe32(z, 0x06054b50);
    PutLe16(z, 0);
    PutLe16(z, 0);
    PutLe16(z, 1);
    PutLe16(z, 1);
    PutLe32(z, cdSize);
    PutLe32(z, cdOffset);
    PutLe16(z, 0);
    return z;
}

// One zlib stream kept for a whole archive: starting a stream per entry costs more than
// compressing a small picture.
class TInflater
{
public:
    ~TInflater()
    {
        if (FActive)
            inflateEnd(&FZ);
    }
    // Gives a stream ready for a new entry: set up on the first call, merely reset later, which
    // keeps its memory. There is one stream per object, so an entry must be finished before the
    // next one asks for it.
    z_stream& Get()
    {
        if (!FActive) {
            // Negative window bits mean raw deflate data, without zlib header or checksum; a zip
            // keeps its own CRC-32.
            if (inflateInit2(&FZ, -MAX_WBITS) != Z_OK)
                throw EArchiveError(QStringLiteral("cannot start decompression"));
            FActive = true;
        } else {
            inflateReset(&FZ);
        }
        return FZ;
    }

private:
    z_stream FZ {};
    bool FActive = false;
};

// The writing counterpart of TInflater. The stream is reused as long as the level stays the same.
class TDeflater
{
public:
    ~TDeflater()
    {
        if (FActive)
            deflateEnd(&FZ);
    }
    z_stream& Get(int level)
    {
        // The level is fixed when a stream is set up, so another one needs a new stream: entries
        // at 6, 6 and 9 cause a setup, a reset and a second setup.
        if (FActive && level != FLevel) {
            deflateEnd(&FZ);
            FZ = z_stream {};
            FActive = false;
        }
        if (!FActive) {
            if (deflateInit2(&FZ, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw EArchiveError(QStringLiteral("cannot compress"));
            FActive = true;
            FLevel = level;
        } else {
            deflateReset(&FZ);
        }
        return FZ;
    }

private:
    z_stream FZ {};
    bool FActive = false;
    int FLevel = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct ZipReader::Impl
{
    QString FileName;
    ArchiveLimits Limits;
    QFile File;
    qint64 FileSize = 0;
    // Entries, LocalOffsets and DosDates run in parallel: the same index means the same entry, so
    // they must grow together.
    std::vector<ZipEntryInfo> Entries;
    std::vector<quint64> LocalOffsets;
    std::vector<quint32> DosDates;
    // Runs over the whole life of the reader and is not reset, so an entry extracted twice counts
    // twice towards MaxTotalSize.
    qint64 TotalExtracted = 0;
    TInflater Inflater;
    std::vector<char> Buffer;

    // Gives exactly size bytes or throws, so callers can use fixed offsets in the result without
    // testing its length. Moves the file position.
    QByteArray ReadAt(qint64 offset, qint64 size)
    {
        // Compared without adding: offsets read from the archive may lie near the end of the
        // number range.
        if (offset < 0 || size < 0 || size > FileSize || offset > FileSize - size
            || !File.seek(offset))
            Fail(FileName, QStringLiteral("the archive is damaged or cut off"));
        QByteArray bytes = File.read(size);
        if (bytes.size() != size)
            Fail(FileName, QStringLiteral("the archive is damaged or cut off"));
        return bytes;
    }

    // Little-endian like its namesake in the WavPack code, but for up to 8 bytes. The caller must
    // make sure that they lie within b.
    static quint64 Le(const QByteArray& b, qsizetype at, int bytes)
    {
        quint64 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
        return v;
    }

    void ReadDirectory()
    {
        const auto notZip
            = [this] { Fail(FileName, QStringLiteral("not a readable zip archive")); };
        // The end record has 22 bytes and may be followed by a comment of up to 65535, so it must
        // begin within the last 65557 bytes of the file.
        const qint64 tailSize = qMin<qint64>(FileSize, 22 + 65535);
        if (tailSize < 22)
            notZip();
        const QByteArray tail = ReadAt(FileSize - tailSize, tailSize);
        qsizetype eocd = -1;
        // Searches backwards from the last place where a whole record fits, so the match closest
        // to the end of the file is taken.
        for (qsizetype i = tail.size() - 22; i >= 0; --i) {
            if (Le(tail, i, 4) == 0x06054b50) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0)
            notZip();
        quint64 count = Le(tail, eocd + 10, 2);
        quint64 cdSize = Le(tail, eocd + 12, 4);
        quint64 cdOffset = Le(tail, eocd + 16, 4);
        const qint64 eocdPos = FileSize - tailSize + eocd;
        // A field of all ones says that the real value stands in the zip64 end record, found
        // through a 20-byte locator right before the end record. Without a locator the values are
        // taken as they are, since 65535 can also be a true count.
        if ((count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) && eocdPos >= 20) {
            const QByteArray locator = ReadAt(eocdPos - 20, 20);
            if (Le(locator, 0, 4) == 0x07064b50) {
                // A position too large for qint64 turns negative in the cast, and ReadAt refuses
                // it.
                const QByteArray end64 = ReadAt(qint64(Le(locator, 8, 8)), 56);
                if (Le(end64, 0, 4) != 0x06064b50)
                    notZip();
                count = Le(end64, 32, 8);
                cdSize = Le(end64, 40, 8);
                cdOffset = Le(end64, 48, 8);
            }
        }
        // A 64-bit count may turn negative in the cast, hence the second test. Both come before
        // the count is used to reserve memory.
        if (qint64(count) > Limits.MaxEntries || qint64(count) < 0)
            Fail(FileName, QStringLiteral("too many entries (%1)").arg(count));
        // Subtracts instead of adding, as a sum of two 64-bit values from the file could wrap. The
        // first test keeps the difference from going below zero.
        if (cdOffset > quint64(FileSize) || cdSize > quint64(FileSize) - cdOffset)
            notZip();
        const QByteArray cd = ReadAt(qint64(cdOffset), qint64(cdSize));
        qint64 total = 0;
        qsizetype pos = 0;
        Entries.reserve(size_t(count));
        for (quint64 n = 0; n < count; ++n) {
            // The fixed part of a directory record is 46 bytes; the lengths read next give the
            // size of the variable part.
            if (pos + 46 > cd.size() || Le(cd, pos, 4) != 0x02014b50)
                Fail(FileName, QStringLiteral("the archive directory is damaged"));
            const qsizetype nameLen = qsizetype(Le(cd, pos + 28, 2));
            const qsizetype extraLen = qsizetype(Le(cd, pos + 30, 2));
            const qsizetype commentLen = qsizetype(Le(cd, pos + 32, 2));
            if (pos + 46 + nameLen + extraLen + commentLen > cd.size())
                Fail(FileName, QStringLiteral("the archive directory is damaged"));
            ZipEntryInfo e;
            const quint32 madeBy = quint32(Le(cd, pos + 4, 2));
            e.Flags = quint16(Le(cd, pos + 8, 2));
            e.Method = int(Le(cd, pos + 10, 2));
            const quint32 dosDate = quint32(Le(cd, pos + 12, 4));
            e.Crc = quint32(Le(cd, pos + 16, 4));
            e.CompressedSize = Le(cd, pos + 20, 4);
            e.Size = Le(cd, pos + 24, 4);
            const quint32 external = quint32(Le(cd, pos + 38, 4));
            quint64 offset = Le(cd, pos + 42, 4);
            e.RawName = cd.mid(pos + 46, nameLen);
            // zip64: the fields that are all ones follow in the extra field, in this order.
            qsizetype x = pos + 46 + nameLen;
            const qsizetype xEnd = x + extraLen;
            // The extra field is a row of blocks, each with a 2-byte id and a 2-byte length. A
            // block that runs past the end stops the search, and the values found so far stand.
            while (x + 4 <= xEnd) {
                const quint64 id = Le(cd, x, 2);
                const qsizetype len = qsizetype(Le(cd, x + 2, 2));
                if (x + 4 + len > xEnd)
                    break;
                if (id == 0x0001) {
                    qsizetype f = x + 4;
                    // Takes the next 8 bytes only for a field that is all ones and moves on only
                    // then. If the offset alone is all ones, its value is the first in the block.
                    // The order of the three calls below therefore matters.
                    const auto take = [&](quint64& field) {
                        if (field == 0xFFFFFFFF && f + 8 <= x + 4 + len) {
                            field = Le(cd, f, 8);
                            f += 8;
                        }
                    };
                    take(e.Size);
                    take(e.CompressedSize);
                    take(offset);
                }
                x += 4 + len;
            }
            pos += 46 + nameLen + extraLen + commentLen;

            e.Utf8Name = (e.Flags & kFlagUtf8) != 0;
            e.Name = e.Utf8Name ? QString::fromUtf8(e.RawName) : DecodeCp437(e.RawName);
            e.IsDirectory = e.RawName.endsWith('/') || e.RawName.endsWith('\\');
            // A high byte of 3 marks an entry made on Unix, whose file mode is in the upper 16
            // bits of the external attributes. Mode 0120777 masked with 0170000 gives 0120000, a
            // symbolic link.
            e.IsSymlink = (madeBy >> 8) == 3 && ((external >> 16) & 0170000) == 0120000;
            // Compared unsigned, so that a huge value cannot slip through as a negative one. After
            // this the casts of Size to qint64 below keep its value.
            if (e.Size > quint64(Limits.MaxEntrySize))
                Fail(FileName, QStringLiteral("entry \"%1\" is too large").arg(e.Name));
            if (e.CompressedSize > quint64(FileSize) || offset >= quint64(FileSize))
                Fail(FileName, QStringLiteral("the archive directory is damaged"));
            total += qint64(e.Size);
            if (total > Limits.MaxTotalSize)
                Fail(FileName, QStringLiteral("the archive is too large when unpacked"));
            // Judges the declared sizes before anything is unpacked. With the default limits, 3
            // MiB from 1000 bytes is a ratio of 3145 and is refused; from 2000 bytes it is 1572
            // and passes.
            if (qint64(e.Size) > Limits.RatioThreshold
                && qint64(e.Size) / qMax<qint64>(1, qint64(e.CompressedSize)) > Limits.MaxRatio)
                Fail(FileName,
                    QStringLiteral("entry \"%1\" is compressed suspiciously well").arg(e.Name));
            LocalOffsets.push_back(offset);
            DosDates.push_back(dosDate);
            Entries.push_back(std::move(e));
        }
    }

    // Where the stored bytes of an entry begin (behind its local header).
    qint64 DataStart(int index)
    {
        const ZipEntryInfo& e = Entries[size_t(index)];
        const qint64 offset = qint64(LocalOffsets[size_t(index)]);
        const QByteArray local = ReadAt(offset, 30);
        if (Le(local, 0, 4) != 0x04034b50)
            Fail(FileName, QStringLiteral("entry \"%1\" is damaged").arg(e.Name));
        // The lengths must come from the local header, since its extra field may differ from the
        // one in the directory. An offset of 100 with a 5-byte name and 28 extra bytes gives 100 +
        // 30 + 5 + 28 = 163.
        const qint64 start = offset + 30 + qint64(Le(local, 26, 2)) + qint64(Le(local, 28, 2));
        if (start > FileSize || qint64(e.CompressedSize) > FileSize - start)
            Fail(FileName, QStringLiteral("entry \"%1\" is cut off").arg(e.Name));
        return start;
    }

    // Counts extracted bytes of one entry against the limits.
    struct Counter
    {
        Impl& Owner;
        const ZipEntryInfo& Entry;
        qint64 Count = 0;

        // To be called before the bytes go to the sink, so that the sink does not receive more
        // than the entry declared or the limits allow. The entry's own count starts at 0, while
        // the reader's total goes on across entries.
        void Add(qint64 n)
        {
            Count += n;
            Owner.TotalExtracted += n;
            const ArchiveLimits& l = Owner.Limits;
            if (Count > qint64(Entry.Size))
                Fail(Owner.FileName,
                    QStringLiteral("entry \"%1\" is larger than declared").arg(Entry.Name));
            if (Count > l.MaxEntrySize || Owner.TotalExtracted > l.MaxTotalSize)
                Fail(Owner.FileName, QStringLiteral("entry \"%1\" is too large").arg(Entry.Name));
            if (Count > l.RatioThreshold
                && Count / qMax<qint64>(1, qint64(Entry.CompressedSize)) > l.MaxRatio)
                Fail(Owner.FileName,
                    QStringLiteral("entry \"%1\" is compressed suspiciously well").arg(Entry.Name));
        }
    };

    void ExtractStoredOrDeflated(int index, const ByteSink& sink)
    {
        const ZipEntryInfo& e = Entries[size_t(index)];
        qint64 left = qint64(e.CompressedSize);
        // The loop below reads on from this position and uses the shared stream and buffer, so a
        // sink must not extract from the same reader while it is called.
        if (!File.seek(DataStart(index)))
            Fail(FileName, QStringLiteral("entry \"%1\" is cut off").arg(e.Name));
        Counter counter { *this, e };
        uLong crc = crc32(0, nullptr, 0);
        const bool deflated = e.Method == int(ZipMethod::Deflate);
        z_stream& z = Inflater.Get();
        std::vector<char>& out = Buffer;
        out.resize(size_t(kChunk));
        // Stored data has no end mark of its own and so counts as ended from the start; deflated
        // data must show its final block.
        bool ended = !deflated;
        // Takes each piece of output through the limits, the checksum and the sink, in that order.
        const auto emit = [&](const char* data, qint64 n) {
            counter.Add(n);
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
            sink(data, n);
        };
        while (left > 0) {
            const QByteArray in = File.read(qMin(left, kChunk));
            if (in.isEmpty())
                Fail(FileName, QStringLiteral("entry \"%1\" is cut off").arg(e.Name));
            left -= in.size();
            if (!deflated) {
                emit(in.constData(), in.size());
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            // One piece of input can unpack to many times its size, so the output buffer is
            // drained until the input is used up. Once the end mark is seen, further input is read
            // but not decoded.
            while (z.avail_in > 0 && !ended) {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(out.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                // Z_BUF_ERROR only says that no progress was possible, so it is not treated as
                // damage; the loop goes on with the next piece of input.
                if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                    Fail(FileName, QStringLiteral("entry \"%1\" is damaged").arg(e.Name));
                const qint64 produced = qint64(out.size()) - qint64(z.avail_out);
                if (produced > 0)
                    emit(out.data(), produced);
                ended = rc == Z_STREAM_END;
                if (rc == Z_BUF_ERROR && produced == 0)
                    break;
            }
        }
        // Known only after the sink has had all the bytes, so on a throw the caller must discard
        // what it received, as ExtractAll does by removing the file.
        if (!ended || counter.Count != qint64(e.Size) || quint32(crc) != e.Crc)
            Fail(FileName, QStringLiteral("entry \"%1\" is damaged (checksum)").arg(e.Name));
    }

    QByteArray ReadRaw(int index)
    {
        const ZipEntryInfo& e = Entries[size_t(index)];
        // The stored bytes are held in memory as a whole, so their size is limited like that of an
        // unpacked entry.
        if (qint64(e.CompressedSize) > Limits.MaxEntrySize)
            Fail(FileName, QStringLiteral("entry \"%1\" is too large").arg(e.Name));
        return ReadAt(DataStart(index), qint64(e.CompressedSize));
    }

    void ExtractWithLibarchive(int index, const ByteSink& sink)
    {
        const ZipEntryInfo& e = Entries[size_t(index)];
        // SingleEntryZip has 32-bit size fields only, and all ones in them would point to a zip64
        // value that it does not write.
        if (e.Size > 0xFFFFFFFEull)
            Fail(FileName, QStringLiteral("entry \"%1\" is too large").arg(e.Name));
        const QByteArray zip = SingleEntryZip(e, ReadRaw(index), DosDates[size_t(index)]);
        // Declared after zip and so freed before it: archive_read_open_memory reads from that
        // buffer in place.
        std::unique_ptr<struct archive, int (*)(struct archive*)> a(
            archive_read_new(), archive_read_free);
        archive_read_support_format_zip_seekable(a.get());
        if (archive_read_open_memory(a.get(), zip.constData(), size_t(zip.size())) != ARCHIVE_OK)
            Fail(FileName, QString::fromUtf8(archive_error_string(a.get())));
        struct archive_entry* entry = nullptr;
        if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
            Fail(FileName,
                QStringLiteral("entry \"%1\": %2")
                    .arg(e.Name, QString::fromUtf8(archive_error_string(a.get()))));
        Counter counter { *this, e };
        std::vector<char> buffer(kChunk);
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n < 0)
                Fail(FileName,
                    QStringLiteral("entry \"%1\": %2")
                        .arg(e.Name, QString::fromUtf8(archive_error_string(a.get()))));
            if (n == 0)
                break;
            counter.Add(n);
            sink(buffer.data(), n);
        }
        // An entry that ends early passes the Counter, which only looks for too many bytes, so the
        // size is compared here.
        if (counter.Count != qint64(e.Size))
            Fail(FileName, QStringLiteral("entry \"%1\" is damaged").arg(e.Name));
    }

    void ExtractWavPack(int index, const ByteSink& sink)
    {
        const ZipEntryInfo& e = Entries[size_t(index)];
        // What this entry may still add: with 4 GiB allowed in total and 3.5 GiB already
        // extracted, 512 MiB are left. The call below lowers this further to the declared size.
        const qint64 cap = qMin(Limits.MaxEntrySize, Limits.MaxTotalSize - TotalExtracted);
        QByteArray wav;
        try {
            wav = WavPackDecodeToWav(ReadRaw(index), qMin<qint64>(cap, qint64(e.Size)));
        } catch (const EArchiveError& ex) {
            // Throws the codec's message again with the names of archive and entry, which the
            // codec does not know.
            Fail(FileName, QStringLiteral("entry \"%1\": %2").arg(e.Name, ex.Message()));
        }
        // The whole file is in memory, so unlike the streaming paths this one checks size and
        // checksum before the sink gets a byte.
        if (quint64(wav.size()) != e.Size
            || crc32(0, reinterpret_cast<const Bytef*>(wav.constData()), uInt(wav.size())) != e.Crc)
            Fail(FileName, QStringLiteral("entry \"%1\" is damaged (checksum)").arg(e.Name));
        Counter counter { *this, e };
        counter.Add(wav.size());
        sink(wav.constData(), wav.size());
    }
};

ZipReader::ZipReader(const QString& fileName, const ArchiveLimits& limits)
    : d(std::make_unique<Impl>())
{
    d->FileName = fileName;
    d->Limits = limits;
    d->File.setFileName(fileName);
    if (!d->File.open(QIODevice::ReadOnly))
        Fail(fileName, QStringLiteral("cannot open: %1").arg(d->File.errorString()));
    // Must be set before ReadDirectory, as ReadAt measures each request against it.
    d->FileSize = d->File.size();
    d->ReadDirectory();
}

ZipReader::~ZipReader() = default;

const QString& ZipReader::FileName() const
{
    return d->FileName;
}

const std::vector<ZipEntryInfo>& ZipReader::Entries() const
{
    return d->Entries;
}

int ZipReader::IndexOf(const QString& name) const
{
    // Names must match exactly, including case and the trailing slash of a folder. With duplicates
    // the first entry is returned, and -1 means not found.
    for (size_t i = 0; i < d->Entries.size(); ++i) {
        if (d->Entries[i].Name == name)
            return int(i);
    }
    return -1;
}

void ZipReader::Extract(int index, const ByteSink& sink)
{
    if (index < 0 || index >= int(d->Entries.size()))
        throw EArgumentException(QStringLiteral("zip entry index out of range"));
    const ZipEntryInfo& e = d->Entries[size_t(index)];
    // Refused here for every method, so the extraction paths need not deal with encrypted data.
    if (e.Flags & kFlagEncrypted)
        Fail(d->FileName, QStringLiteral("entry \"%1\" is encrypted").arg(e.Name));
    switch (e.Method) {
    case int(ZipMethod::Stored):
    case int(ZipMethod::Deflate):
        d->ExtractStoredOrDeflated(index, sink);
        break;
    case int(ZipMethod::WavPack):
        d->ExtractWavPack(index, sink);
        break;
    // Other methods are left to libarchive, which reports the ones it cannot decode.
    default:
        d->ExtractWithLibarchive(index, sink);
        break;
    }
}

QByteArray ZipReader::ExtractToBytes(int index)
{
    QByteArray out;
    Extract(index, [&out](const char* data, qint64 size) { out.append(data, qsizetype(size)); });
    return out;
}

void ZipReader::ExtractToDevice(int index, QIODevice& device)
{
    Extract(index, [&](const char* data, qint64 size) {
        // A short write counts as a failure and ends the extraction through the exception.
        if (device.write(data, size) != size)
            throw EFileError(QStringLiteral("Could not write: %1").arg(device.errorString()));
    });
}

void ZipReader::ExtractAll(const QString& folder)
{
    // All targets are worked out before the first write, so one unsafe name or link refuses the
    // whole archive and leaves the folder as it was. targets has the same order as Entries.
    std::vector<QString> targets;
    targets.reserve(d->Entries.size());
    for (const ZipEntryInfo& e : d->Entries) {
        const std::optional<QString> clean = CleanEntryName(e.Name);
        if (!clean || e.IsSymlink)
            Fail(d->FileName, QStringLiteral("unsafe entry name \"%1\"").arg(e.Name));
        targets.push_back(TargetPathBelow(folder, *clean));
    }
    // Remembers the last folder made, since files of one folder mostly follow each other and need
    // not ask the file system each time.
    QString madeDir;
    for (size_t i = 0; i < d->Entries.size(); ++i) {
        const QString& target = targets[i];
        if (d->Entries[i].IsDirectory) {
            QDir().mkpath(target);
            continue;
        }
        const QString dir = QFileInfo(target).absolutePath();
        if (dir != madeDir) {
            QDir().mkpath(dir);
            madeDir = dir;
        }
        // A plain file (no flush to disk per entry): a failed entry is removed again.
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFileError(QStringLiteral("Could not create %1").arg(target));
        try {
            ExtractToDevice(int(i), file);
            // Sends Qt's buffer to the system, so that a full disk is noticed here and not at the
            // close in the destructor, which cannot report it.
            if (!file.flush())
                throw EFileError(QStringLiteral("Could not write %1").arg(target));
        } catch (...) {
            // Closed first, as Windows does not delete a file that is open. Files extracted before
            // this one stay.
            file.close();
            file.remove();
            throw;
        }
    }
}

QByteArray ZipReader::RawData(int index)
{
    if (index < 0 || index >= int(d->Entries.size()))
        throw EArgumentException(QStringLiteral("zip entry index out of range"));
    // Gives the bytes still compressed, and also still encrypted if they are; AddRaw tests for
    // that itself.
    return d->ReadRaw(index);
}

// ---------------------------------------------------------------------------------------------

struct ZipWriter::Impl
{
    // What the directory will say about a finished entry. Begin fills in name, flags, method, time
    // and offset; sizes and checksum come once the data is written.
    struct CentralRecord
    {
        QByteArray Name;
        quint16 Flags = 0;
        quint16 Method = 0;
        quint32 DosTime = 0;
        quint32 Crc = 0;
        quint64 CompressedSize = 0;
        quint64 Size = 0;
        quint64 Offset = 0;
    };

    QString FileName;
    QFile OwnFile;
    // Points to the writer's own file unless the second constructor replaces it. Close compares
    // the two to see whether the file is its to close.
    QIODevice* Device = &OwnFile;
    bool Open = false;
    std::vector<CentralRecord> Central;
    TDeflater Deflater;

    static quint32 DosNow()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate date = now.date();
        const QTime time = now.time();
        // The year is counted from 1980, so 2000 is stored as 20, and earlier years are raised to
        // 1980 because the field cannot go below zero.
        const quint32 dosDate
            = quint32(((qMax(date.year(), 1980) - 1980) << 9) | (date.month() << 5) | date.day());
        // Seconds are halved to fit 5 bits: 13:45:31 gives 13 * 2048 + 45 * 32 + 15 = 28079 and
        // reads back as 13:45:30.
        const quint32 dosTime
            = quint32((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
        return (dosDate << 16) | dosTime;
    }

    void WriteBytes(const QByteArray& bytes)
    {
        if (Device->write(bytes) != bytes.size())
            Fail(FileName, QStringLiteral("cannot write: %1").arg(Device->errorString()));
    }

    void Check() const
    {
        if (!Open)
            Fail(FileName, QStringLiteral("the archive is closed"));
    }

    // Starts an entry: writes its local header with the sizes still open.
    CentralRecord Begin(const QString& name, int method, quint16 methodFlags)
    {
        // Returns the record that must be passed to End once the data is written. Entries cannot
        // overlap, since both rely on the device's current position.
        Check();
        const QString stored = StoredEntryName(name);
        if (stored.isEmpty())
            throw EArgumentException(QStringLiteral("empty zip entry name"));
        CentralRecord r;
        r.Name = stored.toUtf8();
        // The UTF-8 flag is set only for names that need it; plain ASCII reads the same in code
        // page 437.
        bool ascii = true;
        for (const char c : r.Name)
            ascii = ascii && static_cast<unsigned char>(c) < 128;
        r.Flags = quint16((ascii ? 0 : kFlagUtf8) | methodFlags);
        r.Method = quint16(method);
        r.DosTime = DosNow();
        // The device must report its position and allow seeking, as End comes back here to fill in
        // the sizes.
        r.Offset = quint64(Device->pos());
        // Offsets are stored in 32 bits, and all ones is kept for zip64, so the last usable offset
        // is 0xFFFFFFFE.
        if (r.Offset >= 0xFFFFFFFFull)
            Fail(FileName, QStringLiteral("the archive is too large"));
        QByteArray h;
        PutLe32(h, 0x04034b50);
        PutLe16(h, 20);
        // Checksum and sizes are filled in when the entry ends.
        PutEntryFields(h, r.Flags, r.Method, r.DosTime, 0, 0, 0, quint32(r.Name.size()));
        h.append(r.Name);
        WriteBytes(h);
        return r;
    }

    // Ends an entry: puts checksum and sizes into its local header.
    void End(CentralRecord r)
    {
        if (r.CompressedSize >= 0xFFFFFFFFull || r.Size >= 0xFFFFFFFFull)
            Fail(FileName,
                QStringLiteral("entry \"%1\" is too large").arg(QString::fromUtf8(r.Name)));
        const qint64 end = Device->pos();
        QByteArray sizes;
        PutSizes(sizes, r.Crc, quint32(r.CompressedSize), quint32(r.Size));
        // The checksum stands 14 bytes into the header, behind signature (4), version (2), flags
        // (2), method (2) and time (4).
        if (!Device->seek(qint64(r.Offset) + 14))
            Fail(FileName, QStringLiteral("cannot write"));
        WriteBytes(sizes);
        // Without going back to the end, the next entry would overwrite this one's data.
        if (!Device->seek(end))
            Fail(FileName, QStringLiteral("cannot write"));
        // An entry enters the directory only here. If its data fails halfway, the bytes already
        // written stay in the file, but no record points to them.
        Central.push_back(std::move(r));
    }

    // Deflates (or stores) the bytes read from next() until it returns an empty array.
    void Compress(const QString& name, int level, const std::function<QByteArray()>& next)
    {
        const bool store = level == 0;
        CentralRecord r = Begin(name, store ? 0 : 8, 0);
        uLong crc = crc32(0, nullptr, 0);
        z_stream* zp = store ? nullptr : &Deflater.Get(level);
        // Only gives the reference z something to refer to when storing; that path leaves the loop
        // body before z is used.
        z_stream dummy {};
        z_stream& z = zp ? *zp : dummy;
        QByteArray out(int(kChunk), Qt::Uninitialized);
        for (;;) {
            const QByteArray in = next();
            // The empty array ends the entry and is still passed on: deflate needs this last call
            // with Z_FINISH to write out what it holds. An entry without content therefore also
            // gets a valid, very short deflate stream.
            const bool last = in.isEmpty();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
            r.Size += quint64(in.size());
            if (store) {
                WriteBytes(in);
                r.CompressedSize += quint64(in.size());
                if (last)
                    break;
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            int rc = Z_OK;
            do {
                // A buffer filled to the brim may mean that more output is waiting, so deflate is
                // called again until it leaves room, and after the last input until it reports the
                // end of the stream.
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(out.size());
                rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                const qsizetype produced = out.size() - qsizetype(z.avail_out);
                WriteBytes(out.left(produced));
                r.CompressedSize += quint64(produced);
            } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
            if (last)
                break;
        }
        r.Crc = quint32(crc);
        End(std::move(r));
    }

    void Finish()
    {
        const quint64 cdOffset = quint64(Device->pos());
        QByteArray cd;
        for (const CentralRecord& r : Central) {
            PutLe32(cd, 0x02014b50);
            // The 3 marks the entry as made on Unix, so that the upper half of the external
            // attributes is read as a file mode; ReadDirectory applies the same rule.
            PutLe16(cd, (3 << 8) | 20);
            PutLe16(cd, 20);
            PutEntryFields(cd, r.Flags, r.Method, r.DosTime, r.Crc, quint32(r.CompressedSize),
                quint32(r.Size), quint32(r.Name.size()));
            PutLe16(cd, 0);
            PutLe16(cd, 0);
            PutLe16(cd, 0);
            // The mode of a regular file, readable for all and writable for its owner.
            PutLe32(cd, 0100644u << 16);
            PutLe32(cd, quint32(r.Offset));
            cd.append(r.Name);
        }
        const quint64 count = Central.size();
        QByteArray tail;
        // 0xFFFF in the plain end record means "see zip64", so from 65535 entries on the larger
        // record is needed. Only the count can ask for it here.
        if (count > 0xFFFE) {
            // The directory is written first, so the zip64 end record begins right behind it; the
            // locator needs this position.
            const quint64 zip64End = cdOffset + quint64(cd.size());
            const auto put64 = [&tail](quint64 v) {
                PutLe32(tail, quint32(v & 0xFFFFFFFF));
                PutLe32(tail, quint32(v >> 32));
            };
            PutLe32(tail, 0x06064b50);
            // The length of the record without its first 12 bytes, the signature and this field: 2
            // + 2 + 4 + 4 + 4 * 8 = 44.
            put64(44);
            PutLe16(tail, 45);
            PutLe16(tail, 45);
            PutLe32(tail, 0);
            PutLe32(tail, 0);
            put64(count);
            put64(count);
            put64(quint64(cd.size()));
            put64(cdOffset);
            PutLe32(tail, 0x07064b50);
            PutLe32(tail, 0);
            put64(zip64End);
            PutLe32(tail, 1);
        }
        PutLe32(tail, 0x06054b50);
        PutLe16(tail, 0);
        PutLe16(tail, 0);
        // Caps the count at the marker value: 70000 entries are written as 65535, which sends a
        // reader to the zip64 record.
        PutLe16(tail, quint32(qMin<quint64>(count, 0xFFFF)));
        PutLe16(tail, quint32(qMin<quint64>(count, 0xFFFF)));
        PutLe32(tail, quint32(cd.size()));
        PutLe32(tail, quint32(cdOffset));
        PutLe16(tail, 0);
        WriteBytes(cd);
        WriteBytes(tail);
    }
};

ZipWriter::ZipWriter(const QString& fileName)
    : d(std::make_unique<Impl>())
{
    d->FileName = fileName;
    d->OwnFile.setFileName(fileName);
    // An existing file is emptied at once, so its old content is gone even if writing fails later.
    if (!d->OwnFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFileError(QStringLiteral("Could not create %1").arg(fileName));
    d->Open = true;
}

ZipWriter::ZipWriter(QIODevice& device, const QString& fileName)
    : d(std::make_unique<Impl>())
{
    d->FileName = fileName;
    // The device is borrowed: it must be open for writing, allow seeking and outlive the writer,
    // whose destructor may still write to it. Close neither flushes nor closes it.
    d->Device = &device;
    d->Open = true;
}

ZipWriter::~ZipWriter()
{
    // An exception leaving a destructor would end the program. Call Close() yourself to learn
    // whether the directory was written.
    try {
        Close();
    } catch (const std::exception&) {
        // Close() reports; a destructor cannot.
    }
}

void ZipWriter::Add(const QString& name, const QByteArray& data, int level)
{
    // Compress asks until it gets an empty array, so the data is handed out once and nothing after
    // that. Empty data ends the entry on the first call.
    bool given = false;
    d->Compress(name, level, [&]() -> QByteArray {
        if (given)
            return QByteArray();
        given = true;
        return data;
    });
}

void ZipWriter::AddFromDevice(const QString& name, QIODevice& device, int level)
{
    // Reads from the device's current position to its end, so the whole content need not fit in
    // memory.
    d->Compress(name, level, [&]() -> QByteArray {
        QByteArray chunk = device.read(kChunk);
        if (chunk.isEmpty() && device.bytesAvailable() < 0 && !device.atEnd())
            throw EFileError(QStringLiteral("Could not read: %1").arg(device.errorString()));
        return chunk;
    });
}

void ZipWriter::AddWavPack(const QString& name, const QByteArray& wav)
{
    d->Check();
    // Encoded before Begin, so a wave file that is refused leaves no half-written entry behind.
    const QByteArray packed = WavPackEncodeWav(wav);
    Impl::CentralRecord r = d->Begin(name, int(ZipMethod::WavPack), 0);
    d->WriteBytes(packed);
    r.CompressedSize = quint64(packed.size());
    // Size and checksum describe the wave file, not the packed bytes; ExtractWavPack compares them
    // after decoding.
    r.Size = quint64(wav.size());
    r.Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(wav.constData()), uInt(wav.size())));
    d->End(std::move(r));
}

void ZipWriter::AddRaw(ZipReader& reader, int index, const QString& newName)
{
    d->Check();
    // RawData also checks the index, so it must come before the entry is looked up without a check
    // below.
    const QByteArray raw = reader.RawData(index);
    const ZipEntryInfo& e = reader.Entries()[size_t(index)];
    if (e.Flags & kFlagEncrypted)
        Fail(reader.FileName(), QStringLiteral("entry \"%1\" is encrypted").arg(e.Name));
    // Bits 1 and 2 belong to the method (deflate level, LZMA end marker) and travel unchanged.
    Impl::CentralRecord r
        = d->Begin(newName.isEmpty() ? e.Name : newName, e.Method, quint16(e.Flags & 0x0006u));
    d->WriteBytes(raw);
    r.CompressedSize = quint64(raw.size());
    // The bytes are copied without unpacking, so size and checksum come from the source entry and
    // are not verified. The time is not taken over: Begin sets the current one.
    r.Size = e.Size;
    r.Crc = e.Crc;
    d->End(std::move(r));
}

void ZipWriter::Close()
{
    if (!d->Open)
        return;
    // Cleared before Finish, so that after a failure the destructor's call to Close returns at
    // once instead of writing a second directory.
    d->Open = false;
    d->Finish();
    if (d->Device != &d->OwnFile)
        return;
    if (!d->OwnFile.flush())
        Fail(d->FileName, QStringLiteral("cannot finish the archive"));
    d->OwnFile.close();
}

} // namespace ox::archive
