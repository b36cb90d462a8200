/*
 * Packs and unpacks gzip data in memory with zlib, and writes, lists and extracts tar files with
 * libarchive. Reading a tar goes through Walk, which opens the file, checks the entry count and
 * declared sizes, and hands each header to a callback. TarExtractAll walks the file twice: the
 * first pass refuses bad names, types and sizes without writing, and the second relies on that
 * result and counts the real bytes. TarWrite builds the new file beside the old one and puts it in
 * place only at the end. Failures leave these functions as exceptions.
 */
#include "platform/archive/TarGzip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <functional>
#include <memory>

namespace ox::archive {

namespace {

using ArchivePtr = std::unique_ptr<struct archive, int (*)(struct archive*)>;

// Puts the bare file name, without its folder, in front of the message.
[[noreturn]] void Fail(const QString& fileName, const QString& what)
{
    throw EArchiveError(QStringLiteral("%1: %2").arg(QFileInfo(fileName).fileName(), what));
}

// libarchive works out the format and the compression from the content, not from the file
// extension, and considers just those enabled here. A file in another format fails, either at the
// open below or at its first header.
ArchivePtr OpenForReading(const QString& fileName)
{
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_format_tar(a.get());
    archive_read_support_format_gnutar(a.get());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
    archive_read_support_filter_none(a.get());
    const QByteArray path = QFile::encodeName(fileName);
    if (archive_read_open_filename(a.get(), path.constData(), 64 * 1024) != ARCHIVE_OK)
        Fail(fileName, QString::fromUtf8(archive_error_string(a.get())));
    return a;
}

// Prefers the UTF-8 form and falls back to the raw bytes in the local encoding. With neither, the
// name is empty, which CleanEntryName refuses.
QString EntryName(struct archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return QString();
}

// Walks the archive, calling visit for every header; visit returns false to skip the data.
void Walk(const QString& fileName, const ArchiveLimits& limits,
    const std::function<void(struct archive*, struct archive_entry*, qint64& total)>& visit)
{
    // Each walk opens the file anew and starts count and total at 0, so two passes over one
    // archive do not add up. Data that visit leaves unread is passed over by the next header call.
    ArchivePtr a = OpenForReading(fileName);
    struct archive_entry* entry = nullptr;
    qint64 count = 0;
    qint64 total = 0;
    for (;;) {
        const int rc = archive_read_next_header(a.get(), &entry);
        if (rc == ARCHIVE_EOF)
            break;
        // libarchive's codes fall as errors get worse, so an entry with a mere warning is still
        // used, while ARCHIVE_FAILED and ARCHIVE_FATAL end the walk.
        if (rc < ARCHIVE_WARN)
            Fail(fileName, QString::fromUtf8(archive_error_string(a.get())));
        if (++count > limits.MaxEntries)
            Fail(fileName, QStringLiteral("too many entries"));
        // This is the size the header declares; TarExtractAll also counts the bytes that really
        // come out.
        const qint64 size = archive_entry_size(entry);
        if (size > limits.MaxEntrySize)
            Fail(fileName, QStringLiteral("entry \"%1\" is too large").arg(EntryName(entry)));
        visit(a.get(), entry, total);
    }
}

} // namespace

QByteArray GzipCompress(const QByteArray& data, int level)
{
    z_stream z {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EArchiveError(QStringLiteral("gzip: cannot start"));
    QByteArray out;
    // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH below has
    // room to complete.
    out.resize(qsizetype(deflateBound(&z, uLong(data.size())) + 32));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Checked after deflateEnd, so that the stream is released on failure too.
    if (rc != Z_STREAM_END)
        throw EArchiveError(QStringLiteral("gzip: compression failed"));
    return out;
}

QByteArray GzipDecompress(const QByteArray& data, const ArchiveLimits& limits)
{
    z_stream z {};
    // With 16 added, inflate expects a gzip header and checks the gzip trailer.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        throw EArchiveError(QStringLiteral("gzip: cannot start"));
    QByteArray out;
    char buffer[64 * 1024];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw EArchiveError(QStringLiteral("gzip: damaged data"));
        }
        const qint64 produced = qint64(sizeof buffer - z.avail_out);
        // All input is taken, nothing came out and the end mark has not been seen, so further
        // calls could not get anywhere.
        if (produced == 0 && rc != Z_STREAM_END && z.avail_in == 0) {
            inflateEnd(&z);
            throw EArchiveError(QStringLiteral("gzip: data is cut off"));
        }
        out.append(buffer, qsizetype(produced));
        const qint64 size = out.size();
        // Tested after each piece, so the result can pass a limit by at most 64 KB before the
        // throw. With the default ratio of 2000, 1000 packed bytes may grow to 2,000,999, as the
        // division rounds down; 2,001,000 is refused. qMax guards against dividing by zero.
        if (size > limits.MaxEntrySize || size > limits.MaxTotalSize
            || (size > limits.RatioThreshold
                && size / qMax<qint64>(1, data.size()) > limits.MaxRatio)) {
            inflateEnd(&z);
            throw EArchiveError(QStringLiteral("gzip: data is too large when unpacked"));
        }
    }
    inflateEnd(&z);
    return out;
}

void TarWrite(const QString& fileName, const std::vector<TarItem>& items, bool gzip)
{
    ArchivePtr a(archive_write_new(), archive_write_free);
    // Writes plain ustar headers and adds pax records only for entries that ustar cannot describe.
    archive_write_set_format_pax_restricted(a.get());
    if (gzip)
        archive_write_add_filter_gzip(a.get());
    // QSaveFile writes to a temporary file; until commit() succeeds, a file already standing under
    // this name keeps its content.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Could not create %1").arg(fileName));
    QByteArray out;
    // Reports the full length to libarchive whatever the device did. QSaveFile remembers a failed
    // write, and commit() then returns false.
    const auto onWrite
        = [](struct archive*, void* client, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<QSaveFile*>(client)->write(static_cast<const char*>(buffer), qint64(length));
        return la_ssize_t(length);
    };
    if (archive_write_open(a.get(), &file, nullptr, onWrite, nullptr) != ARCHIVE_OK)
        Fail(fileName, QString::fromUtf8(archive_error_string(a.get())));
    for (const TarItem& item : items) {
        std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(
            archive_entry_new(), archive_entry_free);
        const QByteArray name = StoredEntryName(item.Name).toUtf8();
        archive_entry_set_pathname_utf8(entry.get(), name.constData());
        // A tar header comes before its data, so the size has to be known here, and the data
        // written below must match it exactly.
        archive_entry_set_size(entry.get(), item.Data.size());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_mtime(entry.get(), QDateTime::currentSecsSinceEpoch(), 0);
        if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK
            || archive_write_data(a.get(), item.Data.constData(), size_t(item.Data.size()))
                != item.Data.size())
            Fail(fileName, QString::fromUtf8(archive_error_string(a.get())));
    }
    // Closing writes the end-of-archive blocks and what the gzip filter still holds, so it must
    // come before commit().
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        Fail(fileName, QString::fromUtf8(archive_error_string(a.get())));
    if (!file.commit())
        throw EFileError(QStringLiteral("Could not write %1").arg(fileName));
}

std::vector<QString> TarList(const QString& fileName, const ArchiveLimits& limits)
{
    std::vector<QString> names;
    // Names are given as stored, without cleaning, so they must not be used as paths directly. The
    // total is left alone, so MaxTotalSize plays no part in listing.
    Walk(fileName, limits, [&](struct archive*, struct archive_entry* entry, qint64&) {
        names.push_back(EntryName(entry));
    });
    return names;
}

void TarExtractAll(const QString& fileName, const QString& folder, const ArchiveLimits& limits)
{
    // First pass: every name and type must be acceptable before anything is written.
    Walk(fileName, limits, [&](struct archive*, struct archive_entry* entry, qint64& total) {
        const QString name = EntryName(entry);
        const auto type = archive_entry_filetype(entry);
        const std::optional<QString> clean = CleanEntryName(name);
        // A hard link can carry the type of a regular file, so it needs a test of its own.
        if (!clean || (type != AE_IFREG && type != AE_IFDIR) || archive_entry_hardlink(entry))
            Fail(fileName, QStringLiteral("unsafe entry \"%1\"").arg(name));
        (void)TargetPathBelow(folder, *clean);
        // Adds up declared sizes, so an archive that is too large is refused before the first byte
        // is written.
        total += archive_entry_size(entry);
        if (total > limits.MaxTotalSize)
            Fail(fileName, QStringLiteral("the archive is too large when unpacked"));
    });
    Walk(fileName, limits, [&](struct archive* a, struct archive_entry* entry, qint64& total) {
        // The optional is dereferenced without a test because the first pass has refused names
        // that give no path. Links are looked for again, since the folder may have changed in the
        // meantime.
        const QString target = TargetPathBelow(folder, *CleanEntryName(EntryName(entry)));
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            QDir().mkpath(target);
            return;
        }
        // An archive need not list the folders its files lie in, or may list them later.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            throw EFileError(QStringLiteral("Could not create %1").arg(target));
        const qint64 declared = archive_entry_size(entry);
        qint64 written = 0;
        char buffer[64 * 1024];
        for (;;) {
            const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
            if (n < 0)
                Fail(fileName, QString::fromUtf8(archive_error_string(a)));
            if (n == 0)
                break;
            written += n;
            total += n;
            // The first pass trusted the headers; here real bytes are counted, before they are
            // written. This total began at 0 with the second walk.
            if (written > declared || written > limits.MaxEntrySize || total > limits.MaxTotalSize)
                Fail(fileName, QStringLiteral("entry is too large"));
            if (file.write(buffer, n) != n)
                throw EFileError(QStringLiteral("Could not write %1").arg(target));
        }
        // The file appears under its name only now. A throw leaves a partly read entry out, but
        // files extracted before it stay.
        if (!file.commit())
            throw EFileError(QStringLiteral("Could not write %1").arg(target));
    });
}

} // namespace ox::archive
