/*
 * Gathers small, mostly independent helpers: fonts and units as text, version numbers, file checks
 * and searches, temporary and proposed file names, user folders and hashes. Bad input is mostly
 * answered with a fallback value or false, while THashFile throws when an existing file cannot be
 * opened or read. The two searches differ only in the match test they pass to FindFiles, and the
 * file and string hashes share ElfHash. The last part is a scope guard for the floating-point
 * state.
 */
#include "source/foundation/UUtils.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UDriveInfo.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtilsStrings.h"
#include "platform/files/SafeFile.h"
#include "OrdanixVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIODevice>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <utility>

#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

// ---- fonts -------------------------------------------------------------------------------

QFont TFontData::ToQFont() const
{
    // The sign of Size carries the unit: 10 means 10 points, -12 means 12 pixels, and 0 keeps the
    // default size. Charset and Color have no counterpart in QFont and are not passed on.
    QFont font(Name);
    if (Size > 0)
        font.setPointSize(Size);
    else if (Size < 0)
        font.setPixelSize(-Size);
    font.setBold((Style & fsBold) != 0);
    font.setItalic((Style & fsItalic) != 0);
    font.setUnderline((Style & fsUnderline) != 0);
    font.setStrikeOut((Style & fsStrikeOut) != 0);
    return font;
}

void TFontData::AssignQFont(const QFont& font)
{
    Name = font.family();
    // Qt reports a point size of -1 for a font set in pixels, so such a font is stored with its
    // pixel size negated. Charset and Color keep their earlier values.
    Size = font.pointSize() > 0 ? font.pointSize() : -font.pixelSize();
    Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0)
        | (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
}

QString FontToString(const TFontData& font)
{
    // StringToFont reads these fields by position, so their order must stay the same in both.
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(font.Name)
        .arg(font.Charset)
        .arg(font.Color)
        .arg(font.Size)
        .arg(font.Style);
}

namespace {

bool FontFamilyKnown(const QString& name)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true; // no font database without an application: keep the stored name
    // Families mapped to a substitute (Tahoma, Verdana) count as installed.
    if (!QFont::substitutes(name).isEmpty())
        return true;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

int WordFontHalfPoints(double points)
{
    // A NaN would pass through the clamp unchanged, and its conversion to int is undefined.
    if (std::isnan(points))
        return 0;
    // Clamped before the conversion: a size beyond int's range is no int to convert.
    const double halves
        = std::trunc(std::clamp(points * 2, double(WordHalfPointsMin), double(WordHalfPointsMax)));
    // Within the limits, 10.5 points give 21, and 10.7 points also give 21, since the fraction of
    // 21.4 is cut off and not rounded.
    return int(halves);
}

void StringToFont(const QString& text, TFontData& font)
{
    const QStringList fields = text.split(u',');
    // A text with too few fields leaves the font untouched. Past this point the name is always
    // replaced, while a number that cannot be read leaves its own field as it was.
    if (fields.size() < 5)
        return;
    font.Name = FontFamilyKnown(fields[0]) ? fields[0] : QStringLiteral("Arial");
    int v = 0;
    if (Delphi::TryStrToInt(fields[1], v))
        font.Charset = qBound(0, v, 255);
    if (Delphi::TryStrToInt(fields[2], v))
        font.Color = v;
    if (Delphi::TryStrToInt(fields[3], v))
        font.Size = v;
    // Only the four known style bits are taken over; others in the stored number are dropped.
    if (Delphi::TryStrToInt(fields[4], v))
        font.Style = v & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
}

namespace {

// The index of a name is its unit number, so the order must not change. The limit of 6 in the two
// functions below belongs to these seven names and must grow with them.
const char* const UnitNames[]
    = { "Pixel", "LoMetric", "HiMetric", "LoEnglish", "HiEnglish", "TWIPS", "Points" };
// The fallback in both directions: for a number outside the table and for an unknown name.
constexpr int HiMetric = 2;

} // namespace

QString UnitsToString(int units)
{
    if (units < 0 || units > 6)
        units = HiMetric;
    return QString::fromLatin1(UnitNames[units]);
}

int StringToUnits(const QString& text)
{
    for (int i = 0; i <= 6; ++i)
        if (Delphi::SameText(text, QString::fromLatin1(UnitNames[i])))
            return i;
    return HiMetric;
}

// ---- versions ----------------------------------------------------------------------------

TVersionCompare CompareVersions(const QString& version1, const QString& version2)
{
    // Parts are compared as numbers from left to right, so "1.10" is newer than "1.9". A part that
    // is no number counts as -1 and is older than 0. When all common parts are equal, the version
    // with fewer parts is the older one: "1.2" comes before "1.2.0".
    const TArrayOfString parts1 = SplitToArrayOfString(version1, u'.');
    const TArrayOfString parts2 = SplitToArrayOfString(version2, u'.');
    if (parts1.isEmpty() || parts2.isEmpty())
        return vError;
    const qsizetype common = qMin(parts1.size(), parts2.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int a = Delphi::StrToIntDef(parts1[i], -1);
        const int b = Delphi::StrToIntDef(parts2[i], -1);
        if (a != b)
            return a < b ? vFirstOlder : vFirstNewer;
    }
    if (parts1.size() < parts2.size())
        return vFirstOlder;
    if (parts1.size() > parts2.size())
        return vFirstNewer;
    return vFirstEqual;
}

bool GetFileVersionNumbers(
    const QString& fileName, int& major, int& minor, int& release, int& build)
{
    // Set before any check, so a caller that ignores the result sees zeros and not leftovers.
    major = minor = release = build = 0;
    const QString running = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()
        : QString();
    // Only the running program's own version is known, from its build constants. Canonical paths
    // make a symbolic link to the program match as well. A missing file has an empty canonical
    // path, so the test for an empty running path keeps two empty paths from counting as equal.
    if (running.isEmpty() || QFileInfo(fileName).canonicalFilePath() != running)
        return false;
    major = ORDANIX_VERSION_MAJOR;
    minor = ORDANIX_VERSION_MINOR;
    release = ORDANIX_VERSION_PATCH;
    build = ORDANIX_VERSION_BUILD;
    return true;
}

bool GetFileVersionString(const QString& fileName, QString& version)
{
    int major, minor, release, build;
    if (!GetFileVersionNumbers(fileName, major, minor, release, build)) {
        version.clear();
        return false;
    }
    version = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    return true;
}

// ---- files and folders -------------------------------------------------------------------

bool FileExistsByFind(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // Wildcards are honoured in the last part of the path only. Without them this is a plain test
    // that the path exists and is no folder.
    if (!name.contains(u'*') && !name.contains(u'?'))
        return info.exists() && !info.isDir();
    const QDir dir = info.dir();
    const QFileInfoList found = dir.entryInfoList({ name },
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // The first match in name order decides: if it is a folder, the result is false.
    return !found.isEmpty() && !found.front().isDir();
}

bool CanWriteFile(const QString& fileName)
{
    // A missing file counts as writable without a look at its folder; CanWriteToFolder answers
    // that question.
    if (!QFileInfo::exists(fileName))
        return true;
    QFile f(fileName);
    // ReadWrite neither truncates nor changes the file, so the test leaves the contents alone.
    return f.open(QIODevice::ReadWrite);
}

bool CanWriteToFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // A probe of a new, unique name: no file of the user's is touched.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("ordanix-probe-XXXXXX.tmp")));
    return probe.open(); // removed again when the probe goes
}

bool CanListFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // Really opening the folder lets the system apply its access rules, instead of working them
    // out from the mode bits.
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr)
        return false;
    ::closedir(listing);
    return true;
}

bool IsNetworkPath(const QString& path)
{
    // Catches paths that start with two backslashes and have something after them; other paths are
    // judged by the type of their drive.
    if (path.size() > 2 && path.startsWith(QLatin1String("\\\\")))
        return true;
    return GetPathDriveType(path) == dtNetwork;
}

bool DeleteToRecycleBin(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    return QFile::moveToTrash(path);
}

QString GetTempDirectory()
{
    QString dir = QDir::tempPath();
    // Callers append a name directly, as GetTempFileNameWithExt does, so the slash must be there
    // exactly once.
    if (!dir.endsWith(u'/'))
        dir.append(u'/');
    return dir;
}

QString GetTempFileNameWithExt(const QString& extension)
{
    QString ext = extension;
    // "txt" and ".txt" give the same name, and an empty extension adds no dot.
    if (!ext.isEmpty() && !ext.startsWith(u'.'))
        ext.prepend(u'.');
    // The file is created empty, so that no other process can take the same name before the
    // caller writes it.
    // The process stamp in the name lets a later start remove what a killed run left behind.
    const QString prefix = GetTempDirectory() + TempFilePrefix
        + QString::number(QCoreApplication::applicationPid()) + u'-';
    QTemporaryFile file(prefix + QStringLiteral("XXXXXX") + ext);
    // The file has to outlive this object, so removing it is left to the caller.
    file.setAutoRemove(false);
    // If no file can be created, a name is still returned, but nothing has been reserved under it.
    if (!file.open())
        return prefix + QStringLiteral("0") + ext;
    return file.fileName();
}

QString MakeValidFileName(const QString& text)
{
    // Dots are dropped too, so this suits a bare name and not one with an extension: "a.b:c"
    // becomes "abc". The result can be empty.
    static const QString invalid = QStringLiteral("*?.\"/\\[]:;|=,");
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!invalid.contains(c))
            out.append(c);
    return out;
}

QString MakeSheetFileName(const QString& title, const QString& fallback)
{
    static const QString invalid = QStringLiteral("\"*/:<>?\\|");
    QString name;
    name.reserve(title.size());
    // Control characters go along with the forbidden ones; dots inside the name stay.
    for (const QChar c : title)
        if (c.unicode() >= 32 && c.unicode() != 127 && !invalid.contains(c))
            name.append(c);
    qsizetype start = 0;
    // Strips any mix of leading dots and blanks, since a leading dot would hide the file on Unix.
    while (start < name.size() && (name[start] == u'.' || name[start].unicode() <= 32))
        ++start;
    name = Delphi::Trim(name.mid(start));
    if (name.size() > MaxProposedFileNameLength) {
        qsizetype cut = MaxProposedFileNameLength;
        // A character outside the basic plane is never cut in half.
        if (name[cut - 1].isHighSurrogate())
            --cut;
        // Trimmed again because the cut can fall right after a space.
        name = Delphi::Trim(name.left(cut));
    }
    return name.isEmpty() ? fallback : name;
}

namespace {

QString WithSlash(const QString& subFolder)
{
    // An empty subfolder must stay empty: a lone slash would be taken as the root of the file
    // system instead of the starting folder.
    if (subFolder.isEmpty() || subFolder.endsWith(u'/'))
        return subFolder;
    return subFolder + u'/';
}

template <typename Match>
void FindFiles(QStringList& list, bool recursive, const QString& folder, const QString& subFolder,
    const Match& match)
{
    // Results are appended to the list as paths relative to folder, with the files of a level
    // before those of its subfolders. sub carries the path walked so far, while folder stays the
    // same through the recursion.
    const QString sub = WithSlash(subFolder);
    const QDir dir(QDir(folder).filePath(sub));
    if (!dir.exists())
        return;
    const QFileInfoList files
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& file : files)
        if (match(file.fileName()))
            list.append(sub + file.fileName());
    if (!recursive)
        return;
    const QFileInfoList folders
        = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& child : folders)
        if (!child.fileName().startsWith(u'.'))
            FindFiles(list, true, folder, sub + child.fileName(), match);
}

} // namespace

void FindFilesByExtensions(QStringList& list, bool recursive, const QString& folder,
    const QString& subFolder, const QString& extensions)
{
    QString exts = extensions;
    // The list is framed by semicolons, so ".txt;.doc" becomes ";.txt;.doc;" and every entry can
    // be found with its separators around it.
    if (!exts.startsWith(u';'))
        exts = u';' + exts + u';';
    while (exts.contains(QLatin1String(";;")))
        exts.replace(QLatin1String(";;"), QLatin1String(";"));
    const auto match = [&exts](const QString& name) {
        // Only the last extension counts: "a.tar.gz" is looked up as ";.gz;". The semicolons on
        // both sides keep ".doc" from matching an entry ".docx". Names without a dot never match.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            return false;
        return exts.contains(u';' + name.mid(dot) + u';', Qt::CaseInsensitive);
    };
    FindFiles(list, recursive, folder, subFolder, match);
}

void FindFilesByMask(QStringList& list, bool recursive, const QString& folder,
    const QString& subFolder, const QString& mask)
{
    // The converted pattern is anchored at both ends, so "*.txt" does not match "a.txt.bak".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = [&re](const QString& name) { return re.match(name).hasMatch(); };
    FindFiles(list, recursive, folder, subFolder, match);
}

bool SameFileContents(const QString& fileName1, const QString& fileName2)
{
    const QByteArray a = ReadFileToAnsiString(fileName1);
    const QByteArray b = ReadFileToAnsiString(fileName2);
    return a == b;
}

bool SameStreamContents(QIODevice& stream1, QIODevice& stream2)
{
    // Streams that can seek are compared from their start, wherever they stood; sequential ones
    // only from their present position. The old positions are not restored.
    if (!stream1.isSequential())
        stream1.seek(0);
    if (!stream2.isSequential())
        stream2.seek(0);
    const QByteArray a = stream1.readAll();
    const QByteArray b = stream2.readAll();
    return a == b;
}

QString GetLocalComputerName()
{
    return QSysInfo::machineHostName();
}

QString GetWindowsUserName()
{
    // The account database is asked first, for the effective user; the USER variable is only the
    // second source.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("Unknown") : user;
}

namespace {

QString Writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// XDG_TEMPLATES_DIR from the user-dirs file, else ~/Templates.
QString TemplatesFolder()
{
    const QString home = QDir::homePath();
    QFile f(Writable(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs"));
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("XDG_TEMPLATES_DIR=")))
                continue;
            // 18 is the length of the key with its equals sign. With the home folder /home/me, the
            // value "$HOME/Forms" in quotes becomes /home/me/Forms.
            QString value = line.mid(18);
            if (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2)
                value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("$HOME"), home);
            // An empty value, or one that names the home folder itself, is passed over, and
            // reading goes on with the next line.
            if (!value.isEmpty() && value != home)
                return value;
        }
    }
    return home + QStringLiteral("/Templates");
}

} // namespace

void GetSpecialFolderPath(int kind, QString& path)
{
    // An unknown kind leaves path as it was, while a known kind without a folder, such as 2 or 6,
    // returns it empty.
    if (kind < 0 || kind > 10)
        return;
    path.clear();
    switch (kind) {
    case 0: // start menu
    case 1: // programs
        path = Writable(QStandardPaths::ApplicationsLocation);
        break;
    case 2: // drives: a virtual folder with no path
        break;
    case 3: // desktop directory
    case 8: // desktop
        path = Writable(QStandardPaths::DesktopLocation);
        break;
    case 4:
        path = Writable(QStandardPaths::DocumentsLocation);
        break;
    case 5: // application data
    case 9: // common application data: no folder shared by all users is writable here
    case 10: // common documents: likewise
        path = Writable(QStandardPaths::GenericDataLocation);
        break;
    case 6: // favourites: none on this desktop
        break;
    case 7:
        path = TemplatesFolder();
        break;
    default:
        break;
    }
}

// ---- hashes ------------------------------------------------------------------------------

std::uint32_t ElfHash(QByteArrayView bytes, std::uint32_t hash)
{
    // Read as unsigned, so bytes above 0x7F are not added as negative numbers. From a hash of 0,
    // "ab" gives 0x61 and then 0x610 + 0x62 = 0x672.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    for (; p != end; ++p) {
        hash = (hash << 4) + *p;
        // After each step the top four bits are clear, so the next shift loses nothing: 0x12345678
        // has g = 0x10000000 and becomes 0x02345668.
        const std::uint32_t g = hash & 0xF0000000u;
        // Without a branch: folding in g >> 24 leaves the top nibble alone, and clearing the
        // bits of g is the same as xor-ing g out.
        hash ^= (g >> 24) ^ g;
    }
    return hash;
}

namespace {

QString HashToHex(std::int64_t value)
{
    // The -1 for a missing file turns into 0xFFFFFFFF here. No hashed content gives that value, as
    // ElfHash leaves the top four bits clear.
    return Delphi::IntToHex(std::uint32_t(value), 8);
}

} // namespace

std::int64_t THashFile::HashValue(const QString& fileName)
{
    // A missing file is a normal answer, -1, which the 64-bit result keeps apart from every hash;
    // a file that exists but cannot be opened is an error.
    if (!FileExistsByFind(fileName))
        return -1;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    // Blocks keep the memory constant for files of any size.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    std::uint32_t hash = 0;
    for (;;) {
        const qint64 n = f.read(block.data(), block.size());
        if (n < 0)
            throw EFileError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, f.errorString()));
        if (n == 0)
            break;
        // The hash so far seeds the next block, so the result does not depend on how the reads
        // divide the file.
        hash = ElfHash(QByteArrayView(block.constData(), n), hash);
    }
    return hash;
}

QString THashFile::HashValueAsHex(const QString& fileName)
{
    return HashToHex(HashValue(fileName));
}

std::int64_t THashString::HashValue(const QString& text)
{
    // Hashed as Windows-1252 bytes, so characters outside that set are replaced first and
    // different texts can share a hash.
    return ElfHash(Delphi::ToWindows1252(text));
}

QString THashString::HashValueAsHex(const QString& text)
{
    return HashToHex(HashValue(text));
}

// ---- scalars -----------------------------------------------------------------------------

void SwapIntegers(int& a, int& b)
{
    std::swap(a, b);
}

int StrToIntDefSafe(const QString& text, int defaultValue)
{
    return Delphi::StrToIntDef(text, defaultValue);
}

namespace {

// Saves the floating-point environment, clears its exception flags and keeps exceptions from
// trapping until release. The old environment then returns whole, so flags raised meanwhile are
// lost. This state belongs to a thread, so the last reference must go on the thread that created
// the guard.
class TChangeExceptionMask final : public IScopeGuard
{
public:
    TChangeExceptionMask() { feholdexcept(&FOldEnvironment); }
    ~TChangeExceptionMask() override { fesetenv(&FOldEnvironment); }

private:
    std::fenv_t FOldEnvironment {};
};

} // namespace

TScopeGuardRef CreateChangeExceptionMask()
{
    return std::make_shared<TChangeExceptionMask>();
}
