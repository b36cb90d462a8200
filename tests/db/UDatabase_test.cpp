/*
 * Checks how a database exception becomes the list of texts a user sees, and how the marker of an
 * import from an older version is written, read and overruled. The error tests call
 * DatabaseErrorMessages directly, except one that goes through ShowDatabaseError with a message
 * box that records into a list. The marker tests share a fixture that points the global settings
 * at a temporary folder before each test and clears them after it. Settings and import flag are
 * global state, so they have to be set before the marker functions are called.
 */
#include "source/db/UDatabase.h"

#include "platform/i18n/Gettext.h"
#include "source/db/UIniFile.h"
#include "source/db/USettings.h"

#include "platform/db/FbError.h"
#include "platform/base/UException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the short code and adds GdsBase, so a table row can say 146 instead of the full server
// number. The default text is fixed, which lets a row prove whether the server's own words were
// appended.
EFbError DbError(int code, const QString& constraint = {}, const QString& text = u"server text"_s)
{
    return EFbError(text, { EFbError::GdsBase + code }, constraint, -1);
}

// Adds nothing to its base: only its type differs, which is what the test of the ignore list
// needs.
class EDerived : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// Line feed first, then carriage return, the reverse of the Windows order. The texts are compared
// exactly, so swapping the two breaks the expectations.
const QString LfCr = u"\n\r"_s;

} // namespace

TEST(DatabaseErrorReporter, MapsDatabaseErrorsToUserTexts)
{
    struct Case
    {
        const char* what;
        EFbError error;
        QString prefix;
        // One entry for each message to show; an empty list means the error is passed over in
        // silence.
        QStringList expected;
    };
    // A prefix goes before the text with one LfCr between, as in "P" + LfCr + "A user with this
    // name...". An empty prefix adds no line break, so code 406 starts at once with its text. Code
    // 0 drops the prefix "P" altogether.
    const Case cases[] = {
        { "code 0", DbError(0), u"P"_s, { u"Unknown database error"_s } },
        { "foreign key of sheets", DbError(146, u"FK_SEMIOSHEETS__USERS_"_s), QString(),
            { u"The semiosheet can not be saved because the user no longer exists!"_s + LfCr
                + _("Please switch to a existing user.") } },
        { "other foreign key", DbError(146, u"FK_SEMIOPAGES__USERS_"_s), QString(), {} },
        { "unique full name", DbError(345, u"UQ_USERS__FULLNAME_"_s), u"P"_s,
            { u"P"_s + LfCr + u"A user with this name already exists!"_s } },
        { "unique initials", DbError(345, u"UQ_USERS__INITIALS_"_s), QString(),
            { u"A user with those initials already exists!"_s } },
        // The text may hold user data that looks like a constraint name: only the
        // constraint decides.
        { "unique other", DbError(345, u"PK_SHEETS"_s, u"UQ_USERS__FULLNAME_"_s), QString(), {} },
        { "network error", DbError(401), u"Unable"_s,
            { u"Unable"_s + LfCr + u"Connection with the database was lost!"_s + LfCr + LfCr
                + u"server text"_s } },
        { "lost connection", DbError(406), QString(),
            { u"Connection with the database was lost!"_s + LfCr + LfCr + u"server text"_s } },
        { "other", DbError(24), QString(),
            { u"Could not perform database action."_s + LfCr + LfCr + u"server text"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DatabaseErrorMessages(c.prefix, c.error, {}), c.expected);
    }
}

TEST(DatabaseErrorReporter, OtherExceptionsShowPrefixAndMessage)
{
    // Prefix and message form one entry, so the user gets one box and not two.
    EXPECT_EQ(DatabaseErrorMessages(u"Unable to connect with the database. Error:"_s,
                  Exception(u"No database was selected."_s), {}),
        QStringList { u"Unable to connect with the database. Error:"_s + LfCr
            + u"No database was selected."_s });
    // A standard exception that does not derive from Exception still gives its text.
    EXPECT_EQ(
        DatabaseErrorMessages({}, std::runtime_error("plain"), {}), QStringList { u"plain"_s });
}

TEST(DatabaseErrorReporter, IgnoresOnlyTheExactClasses)
{
    const TExceptClassList ignore { typeid(EConvertError) };
    EXPECT_TRUE(DatabaseErrorMessages({}, EConvertError(u"x"_s), ignore).isEmpty());
    // EDerived is an EConvertError to a catch clause, but its typeid differs, so the ignore list
    // does not cover it.
    EXPECT_EQ(DatabaseErrorMessages({}, EDerived(u"y"_s), ignore), QStringList { u"y"_s });
    EXPECT_TRUE(DatabaseErrorMessages({}, DbError(24), { typeid(EFbError) }).isEmpty());
}

TEST(DatabaseErrorReporter, ShowsEachMessageThroughTheInstalledMessageBox)
{
    QStringList shown;
    TDatabaseStartupUI ui;
    ui.ShowMessage = [&](const QString& text) { shown.append(text); };
    SetDatabaseStartupUI(ui);
    ShowDatabaseError(DbError(345, u"UQ_USERS__INITIALS_"_s));
    // An unknown constraint under code 345 gives an empty list, so the box is not called: three
    // calls leave two texts.
    ShowDatabaseError(DbError(345, u"UQ_OTHER"_s));
    ShowDatabaseErrorWithPrefix(u"Pre"_s, Exception(u"msg"_s));
    EXPECT_EQ(shown,
        (QStringList {
            u"A user with those initials already exists!"_s, u"Pre"_s + LfCr + u"msg"_s }));
}

class ImportMarkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramEnvironment env;
        env.ProgramDir = Dir.filePath(u"prog/"_s);
        env.AppDataDir = Dir.filePath(u"appdata/"_s);
        env.DocumentsDir = Dir.filePath(u"docs/"_s);
        // Args is empty at this point, so the settings start outside portable mode.
        env.Arguments = Args;
        SetSettingsInstance(std::make_unique<TSettings>(env));
        SheetFile = SettingsInstance().GetSemioSheetFile();
        // Spelled out by hand instead of being asked from the program, so a changed marker
        // location makes the tests fail.
        Marker = Dir.filePath(u"docs/Torvane/Ordanix/SemioSheets.test"_s);
        // The older version's folder, as it left it (the program makes none there).
        ASSERT_TRUE(QDir().mkpath(QFileInfo(SheetFile).path()));
        // The flag is global and outlives the fixture, so it is reset before and after each test.
        SetMustImportOlderVersion(false);
    }
    void TearDown() override
    {
        SetSettingsInstance(nullptr);
        SetMustImportOlderVersion(false);
    }
    // Creates no folders: the one made in SetUp must exist, or the open fails. The assertion
    // leaves only this helper, not the test that called it.
    void Touch(const QString& name, const QByteArray& content = {})
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QTemporaryDir Dir;
    QStringList Args;
    QString SheetFile;
    QString Marker;
};

TEST_F(ImportMarkerTest, SaveWritesOnceAndOnlyBesideAnExistingSheetFile)
{
    TDateTime when = 0;
    QString name;
    EXPECT_FALSE(ReadOlderVersionImportInfo(when, name));
    // 45000.25 is 2023-03-15 06:00. A quarter of a day is a whole number of seconds, so it
    // survives a text form that stops at seconds.
    SaveOlderVersionImportInfo(u"db one"_s, 45000.25);
    EXPECT_FALSE(QFile::exists(Marker)); // no sheet file, nothing imported

    Touch(SheetFile);
    SaveOlderVersionImportInfo(u"db one"_s, 45000.25);
    SaveOlderVersionImportInfo(u"db two"_s, 46000.0); // an existing marker stays
    ASSERT_TRUE(ReadOlderVersionImportInfo(when, name));
    EXPECT_EQ(name, u"db one"_s);
    EXPECT_DOUBLE_EQ(when, 45000.25);
}

TEST_F(ImportMarkerTest, MarkerWithoutDatabaseNameReadsFalse)
{
    // The time is valid, so the false result can only come from the absent name.
    Touch(Marker, "[FirstStartup]\r\nFirstTime=2023-03-15 12:00:00\r\n");
    TDateTime when = 0;
    QString name;
    EXPECT_FALSE(ReadOlderVersionImportInfo(when, name));
    // The name is overwritten even though the result is false, so a caller must look at the result
    // before using it.
    EXPECT_EQ(name, u"~"_s);
}

TEST_F(ImportMarkerTest, MustImportIsOffInPortableMode)
{
    SetMustImportOlderVersion(true);
    EXPECT_TRUE(MustImportOlderVersion());
    // A copy, taken before the settings that own the original are replaced; it keeps the temporary
    // folders.
    TProgramEnvironment env = SettingsInstance().Environment();
    env.Arguments = { u"-portable"_s };
    SetSettingsInstance(std::make_unique<TSettings>(env));
    // The flag was not touched since it read true. Portable mode is looked up when the question is
    // asked, not when the flag is set.
    EXPECT_FALSE(MustImportOlderVersion());
}
