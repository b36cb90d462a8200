#include "platform/files/SafeFile.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int code)
{
    return qt_error_string(code);
}

// The file the bytes end up in: a link is followed, as the user means the file it points to.
QString TargetOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : fileName;
}

// The start of a name of at most maxBytes bytes in the file system's encoding, never cutting
// a character in half: names are limited in bytes, and a character may take four.
QString LeftInBytes(const QString& name, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const qsizetype step = name[end].isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        const qsizetype size = QFile::encodeName(name.mid(end, step)).size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += step;
    }
    return name.left(end);
}

// True when path is a plain file holding exactly bytes.
bool FileHolds(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != bytes.size())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == bytes;
}

} // namespace

QString CannotWriteFileText(const QString& fileName, const QString& reason)
{
    return FillPlaces(_("Could not write the file \"%s\": %s"), { fileName, reason });
}

void FailWritesBeyondTheFileSizeLimit()
{
    (void)::signal(SIGXFSZ, SIG_IGN);
}

QString ProcessStampedName()
{
    return QStringLiteral("%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate64(), 0, 36);
}

qint64 StampedProcess(QStringView stamped)
{
    const qsizetype dash = stamped.indexOf(u'-');
    if (dash <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = stamped.left(dash).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

bool ProcessGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

namespace {

QString ShortHash(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

// The parts of a safe writer's temporary name: computer, boot, process id.
struct TWriterStamp
{
    QString Computer;
    QString Boot;
    qint64 Pid = 0;
};

bool ParseWriterName(const QString& name, TWriterStamp& stamp)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\..+\\.~ox-([0-9a-f]{12})-([0-9a-f]{12})-([1-9][0-9]{0,9})-[0-9a-z]{13}\\.tmp$"));
    const QRegularExpressionMatch match = form.match(name);
    if (!match.hasMatch())
        return false;
    stamp.Computer = match.captured(1);
    stamp.Boot = match.captured(2);
    stamp.Pid = match.captured(3).toLongLong();
    return true;
}

// True when the writer of a temporary file of this computer can no longer write it.
bool WriterOfThisComputerGone(const TWriterStamp& stamp)
{
    // A process id of an earlier boot names nothing now.
    return stamp.Boot != ThisBootId() || ProcessGone(stamp.Pid);
}

} // namespace

QString ThisComputerId()
{
    // Copies of one system image share the machine id; their host names tell them apart.
    return ShortHash(QSysInfo::machineUniqueId() + '\n' + QSysInfo::machineHostName().toUtf8());
}

QString ThisBootId()
{
    return ShortHash(QSysInfo::bootUniqueId());
}

QString SafeWriterTempName(const QString& target, qint64 pid)
{
    QString random = QString::number(QRandomGenerator::global()->generate64(), 36);
    random = random.rightJustified(13, u'0');
    return QStringLiteral(".%1.~ox-%2-%3-%4-%5.tmp")
        .arg(target, ThisComputerId(), ThisBootId(), QString::number(pid), random);
}

void RemoveFilesOfGoneWriters(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QString computer = ThisComputerId();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfoList entries = dir.entryInfoList(
        { QStringLiteral(".*.~ox-*.tmp") }, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        TWriterStamp stamp;
        if (!ParseWriterName(entry.fileName(), stamp))
            continue;
        const QString path = entry.absoluteFilePath();
        if (stamp.Computer == computer) {
            if (WriterOfThisComputerGone(stamp))
                (void)QFile::remove(path);
            continue;
        }
        // Another computer's process ids tell nothing here: a writer writes all the time, and
        // a file nobody has written for a long while was left by a crash or a kill.
        const QDateTime written = entry.lastModified().toUTC();
        if (written > now) {
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                (void)file.setFileTime(now, QFileDevice::FileModificationTime);
            continue;
        }
        if (written.secsTo(now) > LeftoverSaveAgeSeconds)
            (void)QFile::remove(path);
    }
}

TSafeFile::TSafeFile(QString fileName, bool ownerOnly)
    : TSafeFile(std::move(fileName), TSafeFileOptions { ownerOnly })
{ }

TSafeFile::TSafeFile(QString fileName, const TSafeFileOptions& options)
    : FFileName(std::move(fileName))
    , FTargetName(options.ReplaceLink ? FFileName : TargetOf(FFileName))
{
    const QFileInfo target(FTargetName);
    // What a killed writer left in this folder goes first.
    RemoveFilesOfGoneWriters(target.absolutePath());
    // A hidden name beside the target, short enough for any name the target has, stamped with
    // this computer, boot and process so that a later writer can tell a leftover from a file
    // being written.
    const QString folder = target.absolutePath() + u'/';
    const QString name = LeftInBytes(target.fileName(), 100);
    for (int attempt = 0; FFd < 0; ++attempt) {
        FTempName = folder + SafeWriterTempName(name, QCoreApplication::applicationPid());
        FFd = ::open(QFile::encodeName(FTempName).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
            options.OwnerOnly || options.Mode >= 0 ? 0600 : 0666);
        if (FFd < 0 && (errno != EEXIST || attempt > 100)) {
            const int code = errno;
            FTempName.clear();
            throw EFileError(CannotWriteFileText(FFileName, Reason(code)));
        }
    }
    // A file that exists keeps its mode (the new one carries the umask's otherwise). A link
    // that is replaced tells nothing about the file.
    struct stat old
    {
    };
    const auto status = options.ReplaceLink ? ::lstat : ::stat;
    if (options.Mode >= 0)
        (void)::fchmod(FFd, mode_t(options.Mode) & 07777);
    else if (!options.OwnerOnly
        && status(QFile::encodeName(target.absoluteFilePath()).constData(), &old) == 0
        && S_ISREG(old.st_mode))
        (void)::fchmod(FFd, old.st_mode & 07777);
    QIODevice::open(QIODevice::WriteOnly);
}

TSafeFile::~TSafeFile()
{
    Discard();
}

void TSafeFile::Discard() noexcept
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTempName.isEmpty()) {
        ::unlink(QFile::encodeName(FTempName).constData());
        FTempName.clear();
    }
    if (isOpen())
        QIODevice::close();
}

void TSafeFile::KeepFailure(int code)
{
    if (FErrno != 0)
        return;
    FErrno = code != 0 ? code : EIO;
    setErrorString(Reason(FErrno));
}

qint64 TSafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 TSafeFile::writeData(const char* data, qint64 maxSize)
{
    if (FErrno != 0 || FFd < 0)
        return -1;
    qint64 done = 0;
    while (done < maxSize) {
        const ssize_t n = ::write(FFd, data + done, size_t(maxSize - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing in without an error would loop forever: count it as
            // the full disk it is in practice.
            KeepFailure(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

bool TSafeFile::seek(qint64 pos)
{
    if (FFd < 0 || ::lseek(FFd, off_t(pos), SEEK_SET) < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 TSafeFile::size() const
{
    struct stat st
    {
    };
    return FFd >= 0 && ::fstat(FFd, &st) == 0 ? qint64(st.st_size) : 0;
}

void TSafeFile::RaiseWriteFailure() const
{
    throw EFileError(CannotWriteFileText(FFileName, Reason(FErrno != 0 ? FErrno : EIO)));
}

void TSafeFile::Commit()
{
    const auto fail = [this](int code) {
        KeepFailure(code);
        Discard();
        RaiseWriteFailure();
    };
    if (FErrno != 0 || FFd < 0)
        fail(FErrno);
    if (::fdatasync(FFd) != 0)
        fail(errno);
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(
            QFile::encodeName(FTempName).constData(), QFile::encodeName(FTargetName).constData())
        != 0)
        fail(errno);
    FTempName.clear();
    QIODevice::close();
}

namespace {

// True when the file may not be changed at all: its rights forbid this user to write it, or it
// lies on a read-only file system. Asked of the system, which knows the rights as they apply.
bool IsReadOnlyFile(const QString& fileName)
{
    const int fd = ::open(
        QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM || errno == EROFS;
}

} // namespace

void RefuseUnwritableFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return;
    // A folder cannot be opened for writing either, but no other program holds it: the user
    // named a folder where a file was wanted.
    if (info.isDir())
        throw EFileError(
            FillPlaces(_("Unable to write to file %s. It is a folder."), { fileName }));
    if (QFile file(fileName); file.open(QIODevice::ReadWrite))
        return;
    const QString text = IsReadOnlyFile(fileName)
        ? _("Unable to write to file %s. The file is read-only.")
        : _("Unable to write to file %s. Is the file opened by another application?");
    throw EFileError(FillPlaces(text, { fileName }));
}

void WriteFileSafely(
    const QString& fileName, const std::function<void(QIODevice&)>& body, bool ownerOnly)
{
    TSafeFile file(fileName, ownerOnly);
    try {
        body(file);
    } catch (...) {
        // Whatever the writer made of a failed write (an error of its own, or none at all),
        // the user hears of the file and the reason.
        if (file.Failed())
            file.RaiseWriteFailure();
        throw;
    }
    file.Commit();
}

void WriteBytesSafely(const QString& fileName, QByteArrayView bytes, bool ownerOnly)
{
    WriteFileSafely(
        fileName, [&](QIODevice& file) { file.write(bytes.data(), bytes.size()); }, ownerOnly);
}

QString CopyFileSafely(const QString& source, const QString& target)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return from.errorString() + u'.';
    struct stat sourceInfo
    {
    };
    if (::fstat(from.handle(), &sourceInfo) != 0)
        return Reason(errno) + u'.';
    TSafeFile copy(target, { .Mode = int(sourceInfo.st_mode & 0777), .ReplaceLink = true });
    char buffer[64 * 1024];
    qint64 got = 0;
    while ((got = from.read(buffer, sizeof buffer)) > 0)
        if (copy.write(buffer, got) != got)
            return copy.errorString() + u'.';
    if (got < 0)
        return from.errorString() + u'.';
    try {
        copy.Commit();
    } catch (const EFileError&) {
        return copy.errorString() + u'.';
    }
    return {};
}

QString SaveBytesUnderFreeName(
    const QString& folder, const QString& fileName, const QByteArray& bytes)
{
    const QDir dir(folder);
    const QFileInfo name(fileName);
    if (fileName.isEmpty() || name.fileName() != fileName || fileName == QLatin1String("..")
        || fileName == QLatin1String("."))
        throw EFileError(QStringLiteral("\"%1\" is no file name.").arg(fileName));
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("The folder \"%1\" cannot be created.").arg(folder));
    const QString base = name.completeBaseName();
    const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
    for (int i = 0; i < 10000; ++i) {
        const QString candidate = dir.filePath(
            i == 0 ? fileName : QStringLiteral("%1_%2%3").arg(base).arg(i).arg(suffix));
        const QFileInfo info(candidate);
        // A link is taken for a file of other bytes: it is neither followed nor replaced.
        if (!info.exists() && !info.isSymLink()) {
            WriteBytesSafely(candidate, bytes);
            return candidate;
        }
        if (FileHolds(candidate, bytes))
            return candidate;
    }
    throw EFileError(
        QStringLiteral("No free file name for \"%1\" in \"%2\".").arg(fileName, folder));
}

void RemoveTempFilesOfGoneRuns(const QString& tempFolder)
{
    const QDir dir(tempFolder);
    if (tempFolder.isEmpty() || !dir.exists())
        return;
    for (const QFileInfo& entry :
        dir.entryInfoList({ TempFilePrefix + u'*' }, QDir::Files | QDir::Hidden)) {
        const QString name = entry.fileName();
        if (ProcessGone(StampedProcess(QStringView(name).mid(TempFilePrefix.size()))))
            (void)QFile::remove(entry.absoluteFilePath());
    }
}
