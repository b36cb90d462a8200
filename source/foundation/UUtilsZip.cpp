/*
 * Reads and writes zip archives by name. The unzipper keeps its last archive open, so a series of
 * reads from one file opens it once. The zipper collects entries in a temporary file beside the
 * target; the target appears or changes when Close runs, be it called directly, by a switch to
 * another archive or by the destructor. If the target already exists, Close merges old and new
 * entries into a second file and renames that over it.
 */
#include "source/foundation/UUtilsZip.h"

#include "platform/archive/ZipArchive.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QUuid>

#include <filesystem>
#include <set>
#include <system_error>

using ox::archive::ZipReader;
using ox::archive::ZipWriter;

TUnZipper::TUnZipper(const ox::archive::ArchiveLimits& limits)
    : FLimits(limits)
{ }

TUnZipper::~TUnZipper() = default;

// The old reader is released first, so if opening the new archive throws, nothing stale stays
// behind and the next call tries again.
ZipReader& TUnZipper::Open(const QString& strZipFile)
{
    if (!FUnZip || FUnZip->FileName() != strZipFile) {
        FUnZip.reset();
        FUnZip = std::make_unique<ZipReader>(strZipFile, FLimits);
    }
    return *FUnZip;
}

// Appends to slList; what it already holds stays.
void TUnZipper::ListFiles(const QString& strZipFile, QStringList& slList)
{
    for (const auto& e : Open(strZipFile).Entries())
        slList.append(e.Name);
}

// A name the archive does not hold writes nothing and raises nothing.
void TUnZipper::CopyZipToStream(
    const QString& strZipFile, const QString& strFileNameInZip, QIODevice& oStream)
{
    ZipReader& zip = Open(strZipFile);
    const int index = zip.IndexOf(strFileNameInZip);
    if (index >= 0)
        zip.ExtractToDevice(index, oStream);
}

void TUnZipper::CopyZipToFile(
    const QString& strZipFile, const QString& strFileNameInZip, const QString& strFileName)
{
    // Done before the lookup, so if the entry is missing no file is left under strFileName, not
    // even an older one.
    if (QFileInfo::exists(strFileName) && !QFile::remove(strFileName))
        throw EFileError(QStringLiteral("Could not delete %1").arg(strFileName));
    ZipReader& zip = Open(strZipFile);
    const int index = zip.IndexOf(strFileNameInZip);
    if (index < 0)
        return;
    // Holds the data back until commit, so an extraction that throws leaves no partial file under
    // the final name.
    QSaveFile file(strFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Could not create %1").arg(strFileName));
    zip.ExtractToDevice(index, file);
    if (!file.commit())
        throw EFileError(QStringLiteral("Could not write %1").arg(strFileName));
}

// ---------------------------------------------------------------------------------------------

TZipper::TZipper() = default;

// An exception leaving a destructor would end the program, so a failure is just logged here.
// Callers who must know whether the archive was written call Close themselves.
TZipper::~TZipper()
{
    try {
        Close();
    } catch (const std::exception& e) {
        qWarning() << "Could not write archive" << FZipFile << e.what();
    }
}

ZipWriter& TZipper::Open(const QString& strZipFile)
{
    if (FZip && FZipFile == strZipFile)
        return *FZip;
    // Must come before the fields below change, because Close finishes the previous archive using
    // its file names and its list of added entries.
    Close();
    FZipFile = strZipFile;
    FTempFile = strZipFile + QLatin1String(".")
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QLatin1String(".tmp");
    FAdded.clear();
    FZip = std::make_unique<ZipWriter>(FTempFile);
    return *FZip;
}

void TZipper::CopyFileToZip(
    const QString& strZipFile, const QString& strFileName, const QString& strFileNameInZip)
{
    // A missing file, a folder or an unreadable file is skipped silently, and before Open, so that
    // it does not start an archive.
    QFile file(strFileName);
    if (!QFileInfo(strFileName).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    Open(strZipFile).AddFromDevice(strFileNameInZip, file);
    // Kept in the stored form because Close compares these names with the entry names of the old
    // archive.
    FAdded.append(ox::archive::StoredEntryName(strFileNameInZip));
}

void TZipper::CopyStreamToZip(
    const QString& strZipFile, QIODevice& oStream, const QString& strFileNameInZip)
{
    ZipWriter& zip = Open(strZipFile);
    // A seekable device is read from its beginning whatever its position; a sequential one
    // continues from where it stands.
    if (!oStream.isSequential())
        oStream.seek(0);
    zip.AddFromDevice(strFileNameInZip, oStream);
    FAdded.append(ox::archive::StoredEntryName(strFileNameInZip));
}

void TZipper::Close()
{
    if (!FZip)
        return;
    // Declared before the archive objects and so destroyed after them: the files are closed by the
    // time they are removed, also when an exception leaves Close. A file already renamed is simply
    // not found.
    struct TempRemover
    {
        QStringList Files;
        ~TempRemover()
        {
            for (const QString& f : Files)
                QFile::remove(f);
        }
    } cleanup { { FTempFile } };
    // Taken out of the field first, so a failure below leaves no open archive and the destructor
    // does not try again.
    std::unique_ptr<ZipWriter> zip = std::move(FZip);
    zip->Close();
    zip.reset();

    if (!QFileInfo::exists(FZipFile)) {
        if (!QFile::rename(FTempFile, FZipFile))
            throw EFileError(QStringLiteral("Could not create %1").arg(FZipFile));
        return;
    }
    // The archive existed: write its entries that were not replaced, then the new ones, to a
    // second file and put that in place of the old archive.
    const QString merged = FTempFile + QLatin1String("2");
    cleanup.Files.append(merged);
    {
        // This block ends before the rename so that both readers and the writer have let go of
        // their files.
        ZipReader old(FZipFile);
        ZipReader added(FTempFile);
        ZipWriter out(merged);
        // With a and b in the old archive and b added twice, the result holds the old a and the
        // second new b.
        const std::set<QString> replaced(FAdded.cbegin(), FAdded.cend());
        for (size_t i = 0; i < old.Entries().size(); ++i) {
            if (!replaced.count(old.Entries()[i].Name))
                out.AddRaw(old, int(i));
        }
        const auto& fresh = added.Entries();
        for (size_t i = 0; i < fresh.size(); ++i) {
            bool later = false; // the same name added again later: the last one wins
            for (size_t j = i + 1; j < fresh.size() && !later; ++j)
                later = fresh[j].Name == fresh[i].Name;
            if (!later)
                out.AddRaw(added, int(i));
        }
        out.Close();
    }
    // QFile::rename refuses an existing target, whereas this one replaces it in a single step.
    std::error_code error;
    std::filesystem::rename(
        QFile::encodeName(merged).toStdString(), QFile::encodeName(FZipFile).toStdString(), error);
    if (error)
        throw EFileError(QStringLiteral("Could not replace %1").arg(FZipFile));
}
