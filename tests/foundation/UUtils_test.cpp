/*
 * Checks the foundation helpers for fonts, units, versions, files, hashes and number handling
 * against fixed expected values. Tests that need files mostly build them with one small helper
 * inside a temporary folder of their own; those about temporary names work in the folder the
 * program itself uses and delete what they leave there. Where a test changes state of the whole
 * process (font substitutions, an environment variable, the floating-point environment), it saves
 * or undoes it before it ends, so the tests do not depend on their order. The version tests need a
 * Qt application object, whose path they read.
 */
#include "source/foundation/UUtils.h"

#include "source/foundation/UDriveInfo.h"

#include "platform/base/UException.h"
#include "source/foundation/UUtilsStrings.h"
#include "platform/files/SafeFile.h"
#include "OrdanixVersion.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Writes a file for a test, empty when no bytes are given.
void Touch(const QString& name, QByteArrayView bytes = {})
{
    // Creates the whole chain of parent folders first, so a test can name "Sub/Deeper/w.jpg"
    // directly; folders that exist already are no error.
    QDir().mkpath(QFileInfo(name).path());
    WriteAnsiStringToFile(name, bytes);
}

} // namespace

// The text form is name, charset, colour, size and style in that order, with the style as a sum of
// bits: bold 1 and italic 2 give 3, underline and strikeout give 12. The order matters in both
// directions, as the fields carry no labels.
TEST(Fonts, TextForm)
{
    TFontData font;
    font.Name = QStringLiteral("Tahoma");
    font.Charset = 1;
    // A negative colour has to come out as a signed decimal number, not as a large unsigned one.
    font.Color = -16777208;
    font.Size = 9;
    font.Style = fsBold | fsItalic;
    EXPECT_EQ(FontToString(font), QStringLiteral("Tahoma,1,-16777208,9,3"));

    TFontData read;
    StringToFont(QStringLiteral("DejaVu Sans,0,255,12,12"), read);
    EXPECT_EQ(read.Name, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(read.Charset, 0);
    EXPECT_EQ(read.Color, 255);
    EXPECT_EQ(read.Size, 12);
    EXPECT_EQ(read.Style, fsUnderline | fsStrikeOut);
}

// Fields are read independently: the "x" in the colour's place does not stop the size and style
// after it from being taken over. The number of fields, in contrast, is checked for the text as a
// whole.
TEST(Fonts, UnknownNameBecomesArialAndBadNumbersKeepTheirValues)
{
    TFontData font;
    font.Size = 8;
    StringToFont(QStringLiteral("No Such Font Anywhere,2,x,11,1"), font);
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(font.Charset, 2);
    EXPECT_EQ(font.Color, 0); // "x" keeps the old colour
    EXPECT_EQ(font.Size, 11);
    EXPECT_EQ(font.Style, fsBold);

    // The short text has a charset of 0 and a size of 10 where the font holds 2 and 11, so a
    // reader that took over the first fields before counting them would fail the comparison.
    const TFontData before = font;
    StringToFont(QStringLiteral("Arial,0,0,10"), font); // four fields: nothing changes
    EXPECT_EQ(font, before);
}

// A family that has a substitute counts as known: its name neither falls back to Arial nor turns
// into the substitute's name, so a stored font survives on a computer without it.
TEST(Fonts, SubstitutedFamiliesKeepTheirStoredName)
{
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    TFontData font;
    StringToFont(QStringLiteral("Tahoma,1,0,9,0"), font);
    EXPECT_EQ(font.Name, QStringLiteral("Tahoma"));
    // The substitution table belongs to the process, so an entry left here would change how later
    // tests see Tahoma.
    QFont::removeSubstitutions(QStringLiteral("Tahoma"));
}

// Goes to a QFont and back into a fresh TFontData, which shows that the style bits and the
// separate QFont flags are translated both ways.
TEST(Fonts, QFontConversion)
{
    TFontData font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = 14;
    font.Style = fsBold | fsUnderline;
    const QFont q = font.ToQFont();
    EXPECT_EQ(q.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(q.pointSize(), 14);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_TRUE(q.underline());
    TFontData back;
    back.AssignQFont(q);
    EXPECT_EQ(back.Name, font.Name);
    EXPECT_EQ(back.Size, 14);
    EXPECT_EQ(back.Style, font.Style);
}

// Font sizes become the half-points Word documents write, within the sizes Word holds.
TEST(Fonts, WordHalfPointsStayWithinWhatWordHolds)
{
    // Points are doubled and held between 2 and 3276: 10.7 gives 21.4 and so 21, while 1638.9
    // would give 3277.8 and stops at 3276. The limits have to act before the conversion to int,
    // since twice 2147483647 no longer fits one. NaN is neither below nor above a limit and is the
    // one case that gives 0.
    const std::pair<double, int> cases[] = { { 12, 24 }, { 10.7, 21 }, { 1, 2 }, { 1638, 3276 },
        { 1638.9, 3276 }, { 100000, 3276 }, { 2147483647.0, 3276 }, { 1e300, 3276 },
        { std::numeric_limits<double>::infinity(), 3276 }, { 0.4, 2 }, { 0, 2 }, { -12, 2 },
        { -std::numeric_limits<double>::infinity(), 2 },
        { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& [points, halves] : cases)
        EXPECT_EQ(WordFontHalfPoints(points), halves) << points;
}

TEST(Units, Names)
{
    const char* names[]
        = { "Pixel", "LoMetric", "HiMetric", "LoEnglish", "HiEnglish", "TWIPS", "Points" };
    // The position in the list is the unit's number. Reading ignores case, which the lower-case
    // names check.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(UnitsToString(i), QString::fromLatin1(names[i]));
        EXPECT_EQ(StringToUnits(QString::fromLatin1(names[i]).toLower()), i);
    }
    // Numbers on either side of the range and unknown names fall back to HiMetric, number 2.
    EXPECT_EQ(UnitsToString(7), QStringLiteral("HiMetric"));
    EXPECT_EQ(UnitsToString(-1), QStringLiteral("HiMetric"));
    EXPECT_EQ(StringToUnits(QStringLiteral("inches")), 2);
}

TEST(Versions, Compare)
{
    // Parts are compared as numbers from the left, so 2.10 is newer than 2.9 although it sorts
    // lower as text. When one version runs out of parts first, it is the older one: 1.7 comes
    // before 1.7.0. A part that is no number ranks below 0, and an empty or blank version on
    // either side is an error, not an old version.
    const struct
    {
        const char* a;
        const char* b;
        TVersionCompare expected;
    } cases[] = {
        { "1.7.30.317", "1.7.30.317", vFirstEqual },
        { "1.7.3", "1.7.30", vFirstOlder },
        { "1.8", "1.7.99.1", vFirstNewer },
        { "1.7", "1.7.0", vFirstOlder },
        { "1.7.0", "1.7", vFirstNewer },
        { "1.x", "1.0", vFirstOlder },
        { "", "1.0", vError },
        { "1.0", "  ", vError },
        { "2.10", "2.9", vFirstNewer },
        { "10", "9", vFirstNewer },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
    // The outputs start with values other than the expected ones, to show that a failed call
    // resets them instead of leaving them alone.
    int major = 9, minor = 9, release = 9, build = 9;
    EXPECT_FALSE(GetFileVersionNumbers(QStringLiteral("/bin/sh"), major, minor, release, build));
    EXPECT_EQ(major + minor + release + build, 0);
    QString version = QStringLiteral("x");
    EXPECT_FALSE(GetFileVersionString(QStringLiteral("/bin/sh"), version));
    EXPECT_TRUE(version.isEmpty());
}

TEST(Versions, TheRunningProgramKnowsItsOwnVersion)
{
    // Whoever asks for the running program's version (the update check, the check for
    // missing semios, the custom translations) gets the one the build wrote into it.
    int major = -1, minor = -1, release = -1, build = -1;
    // Asserted, because the numbers compared below mean nothing if the call fails.
    ASSERT_TRUE(GetFileVersionNumbers(
        QCoreApplication::applicationFilePath(), major, minor, release, build));
    EXPECT_EQ(major, ORDANIX_VERSION_MAJOR);
    EXPECT_EQ(minor, ORDANIX_VERSION_MINOR);
    EXPECT_EQ(release, ORDANIX_VERSION_PATCH);
    EXPECT_EQ(build, ORDANIX_VERSION_BUILD);
    QString version;
    ASSERT_TRUE(GetFileVersionString(QCoreApplication::applicationFilePath(), version));
    EXPECT_EQ(version,
        QStringLiteral("%1.%2.%3.%4")
            .arg(ORDANIX_VERSION_MAJOR)
            .arg(ORDANIX_VERSION_MINOR)
            .arg(ORDANIX_VERSION_PATCH)
            .arg(ORDANIX_VERSION_BUILD));
    // Through a link to it, too.
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ordanix"));
    // The link has another folder and usually another name than the program, so comparing path
    // texts alone would not recognise it.
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationFilePath(), link));
    EXPECT_TRUE(GetFileVersionString(link, version));
}

TEST(Files, ExistenceAndWriteChecks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    Touch(file, "x");
    // A folder with a dot in its name gives the mask "*.d" something to match; the check must
    // still fail, as folders do not count as files.
    QDir(dir.path()).mkdir(QStringLiteral("sub.d"));
    EXPECT_TRUE(FileExistsByFind(file));
    EXPECT_FALSE(FileExistsByFind(dir.filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(FileExistsByFind(dir.filePath(QStringLiteral("sub.d"))));
    // The last part of the path may hold wildcards: "*.txt" and "?.txt" both find a.txt.
    EXPECT_TRUE(FileExistsByFind(dir.filePath(QStringLiteral("*.txt"))));
    EXPECT_TRUE(FileExistsByFind(dir.filePath(QStringLiteral("?.txt"))));
    EXPECT_FALSE(FileExistsByFind(dir.filePath(QStringLiteral("*.d"))));
    EXPECT_FALSE(FileExistsByFind(QString()));

    EXPECT_TRUE(CanWriteFile(file));
    EXPECT_TRUE(CanWriteFile(dir.filePath(QStringLiteral("new.txt"))));
    // Asking whether a new file could be written must not leave that file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new.txt"))));
    // The probe leaves the folder as it was, also a file of the user's that has the name an
    // earlier probe used.
    {
        // The inner block closes the file, and so writes out its bytes, before the folder is
        // probed.
        QFile own(dir.filePath(QStringLiteral("_tmp.tmp")));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("mine");
    }
    // Hidden entries are listed too, so a leftover whose name starts with a dot would also show
    // up.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(CanWriteToFolder(dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_FALSE(CanWriteToFolder(dir.filePath(QStringLiteral("missing"))));
    // With the escapes resolved, the path is \\server\share.
    EXPECT_TRUE(IsNetworkPath(QStringLiteral("\\\\server\\share")));
    EXPECT_FALSE(IsNetworkPath(dir.path()));
}

TEST(Files, TempNamesAndValidNames)
{
    const QString temp = GetTempDirectory();
    EXPECT_TRUE(temp.endsWith(u'/'));
    // The extension may be given with or without its dot; the name gets exactly one either way.
    const QString a = GetTempFileNameWithExt(QStringLiteral(".png"));
    const QString b = GetTempFileNameWithExt(QStringLiteral("png"));
    EXPECT_NE(a, b);
    for (const QString& name : { a, b }) {
        // The process id in the name is what lets RemoveTempFilesOfGoneRuns tell the files of a
        // running program from abandoned ones.
        EXPECT_TRUE(name.startsWith(
            temp + TempFilePrefix + QString::number(QCoreApplication::applicationPid()) + u'-'))
            << name.toStdString();
        EXPECT_TRUE(name.endsWith(QLatin1String(".png")));
        EXPECT_FALSE(name.endsWith(QLatin1String("..png")));
        // Asking for a name also creates the file, so it has to be deleted even though nothing was
        // written to it.
        QFile::remove(name);
    }
    EXPECT_EQ(MakeValidFileName(QStringLiteral("a/b: c?")), QStringLiteral("ab c"));
    // Dots are dropped here wherever they stand, unlike in MakeSheetFileName, which keeps those
    // inside a title.
    EXPECT_EQ(MakeValidFileName(QStringLiteral("*?.\"/\\[]:;|=,ok")), QStringLiteral("ok"));
}

TEST(Files, TempFilesOfGoneRunsAreRemoved)
{
    // A child that ends at once supplies a process id that was real but no longer belongs to a
    // running process.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output the child inherited from the test program,
    // which would otherwise run or print twice.
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an ended child still occupies its process id and could pass for a
    // running program.
    int status = 0;
    ::waitpid(child, &status, 0);
    const QString gone
        = GetTempDirectory() + TempFilePrefix + QString::number(child) + u"-AbCdEf.oxzip"_s;
    // This file carries the id of the running test, so the cleanup has to spare it.
    const QString mine = GetTempFileNameWithExt(u".oxzip"_s);
    Touch(gone);
    ASSERT_TRUE(QFileInfo::exists(gone));
    RemoveTempFilesOfGoneRuns(GetTempDirectory());
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(mine));
    QFile::remove(mine);
}

// Titles as users type them, and what a save dialog proposes for them: a name that stays one
// file in the chosen folder, never a list of names, a hidden file or a path.
TEST(Files, ProposedFileNamesOfHostileTitles)
{
    // The length limit counts code units. An emoji that starts at the last permitted unit would be
    // cut in half, so it is left out whole; starting one unit earlier, it just fits.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two code units
    // Separators, wildcards, quotes and control characters are removed first, then dots and blanks
    // at the start: "../../etc/passwd" becomes "....etcpasswd" and then "etcpasswd". Dots further
    // inside stay, as in "Week 1.2 (v2)". If nothing is left, the fallback is used. Blanks at the
    // end are trimmed after the cut to length as well, so a title cut between two words does not
    // end in a blank.
    const struct
    {
        QString Title;
        QString Expected;
    } cases[] = {
        { u"Week 1/2: Monday \"quoted\""_s, u"Week 12 Monday quoted"_s },
        { u"  a\"b*c/d:e<f>g?h\\i|j  "_s, u"abcdefghij"_s },
        { u"Tab\there\r\nand a line"_s, u"Tabhereand a line"_s },
        { QStringLiteral("nul\0inside"), u"nulinside"_s },
        { u"../../etc/passwd"_s, u"etcpasswd"_s },
        { u".hidden"_s, u"hidden"_s },
        { u" . . name"_s, u"name"_s },
        { u"Week 1.2 (v2)"_s, u"Week 1.2 (v2)"_s },
        { u"Ünïcödé 日本語 שלום"_s, u"Ünïcödé 日本語 שלום"_s },
        { u"\"\""_s, u"fallback"_s },
        { u"..."_s, u"fallback"_s },
        { u"/"_s, u"fallback"_s },
        { QString(), u"fallback"_s },
        { QString(200, u'x'), QString(MaxProposedFileNameLength, u'x') },
        { QString(MaxProposedFileNameLength - 1, u'x') + emoji,
            QString(MaxProposedFileNameLength - 1, u'x') },
        { QString(MaxProposedFileNameLength - 2, u'x') + emoji,
            QString(MaxProposedFileNameLength - 2, u'x') + emoji },
        { QString(MaxProposedFileNameLength - 1, u'x') + u"  tail"_s,
            QString(MaxProposedFileNameLength - 1, u'x') },
    };
    for (const auto& c : cases) {
        const QString name = MakeSheetFileName(c.Title, u"fallback"_s);
        EXPECT_EQ(name, c.Expected) << c.Title.toStdString();
        EXPECT_FALSE(name.startsWith(u'.'));
        // Saved into a folder, the name stays a file of that folder.
        QTemporaryDir dir;
        const QFileInfo file(QDir(dir.path()).filePath(name + u".pdf"_s));
        EXPECT_EQ(file.absolutePath(), QFileInfo(dir.path()).absoluteFilePath())
            << c.Title.toStdString();
    }
    // Without a fallback, a title with no usable character gives an empty name, which a caller has
    // to expect.
    EXPECT_EQ(MakeSheetFileName(u"?"_s), QString());
}

// Results are paths relative to the root folder, with a folder's own files before those of its
// subfolders. Hidden folders are not entered: v.png would otherwise appear in the first search.
TEST(Files, FindByExtensionsAndMask)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("x.png")));
    Touch(dir.filePath(QStringLiteral("Sub/y.Png")));
    Touch(dir.filePath(QStringLiteral("z.png.bak")));
    Touch(dir.filePath(QStringLiteral("noext")));
    Touch(dir.filePath(QStringLiteral("Sub/Deeper/w.jpg")));
    Touch(dir.filePath(QStringLiteral(".hidden/v.png")));

    QStringList list;
    // The extension is compared without regard to case and must be the last one, so y.Png is found
    // and z.png.bak is not.
    FindFilesByExtensions(list, true, dir.path(), QString(), QStringLiteral(".PNG"));
    EXPECT_EQ(list, (QStringList { "x.png", "Sub/y.Png" }));

    list.clear();
    FindFilesByExtensions(list, false, dir.path(), QString(), QStringLiteral(".png"));
    EXPECT_EQ(list, QStringList { "x.png" });

    list.clear();
    // The search starts in Sub, yet its results still begin with "Sub/". Empty entries between the
    // semicolons are ignored, and the order follows the folders, not the list of extensions.
    FindFilesByExtensions(
        list, true, dir.path(), QStringLiteral("Sub"), QStringLiteral(";.jpg;;.png;"));
    EXPECT_EQ(list, (QStringList { "Sub/y.Png", "Sub/Deeper/w.jpg" }));

    list.clear();
    FindFilesByMask(list, true, dir.path(), QString(), QStringLiteral("*.bak"));
    EXPECT_EQ(list, QStringList { "z.png.bak" });
    list.clear();
    // The mask needs one character followed by a dot; what comes after may contain more dots, so
    // z.png.bak matches and noext does not.
    FindFilesByMask(list, true, dir.path(), QString(), QStringLiteral("?.*"));
    EXPECT_EQ(list, (QStringList { "x.png", "z.png.bak", "Sub/y.Png", "Sub/Deeper/w.jpg" }));
}

TEST(Files, SameContents)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    const QString c = dir.filePath(QStringLiteral("c"));
    Touch(a, "same bytes");
    Touch(b, "same bytes");
    // Same length and a different last byte, so neither a comparison of sizes nor of the
    // beginnings can settle it.
    Touch(c, "same bytez");
    EXPECT_TRUE(SameFileContents(a, b));
    EXPECT_FALSE(SameFileContents(a, c));
    // A file that cannot be read is an exception, not "different", so callers cannot mistake one
    // for the other.
    EXPECT_THROW((void)SameFileContents(a, dir.filePath(QStringLiteral("missing"))), EFileError);

    QByteArray d1("abc"), d2("abc"), d3("abcd");
    QBuffer s1(&d1), s2(&d2), s3(&d3);
    s1.open(QIODevice::ReadOnly);
    s2.open(QIODevice::ReadOnly);
    s3.open(QIODevice::ReadOnly);
    // The comparison has to start at the beginning of both streams whatever their position; from
    // here, "c" would be compared with "abc".
    s1.seek(2);
    EXPECT_TRUE(SameStreamContents(s1, s2));
    EXPECT_TRUE(s1.atEnd());
    EXPECT_TRUE(s2.atEnd());
    // The third stream begins with the same three bytes and is one longer, so a common beginning
    // must not count as equal.
    EXPECT_FALSE(SameStreamContents(s1, s3));
}

TEST(Files, DeleteToRecycleBinMovesToTheTrash)
{
    QTemporaryDir dir;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    // A trash of its own inside the test folder.
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    // The trash lies in the Trash folder below XDG_DATA_HOME, so pointing the variable here keeps
    // the user's own trash out of the test.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const QString file = dir.filePath(QStringLiteral("gone.txt"));
    Touch(file, "bye");
    EXPECT_TRUE(DeleteToRecycleBin(file));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("data/Trash/files/gone.txt"))));
    EXPECT_FALSE(DeleteToRecycleBin(file)); // nothing left to delete
    // A null value means the variable was not set at all, which is different from set but empty;
    // each is put back as it was.
    if (oldDataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
}

TEST(System, NamesAndSpecialFolders)
{
    EXPECT_FALSE(GetLocalComputerName().isEmpty());
    EXPECT_FALSE(GetWindowsUserName().isEmpty());

    QString path = QStringLiteral("untouched");
    // A number without a folder of its own leaves the caller's text alone, whereas number 2 below
    // clears it.
    GetSpecialFolderPath(11, path);
    EXPECT_EQ(path, QStringLiteral("untouched"));
    GetSpecialFolderPath(4, path);
    EXPECT_EQ(path, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    GetSpecialFolderPath(5, path);
    EXPECT_EQ(path, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    GetSpecialFolderPath(2, path);
    EXPECT_TRUE(path.isEmpty());
    GetSpecialFolderPath(7, path);
    EXPECT_FALSE(path.isEmpty());
}

TEST(Hashes, ElfHashOfTextsAndFiles)
{
    // Hashes are written as eight upper-case hex digits with leading zeros: a single "a" hashes to
    // its own byte, 61.
    const struct
    {
        QString text;
        const char* expected;
    } cases[] = {
        { QString(), "00000000" }, { QStringLiteral("a"), "00000061" },
        { QStringLiteral("password"), "08AAE1E4" },
        { QStringLiteral("The quick brown fox jumps over the lazy dog"), "04280C57" },
        { QStringLiteral("Grüße"), "004F2A55" }, // Windows-1252 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(THashString::HashValueAsHex(c.text), QString::fromLatin1(c.expected));
        EXPECT_EQ(THashString::S_HashValueAsHex(c.text), QString::fromLatin1(c.expected));
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.bin"));
    QByteArray bytes;
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    Touch(file, bytes);
    EXPECT_EQ(THashFile::HashValueAsHex(file), QStringLiteral("02757DAF"));
    EXPECT_EQ(THashFile::HashValue(file), 0x02757DAF);
    // The second argument carries the hash of the bytes before, which is how a file can be hashed
    // block by block.
    EXPECT_EQ(ElfHash(bytes), 0x02757DAFu);
    // Hashing in pieces gives the same value.
    EXPECT_EQ(
        ElfHash(QByteArrayView(bytes).sliced(5000), ElfHash(QByteArrayView(bytes).first(5000))),
        0x02757DAFu);
    // A file of several read blocks gives the hash of all its bytes.
    QByteArray large;
    // The product reaches 299999 * 7919 = 2375692081, more than a 32-bit int holds, hence the
    // 64-bit factor.
    for (int i = 0; i < 300000; ++i)
        large.append(char((qint64(i) * 7919) >> 3));
    const QString largeFile = dir.filePath(QStringLiteral("large.bin"));
    Touch(largeFile, large);
    EXPECT_EQ(THashFile::HashValue(largeFile), std::int64_t(ElfHash(large)));
    // A file that cannot be read gives -1 here instead of an exception; as eight hex digits, its
    // low 32 bits read FFFFFFFF.
    EXPECT_EQ(THashFile::HashValue(dir.filePath(QStringLiteral("missing"))), -1);
    EXPECT_EQ(THashFile::HashValueAsHex(dir.filePath(QStringLiteral("missing"))),
        QStringLiteral("FFFFFFFF"));
}

TEST(Scalars, SmallHelpers)
{
    int a = 1, b = 2;
    SwapIntegers(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenStr(false, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("b"));
    // A leading "$" marks a hexadecimal number, so "$10" is 16. A text that is not a number as a
    // whole gives the default.
    EXPECT_EQ(StrToIntDefSafe(QStringLiteral("$10"), 0), 16);
    EXPECT_EQ(StrToIntDefSafe(QStringLiteral("1 2"), 7), 7);
}

TEST(Scalars, ExceptionMaskIsRestored)
{
    fenv_t before;
    fegetenv(&before);
    // Flags left by earlier calculations would make the last check fail.
    std::feclearexcept(FE_ALL_EXCEPT);
    {
        // The guard needs a name: an unnamed one would end with this statement and restore the
        // mask before the division.
        const auto mask = CreateChangeExceptionMask();
        // volatile keeps the compiler from working out the division in advance, so it really
        // happens at run time and raises its flag.
        volatile double zero = 0.0;
        volatile double r = 1.0 / zero;
        EXPECT_TRUE(std::isinf(r));
    }
    // Flags raised inside the guarded scope are gone with it.
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO));
    fesetenv(&before);
}

TEST(Files, DriveTypes)
{
    QTemporaryDir dir;
    // A share path in the Windows form has no storage here, so it counts as not existing rather
    // than as a network drive.
    EXPECT_EQ(GetPathDriveType(QStringLiteral("\\\\server\\share")), dtDoesNotExist);
    EXPECT_EQ(GetPathDriveType(QString()), dtDoesNotExist);
    // A file that does not exist yet lies on the storage of its folder.
    const TDriveType type = GetPathDriveType(dir.filePath(QStringLiteral("later.txt")));
    EXPECT_EQ(type, GetPathDriveType(dir.path()));
    // The comparison above would also hold if neither path were found, which this rules out.
    EXPECT_NE(type, dtDoesNotExist);
    EXPECT_NE(type, dtNetwork);
}
