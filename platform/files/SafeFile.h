#pragma once

// Files the program saves, written so that no failure costs the old file: the bytes go to a
// temporary file beside the target, every write is checked (a full disk is noticed at the
// byte where it happens, also when the writer above ignores the answer, as Qt's PDF writer
// does), the file is flushed to disk, and only then renamed over the target in one step. A
// crash at any moment leaves either the old file or the new one, never neither.
//
// Failures raise EFileError with the user's file name and the system's reason ("No space left
// on device"); the temporary file's name never reaches a message.
//
//     WriteFileSafely(fileName, [&](QIODevice& file) {
//         QPdfWriter writer(&file);
//         ...
//     });

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

// How a TSafeFile makes its file.
struct TSafeFileOptions
{
    // Mode 0600 (files holding secrets); otherwise a file that exists keeps its mode, a new one
    // gets the usual one.
    bool OwnerOnly = false;
    // The new file's mode (as a copy takes that of its source) when not negative; it wins over
    // the above.
    int Mode = -1;
    // A link at the file's name is replaced by the file; otherwise it is followed, as the user
    // means the file it points to. A copy that anyone who may write in its folder could have
    // planted a link for (a backup in a shared folder) never writes through it.
    bool ReplaceLink = false;
};

class TSafeFile : public QIODevice
{
public:
    // Makes and opens the temporary file beside fileName (write only); raises EFileError
    // naming fileName when the folder takes no file. ownerOnly: mode 0600 (files holding
    // secrets); otherwise a file that exists keeps its mode, a new one gets the usual one.
    explicit TSafeFile(QString fileName, bool ownerOnly = false);
    TSafeFile(QString fileName, const TSafeFileOptions& options);
    // Removes the temporary file unless it was committed.
    ~TSafeFile() override;
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    [[nodiscard]] const QString& FileName() const { return FFileName; }
    // A write failed (the first failure and its reason are kept; later writes are refused).
    [[nodiscard]] bool Failed() const { return FErrno != 0; }

    // Puts every byte on disk and renames the file over FileName(); raises EFileError with the
    // file name and the reason of the first failed write, the flush or the rename. The old
    // file stays whenever it raises.
    void Commit();
    // Raises the failure of the first failed write.
    [[noreturn]] void RaiseWriteFailure() const;

    [[nodiscard]] bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    [[nodiscard]] qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void Discard() noexcept;
    void KeepFailure(int code);

    QString FFileName;
    // Where the file goes: FFileName, or the file a link there points to.
    QString FTargetName;
    QString FTempName;
    int FFd = -1;
    int FErrno = 0;
};

// Writes fileName through body, which writes the whole content to the device it is given.
// The new file replaces the old one only when body returned and every byte is on disk. When
// a write failed, the failure (file name and reason) is raised, whatever body made of it;
// other exceptions of body go on unchanged. Either way the old file stays.
void WriteFileSafely(
    const QString& fileName, const std::function<void(QIODevice&)>& body, bool ownerOnly = false);

// An existing file this user may not change is refused before anything is made for it, with
// the reason the user can do something about: raises EFileError "Unable to write to file %s.
// The file is read-only." when its rights or a read-only file system forbid writing it,
// "... It is a folder." when the name is a folder's, and "... Is the file opened by another
// application?" when it cannot be opened for another reason. A safe write would otherwise replace
// it through its folder without a word. A file that is not there, or one that can be written,
// passes.
void RefuseUnwritableFile(const QString& fileName);

// The bytes as the whole content of fileName, written as above.
void WriteBytesSafely(const QString& fileName, QByteArrayView bytes, bool ownerOnly = false);

// Copies the file source to target, written as above: an old target stays until the copy is
// whole and takes its name in one step, so that a kill at any moment leaves one of the two.
// The copy has the source's mode (a private file keeps a private copy), and a link at target is
// replaced by the copy, never followed: the file it points to stays as it is.
// Returns the reason it failed (the system's text, ending with '.'), empty when it succeeded;
// raises EFileError, as TSafeFile does, when target's folder takes no file.
[[nodiscard]] QString CopyFileSafely(const QString& source, const QString& target);

// By default a write beyond the file size limit (ulimit -f) ends the process with the signal
// SIGXFSZ: the unsaved work of every window is lost and the temporary file stays. After this
// call such a write fails with "File too large", as one on a full disk fails, and the save
// that made it says so and keeps the old file. Every program that writes files calls it as it
// starts; the programs it starts inherit it.
void FailWritesBeyondTheFileSizeLimit();

// "<process id>-<random>": the part of a temporary file's name that tells which process writes
// it, so that what a crash or a kill left behind can be told from a file being written.
[[nodiscard]] QString ProcessStampedName();
// The process id of a text starting with such a stamp; 0 when it starts with none.
[[nodiscard]] qint64 StampedProcess(QStringView stamped);
// True when no process of that id runs any more (false for 0).
[[nodiscard]] bool ProcessGone(qint64 pid);
// This computer and its current boot, as 12 lower-case hex digits each (from the machine id
// and host name, and from the boot id), for the names of temporary files.
[[nodiscard]] QString ThisComputerId();
[[nodiscard]] QString ThisBootId();
// The name of a safe writer's temporary file for target (a bare file name), written by the
// process pid of this computer and boot: ".<target>.~ox-<computer>-<boot>-<pid>-<random>.tmp",
// the random part 13 characters of [0-9a-z].
[[nodiscard]] QString SafeWriterTempName(const QString& target, qint64 pid);
// How long another computer's temporary file stays unchanged before it counts as left behind.
inline constexpr qint64 LeftoverSaveAgeSeconds = 24 * 60 * 60;
// Removes what dead safe writers left in folder (not in its subfolders). Only names exactly
// of the form above count; every other file stays, also those of older versions, whose names
// cannot be told from the user's own. A file of this computer goes as soon as its writer no
// longer runs (or ran in an earlier boot); one of another computer sharing the folder goes when
// nobody has written it for LeftoverSaveAgeSeconds, and one dated in the future counts as
// written now (its time is set to now). Every safe write does this in its own folder first.
void RemoveFilesOfGoneWriters(const QString& folder);

// The start of the names of the program's own files in the temporary folder: this prefix,
// then a process stamp. RemoveTempFilesOfGoneRuns removes those whose process is gone; the
// start-up does this once.
inline const QString TempFilePrefix = QStringLiteral("~ordanix-");
void RemoveTempFilesOfGoneRuns(const QString& tempFolder);

// Saves bytes as the file `fileName` (a bare name) of folder, which is made when missing, as
// WriteBytesSafely does. A file of that name that already holds the same bytes is kept as it
// is; one that holds other bytes (or a link) is never overwritten: the bytes go to
// "name_1.ext", "name_2.ext"... instead. Gives the full path of the file that holds the bytes;
// raises EFileError when the name is no bare file name or the file cannot be written.
[[nodiscard]] QString SaveBytesUnderFreeName(
    const QString& folder, const QString& fileName, const QByteArray& bytes);

// "Could not write the file "name": reason", translated.
[[nodiscard]] QString CannotWriteFileText(const QString& fileName, const QString& reason);
