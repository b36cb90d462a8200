/*
 * Tests the settings of the logged-in user: which value wins, when it is read and where a setter
 * stores it. Rows are written directly to the database, a user is logged in, and the getters are
 * asked; setters are checked by reading the rows back or by starting with a new settings object. A
 * program switch wins over the user's row, the row over the template for new users, and the
 * template over the built-in default. Values are kept in memory between calls, so many tests log
 * in a second user to show that nothing of the first one remains.
 */
#include "source/db/USettingsDBUser.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/ULocalSettings.h"
#include "source/db/USettingsDBAdmin.h"
#include "tests/db/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using settingstest::TSettingsDatabase;

namespace {

// Holds a test database with two users. Rows can be stored for either of them before the login,
// which is the order most tests need because a value may be kept once it has been read.
class SettingsDBUserTest : public ::testing::Test
{
protected:
    explicit SettingsDBUserTest(const QStringList& arguments = {})
        : Db(arguments)
    { }

    // Asks for the instance at each call and keeps no reference, because some tests drop it with
    // SetSettingsUserInstance(nullptr) in between.
    TSettingsUser& S() { return SettingsUserInstance(); }
    // What the login does after setting the user: forget and apply the new-user template.
    void Login(TOXUserInfo& user)
    {
        // The user has to be set first: LoggedinUserChanged works for whoever is logged in at that
        // moment.
        Db.Login(user);
        static_cast<TSettingsDBUser&>(S()).LoggedinUserChanged();
    }
    // Writes the row past the settings object, so the value can only arrive there by a read from
    // the database.
    bool SetUserInt(TOXUserInfo& user, const char* key, int value)
    {
        return SettingsSetInteger(Db.DB(), QString::fromLatin1(key), user.ID(), EmptyGuoid, value);
    }

    // Must stand before Anna and Bert, whose initializers call it; members are initialized in the
    // order of their declaration.
    TSettingsDatabase Db;
    TOXUserInfo& Anna = Db.AddUser(u"AN"_s);
    TOXUserInfo& Bert = Db.AddUser(u"BE"_s);
};

// The switches mix one and two leading hyphens, and slang_ is given twice to show that its values
// are collected. There is deliberately no symlang_ switch, so the symbol languages need another
// source.
class SettingsDBUserSwitchTest : public SettingsDBUserTest
{
protected:
    SettingsDBUserSwitchTest()
        : SettingsDBUserTest({ u"-lang_fr"_s, u"--slang_en"_s, u"-slang_nl"_s, u"-emadvanced"_s,
            u"-notips"_s, u"-nopreview"_s })
    { }
};

} // namespace

TEST_F(SettingsDBUserTest, OncePerLoginValueIsReadByOneSelect)
{
    ASSERT_TRUE(SetUserInt(Anna, "BorderWidth", 6));
    Login(Anna);
    // Counted after the login, so its own statements are left out and the difference covers the
    // getter calls alone.
    const auto before = TSettingsDatabase::Statements();
    // A thousand calls make one select: the first reads the row, the others are answered from
    // memory. ASSERT ends the test at the first wrong value and avoids a thousand messages.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(S().GetBorderWidth(), 6);
    EXPECT_EQ(TSettingsDatabase::Statements() - before, 1u);
}

TEST_F(SettingsDBUserTest, UserSwitchReadsEveryValueAgain)
{
    ASSERT_TRUE(
        SettingsSetBoolean(Db.DB(), u"ShowSemiosheetWizard"_s, Anna.ID(), EmptyGuoid, false));
    ASSERT_TRUE(SettingsSetString(
        Db.DB(), u"PrintTitleFont"_s, Bert.ID(), EmptyGuoid, u"Arial,1,0,20,1"_s));
    ASSERT_TRUE(
        SettingsSetStringBlob(Db.DB(), u"ColorHistory"_s, Bert.ID(), EmptyGuoid, u"00ABCDEF"_s));
    // Anna's values are read here to bring them into memory. She has no row for the title font and
    // gets the default size 36, so Bert's 20 further down must come from a new read.
    Db.Login(Anna);
    EXPECT_FALSE(S().GetShowSemiosheetWizard());
    EXPECT_EQ(S().GetPrintTitleFont().Size, 36);
    Db.Login(Bert);
    EXPECT_TRUE(S().GetShowSemiosheetWizard()) << "Bert has no row: the default, not Anna's";
    EXPECT_EQ(S().GetPrintTitleFont().Size, 20);
    EXPECT_EQ(S().GetColorHistory(), QStringList { u"00ABCDEF"_s });
}

// Every kind of setting: what Anna stored and read stays hers; Bert, logged in after her
// without rows of his own, gets what a fresh object answers.
TEST_F(SettingsDBUserTest, AUserWithoutRowsGetsTheDefaultsNotThePreviousUsersValues)
{
    // One entry for each setting. Store writes a row for the given user, and Shown turns the
    // getter's answer into text, so that fonts, colours, pictures and numbers can be compared in
    // the same loop.
    struct Setting
    {
        const char* Name;
        std::function<void(TSettingsDatabase&, const TGuoidString& user)> Store;
        std::function<QString(TSettingsUser&)> Shown;
    };
    // A row of Anna's, written with the settings writer of its kind.
    const auto row = [](auto write, const char* key, auto value) {
        // Captures by value, since the returned function is called long after row has ended. It
        // returns nothing, as ASSERT_TRUE requires.
        return [write, key, value](TSettingsDatabase& db, const TGuoidString& user) {
            ASSERT_TRUE(write(db.DB(), QString::fromLatin1(key), user, EmptyGuoid, value));
        };
    };
    const auto integer
        = [&](const char* key, int value) { return row(SettingsSetInteger, key, value); };
    const auto text
        = [&](const char* key, const QString& value) { return row(SettingsSetString, key, value); };
    const auto boolean
        = [&](const char* key, bool value) { return row(SettingsSetBoolean, key, value); };
    const auto blob = [&](const char* key, const QByteArray& value) {
        return row(SettingsSetBlob, key, value);
    };
    const auto textBlob = [&](const char* key, const QString& value) {
        return row(SettingsSetStringBlob, key, value);
    };
    // Goes through a 64-bit number so that unsigned colours stay positive and enums, flags and
    // widths can use the same conversion.
    const auto number = [](auto value) { return QString::number(qint64(value)); };
    // Its width of 3 tells it apart from the default mark, which is 283 wide.
    TBitmap32 smallMark(3, 2, Color32FromRaw(0x80112233u));
    // Each stored value has to differ from the built-in default; with an equal one the first
    // comparison below would fail. Colours such as 0xFF00FF00 are cast to int because the row
    // holds a signed number, and the same 32 bits come back.
    const Setting settings[] = {
        { "print title font", text("PrintTitleFont", u"Arial,1,0,20,1"_s),
            [](TSettingsUser& s) { return FontToString(s.GetPrintTitleFont()); } },
        { "insert into a word processor", text("WordApplicationInsertInfo", u"stored info"_s),
            [](TSettingsUser& s) { return s.GetWordApplicationInsertInfo(); } },
        { "border colour", integer("BorderColor32", int(0xFF00FF00u)),
            [&](TSettingsUser& s) { return number(Raw(s.GetBorderColor32())); } },
        { "border width", integer("BorderWidth", 9),
            [&](TSettingsUser& s) { return number(s.GetBorderWidth()); } },
        { "border style", integer("BorderStyle", int(psDot)),
            [&](TSettingsUser& s) { return number(s.GetBorderStyle()); } },
        { "border on", boolean("BorderOnOff", false),
            [&](TSettingsUser& s) { return number(s.GetBorderOnOff()); } },
        { "good mark colour", integer("SemioGoodColor", 0x123456),
            [&](TSettingsUser& s) { return number(Raw(s.GetSemioGoodColor())); } },
        { "wrong mark", blob("SemioWrong", Bitmap32ToBmpBytes(smallMark)),
            [&](TSettingsUser& s) { return number(s.GetSemioWrong32().Width()); } },
        { "reward card", blob("RewardCardSettings", "reward"),
            [](TSettingsUser& s) { return QString::fromLatin1(s.GetRewardCardSettings()); } },
        { "colour history", textBlob("ColorHistory", u"00ABCDEF"_s),
            [](TSettingsUser& s) { return s.GetColorHistory().join(u','); } },
        { "cloud key", text("NimbaraAccessKey", u"anna-key"_s),
            [](TSettingsUser& s) { return s.GetNimbaraAccessKey(); } },
        { "timer end sound", text("PBS_TimerEnd", u"ABCDEFGHIJKLMNOPQRSTUV"_s),
            [](TSettingsUser& s) { return s.GetSemioSoundLastUsedId(2).ToString(); } },
        { "level", integer("ExpertMode", int(emAdvanced)),
            [&](TSettingsUser& s) { return number(s.GetExpertMode()); } },
        { "a start-up tip", boolean("ShowTips_v2", false),
            [&](TSettingsUser& s) { return number(s.GetShowTips(u"ShowTips_v2"_s)); } },
        { "sheet preview", boolean("ShowSheetPreview", false),
            [&](TSettingsUser& s) { return number(s.GetShowSheetPreview()); } },
        { "units", integer("Units", int(mmPoints)),
            [&](TSettingsUser& s) { return number(s.GetUnits()); } },
        { "double click", integer("SemioListDoubleClickTarget", int(dcWord)),
            [&](TSettingsUser& s) { return number(s.GetSemioListDoubleClickTarget()); } },
        { "sharing name", text("OXWCreator", u"Anna A."_s),
            [](TSettingsUser& s) { return s.GetOXWCreator(); } },
        { "text bar", textBlob("TextbarSemioInfo", u"anna's bar"_s),
            [](TSettingsUser& s) { return s.GetTextbarSemioInfo(); } },
        { "ribbon export", textBlob("ExportRibbonInfo", u"anna's ribbon"_s),
            [](TSettingsUser& s) { return s.GetExportRibbonInfo(); } },
    };
    // Not connected to a user's rows, so it supplies the built-in defaults for both comparisons
    // and the test need not repeat them.
    TSettingsUser fresh;
    for (const Setting& setting : settings)
        setting.Store(Db, Anna.ID());
    Db.Login(Anna);
    // This loop also loads each of Anna's values into memory. Without that, the loop for Bert
    // could not show a value left behind by the previous user.
    for (const Setting& setting : settings)
        EXPECT_NE(setting.Shown(S()).toStdString(), setting.Shown(fresh).toStdString())
            << setting.Name << ": Anna's own";
    Db.Login(Bert);
    for (const Setting& setting : settings)
        EXPECT_EQ(setting.Shown(S()).toStdString(), setting.Shown(fresh).toStdString())
            << setting.Name << ": Bert's default";
}

// A setter called before the value was read for this user compares with the user's stored
// value, not with what is in memory: setting the default over a stored other value is kept.
TEST_F(SettingsDBUserTest, ASetterStoresAValueThatDiffersFromTheUsersOwnBeforeItWasRead)
{
    // Store prepares the user's row, Set calls the setter under test, and Stored reads the row
    // back as text to be compared with Expected.
    struct Setting
    {
        const char* Name;
        std::function<void()> Store;
        std::function<void()> Set;
        std::function<QString()> Stored;
        QString Expected;
    };
    const TGuoidString anna = Anna.ID();
    TDB_Synchronize& db = Db.DB();
    // Builds an entry for a flag from its key, the stored and the new value, and a pointer to the
    // setter. Reading back falls back to false while the new value is true, so a missing row would
    // be noticed.
    const auto boolean
        = [&](const char* key, bool stored, bool set, void (TSettingsUser::*setter)(bool)) {
              const QString name = QString::fromLatin1(key);
              // The functions outlive this helper, so name, anna and the values are copied into
              // them; db refers to the database of the fixture and may be captured by reference.
              return Setting { key,
                  [&db, name, anna, stored] {
                      ASSERT_TRUE(SettingsSetBoolean(db, name, anna, EmptyGuoid, stored));
                  },
                  [this, setter, set] { (S().*setter)(set); },
                  [&db, name, anna] {
                      return QString::number(SettingsGetBoolean(db, name, anna, EmptyGuoid, false));
                  },
                  QString::number(set) };
          };
    // The same for text. Here the new value is empty, so reading back falls back to a hyphen: an
    // empty row and a missing row can then be told apart.
    const auto text = [&](const char* key, const QString& stored, const QString& set,
                          void (TSettingsUser::*setter)(const QString&)) {
        const QString name = QString::fromLatin1(key);
        return Setting { key,
            [&db, name, anna, stored] {
                ASSERT_TRUE(SettingsSetString(db, name, anna, EmptyGuoid, stored));
            },
            [this, setter, set] { (S().*setter)(set); },
            [&db, name, anna] { return SettingsGetString(db, name, anna, EmptyGuoid, u"-"_s); },
            set };
    };
    const Setting settings[] = {
        boolean("BorderOnOff", false, true, &TSettingsUser::SetBorderOnOff),
        boolean("ShowSemiosheetWizard", false, true, &TSettingsUser::SetShowSemiosheetWizard),
        boolean("ShowSheetPreview", false, true, &TSettingsUser::SetShowSheetPreview),
        text("NimbaraAccessKey", u"stored-key"_s, QString(), &TSettingsUser::SetNimbaraAccessKey),
        text("OXWEmail", u"anna@example.org"_s, QString(), &TSettingsUser::SetOXWEmail),
        { "BorderColor32",
            [&] { ASSERT_TRUE(SetUserInt(Anna, "BorderColor32", int(0xFF00FF00u))); },
            [this] { S().SetBorderColor32(Color32FromRaw(0xFF000000u)); },
            [&] {
                // The row gives a signed number; the cast brings back 0xFF000000 as a positive
                // one, in the form of the expected text.
                return QString::number(
                    quint32(SettingsGetInteger(db, u"BorderColor32"_s, anna, EmptyGuoid, 0)));
            },
            QString::number(0xFF000000u) },
        { "BorderWidth", [&] { ASSERT_TRUE(SetUserInt(Anna, "BorderWidth", 6)); },
            [this] { S().SetBorderWidth(2); },
            [&] {
                return QString::number(
                    SettingsGetInteger(db, u"BorderWidth"_s, anna, EmptyGuoid, 0));
            },
            u"2"_s },
        { "PBS_TimerEnd",
            [&] {
                ASSERT_TRUE(SettingsSetString(
                    db, u"PBS_TimerEnd"_s, anna, EmptyGuoid, u"ABCDEFGHIJKLMNOPQRSTUV"_s));
            },
            [this] { S().SetSemioSoundLastUsedId(2, EmptyGuoid); },
            [&] { return SettingsGetString(db, u"PBS_TimerEnd"_s, anna, EmptyGuoid, {}); },
            EmptyGuoid.ToString() },
        // The template hides the tip; Anna showed it and now hides it herself.
        { "ShowTips_v1",
            [&] { ASSERT_TRUE(SettingsSetBoolean(db, u"ShowTips_v1"_s, anna, EmptyGuoid, true)); },
            [this] { S().SetShowTips(u"ShowTips_v1"_s, false); },
            [&] {
                // Falls back to true because the expected value is false, so a row that is missing
                // cannot pass as the right answer.
                return QString::number(
                    SettingsGetBoolean(db, u"ShowTips_v1"_s, anna, EmptyGuoid, true));
            },
            u"0"_s },
    };
    // The template holds the same values the setters are about to store. A setter that compared
    // with the template would see no difference and leave the user's other value in the database.
    SettingsAdminInstance().SetNewuserSettings(u"{\"ShowTipsList\":[\"ShowTips_v1=hide\"],"
                                               "\"BorderOnOff\":true,\"ShowSheetPreview\":true,"
                                               "\"ShowSemiosheetWizard\":true}"_s);
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.Name);
        setting.Store();
        // Bert's values are the ones in memory now. His border width is the default 2, the value
        // Anna sets next; compared with that, nothing would seem to change and her stored 6 would
        // remain.
        Db.Login(Bert);
        (void)S().GetBorderWidth();
        Db.Login(Anna);
        // Called right after the login with no getter before it, so the setter itself has to find
        // out what Anna has stored.
        setting.Set();
        EXPECT_EQ(setting.Stored().toStdString(), setting.Expected.toStdString());
    }
}

TEST_F(SettingsDBUserTest, SettersWriteTheUsersRowAndSurviveTheNextLogin)
{
    Db.Login(Anna);
    S().SetSemioGoodColor(ColorFromRaw(0x123456));
    S().SetExpertMode(emAdvanced);
    S().SetShowTips(u"ShowTips_v1"_s, false);
    S().SetSemioSoundLastUsedId(1, TGuoidString::FromString(u"ABCDEFGHIJKLMNOPQRSTUV"_s));
    S().SetRewardCardSettings("reward");
    // The next call of S() works with a new object, so the values checked below come from the rows
    // and not from memory.
    SetSettingsUserInstance(nullptr);
    Db.Login(Anna);
    EXPECT_EQ(Raw(S().GetSemioGoodColor()), 0x123456);
    EXPECT_EQ(S().GetExpertMode(), emAdvanced);
    EXPECT_FALSE(S().GetShowTips(u"ShowTips_v1"_s));
    // Tips are stored one by one: hiding the first leaves the second at its default.
    EXPECT_TRUE(S().GetShowTips(u"ShowTips_v2"_s));
    EXPECT_EQ(S().GetSemioSoundLastUsedId(1).ToString(), u"ABCDEFGHIJKLMNOPQRSTUV"_s);
    EXPECT_EQ(S().GetRewardCardSettings(), QByteArray("reward"));
    Db.Login(Bert);
    // The setters wrote under Anna's ID, and Bert's login has not created a row for him either.
    EXPECT_EQ(SettingsGetID(Db.DB(), u"SemioGoodColor"_s, Bert.ID(), EmptyGuoid), EmptyGuoid);
}

TEST_F(SettingsDBUserTest, OldPlainBorderColourIsTakenAndBothRowsAreWritten)
{
    ASSERT_TRUE(SetUserInt(Anna, "BorderColor", 0x0000FF)); // red as a plain colour
    Db.Login(Anna);
    // The two forms order the bytes differently. The plain colour has red in the lowest byte,
    // 0x0000FF; the 32-bit form is alpha, red, green, blue, so opaque red becomes 0xFFFF0000.
    EXPECT_EQ(Raw(S().GetBorderColor32()), 0xFFFF0000u);
    S().SetBorderColor32(Color32FromRaw(0xFF00FF00u));
    // The setter keeps the older row in step. Green is the middle byte in both forms, so
    // 0xFF00FF00 is stored there as 0x00FF00, without the alpha part.
    EXPECT_EQ(SettingsGetInteger(Db.DB(), u"BorderColor"_s, Anna.ID(), EmptyGuoid, 0), 0x00FF00);
    EXPECT_EQ(
        std::uint32_t(SettingsGetInteger(Db.DB(), u"BorderColor32"_s, Anna.ID(), EmptyGuoid, 0)),
        0xFF00FF00u);
}

TEST_F(SettingsDBUserTest, LanguageBeforeLoginIsTheComputersAndIsWrittenToBoth)
{
    const TGuoidString computer = TLocalSettings::StorageID();
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"Language"_s, EmptyGuoid, computer, u"de"_s));
    // Nobody is logged in yet, so the row of this computer answers.
    EXPECT_EQ(S().GetLanguage(), u"de"_s);
    Db.Login(Anna);
    S().SetLanguage(u"nl"_s);
    EXPECT_EQ(SettingsGetString(Db.DB(), u"Language"_s, Anna.ID(), EmptyGuoid, {}), u"nl"_s);
    // The computer's row follows the user's choice, so the next start shows this language before
    // anyone has logged in.
    EXPECT_EQ(SettingsGetString(Db.DB(), u"Language"_s, EmptyGuoid, computer, {}), u"nl"_s);
}

TEST_F(SettingsDBUserTest, StoredNlNlBecomesNl)
{
    ASSERT_TRUE(
        SettingsSetString(Db.DB(), u"SymbolLanguages"_s, Anna.ID(), EmptyGuoid, u"en,nl_NL,de"_s));
    Db.Login(Anna);
    // Only the entry nl_NL is replaced; the other languages and their order stay.
    EXPECT_EQ(S().GetSymbolLanguages(), u"en,nl,de"_s);
}

TEST_F(SettingsDBUserTest, NewUserTemplateSuppliesValuesTheUserNeverStored)
{
    // The template is JSON text. Enum values are given by name without their prefix, so Points
    // stands for mmPoints, and the colour history is text as in its row.
    SettingsAdminInstance().SetNewuserSettings(
        u"{\"BorderWidth\":11,\"Units\":\"Points\",\"BorderOnOff\":true,"
        "\"ShowSheetPreview\":true,\"ShowSemiosheetWizard\":true,\"ColorHistory\":\"00000001\"}"_s);
    ASSERT_TRUE(SetUserInt(Bert, "BorderWidth", 3));
    ASSERT_TRUE(
        SettingsSetStringBlob(Db.DB(), u"ColorHistory"_s, Bert.ID(), EmptyGuoid, u"00000002"_s));
    Db.Login(Bert);
    EXPECT_EQ(S().GetBorderWidth(), 3) << "a stored value wins over the template";
    EXPECT_EQ(S().GetUnits(), mmPoints);
    // The history is merged where a single value would win: the template's 00000001 comes first
    // and Bert's own 00000002 follows.
    EXPECT_EQ(S().GetColorHistory().join(u','), u"00000001,00000002"_s);
    EXPECT_EQ(SettingsGetStringBlob(Db.DB(), u"ColorHistory"_s, Bert.ID(), EmptyGuoid, {}),
        u"00000001,00000002"_s)
        << "the template's colours are put in front and written back";
    Db.Login(Anna);
    // Anna has no row for the width and gets the template's 11, neither Bert's 3 nor the built-in
    // 2.
    EXPECT_EQ(S().GetBorderWidth(), 11);
    EXPECT_EQ(S().GetUnits(), mmPoints);
    EXPECT_EQ(S().ColorHistoryCommaText(), u"00000001"_s);
}

TEST_F(SettingsDBUserTest, MalformedTemplateChangesNothing)
{
    // The first text cannot be parsed at all. The other two are valid JSON but not objects, so
    // they have no named values to take. In each case the built-in defaults remain.
    for (const QString& text : { u"{broken"_s, u"[1,2,3]"_s, u"42"_s }) {
        SettingsAdminInstance().SetNewuserSettings(text);
        Db.Login(Anna);
        EXPECT_EQ(S().GetBorderWidth(), 2) << text.toStdString();
        EXPECT_TRUE(S().GetBorderOnOff()) << text.toStdString();
    }
}

TEST_F(SettingsDBUserTest, OutOfRangeStoredValuesKeepTheDefaults)
{
    // These three numbers lie outside their enums. A plain cast would bring an invalid value into
    // the program, so each getter has to check the range and keep its default.
    ASSERT_TRUE(SetUserInt(Anna, "Units", 99));
    ASSERT_TRUE(SetUserInt(Anna, "BorderStyle", -4));
    ASSERT_TRUE(SetUserInt(Anna, "ExpertMode", 7));
    ASSERT_TRUE(SettingsSetBlob(Db.DB(), u"SemioGood"_s, Anna.ID(), EmptyGuoid, "not a bitmap"));
    Db.Login(Anna);
    EXPECT_EQ(S().GetUnits(), mmLoMetric);
    EXPECT_EQ(S().GetBorderStyle(), psSolid);
    EXPECT_EQ(S().GetExpertMode(), emBeginner);
    EXPECT_EQ(S().GetSemioGood32().Width(), 283) << "a damaged mark is ignored";
}

TEST_F(SettingsDBUserTest, MarkBitmapsRoundTripThroughTheirStoredForm)
{
    Db.Login(Anna);
    // The mark is half transparent with one opaque pixel in the corner. This shows whether the
    // alpha part survives the stored form and whether rows are read back in the right order:
    // upside down, the corner would hold 0x80112233.
    TBitmap32 mark(3, 2, Color32FromRaw(0x80112233u));
    mark.MutableImage().setPixel(0, 0, 0xFFAABBCCu);
    S().SetSemioWrong32(mark);
    // Forces the mark to be decoded from its row; the old object would still have the picture in
    // memory.
    SetSettingsUserInstance(nullptr);
    Db.Login(Anna);
    const TBitmap32& read = S().GetSemioWrong32();
    ASSERT_EQ(read.Width(), 3);
    ASSERT_EQ(read.Height(), 2);
    EXPECT_EQ(read.Image().pixel(0, 0), 0xFFAABBCCu);
    EXPECT_EQ(read.Image().pixel(2, 1), 0x80112233u);
}

// A mark stored while the mark pictures were missing shows nothing, and "Good" would change
// nothing: the user gets the mark made from the pictures. A mark of the user's own stays his.
TEST_F(SettingsDBUserTest, AStoredMarkThatShowsNothingGivesWayToTheCheck)
{
    // The colour part is green but the alpha part is zero at each pixel, so nothing would be
    // drawn.
    const TBitmap32 invisible(283, 283, Color32FromRaw(0x0000FF00u));
    ASSERT_TRUE(SettingsSetBlob(
        Db.DB(), u"SemioGood"_s, Anna.ID(), EmptyGuoid, Bitmap32ToBmpBytes(invisible)));
    // Almost as empty as the other mark, but a square of 10 by 10 pixels is opaque. One visible
    // part is enough to keep the user's own picture.
    TBitmap32 own(283, 283, Color32FromRaw(0x00FFFFFFu));
    own.FillRect(QRect(0, 0, 10, 10), Color32FromRaw(0xFF123456u));
    ASSERT_TRUE(
        SettingsSetBlob(Db.DB(), u"SemioWrong"_s, Anna.ID(), EmptyGuoid, Bitmap32ToBmpBytes(own)));
    Login(Anna);
    // A point on the line of the check, opaque green; the point near the corner below lies beside
    // it and must stay transparent.
    EXPECT_EQ(Raw(S().GetSemioGood32().Pixel(87, 180)), 0xFF00FF00u) << "the green check";
    EXPECT_EQ(AlphaComponent(S().GetSemioGood32().Pixel(10, 10)), 0);
    EXPECT_EQ(Raw(S().GetSemioWrong32().Pixel(5, 5)), 0xFF123456u);
    // The middle of the picture is still transparent, so the own mark was neither replaced nor
    // drawn over.
    EXPECT_EQ(AlphaComponent(S().GetSemioWrong32().Pixel(141, 141)), 0) << "no cross over it";
}

TEST_F(SettingsDBUserSwitchTest, SwitchesOverrideStoredValues)
{
    // The stored language, level and tip each contradict a switch, so a getter that preferred the
    // row would fail below.
    ASSERT_TRUE(SettingsSetString(Db.DB(), u"Language"_s, Anna.ID(), EmptyGuoid, u"de"_s));
    ASSERT_TRUE(SetUserInt(Anna, "ExpertMode", 0));
    ASSERT_TRUE(SettingsSetBoolean(Db.DB(), u"ShowTips_v1"_s, Anna.ID(), EmptyGuoid, true));
    // The new users' template names a level too: the switch wins over it.
    SettingsAdminInstance().SetNewuserSettings(u"{\"ExpertMode\":\"Beginner\"}"_s);
    // Before the login the switch already decides, without a user or a computer's row.
    EXPECT_EQ(S().GetLanguage(), u"fr"_s);
    Login(Anna);
    // Taken after the login, which may read as much as it needs; from here on the answers given by
    // switches must not cost a statement.
    const auto before = TSettingsDatabase::Statements();
    EXPECT_EQ(S().GetLanguage(), u"fr"_s);
    EXPECT_EQ(S().GetSymbolLanguages(), u"fr"_s) << "no symlang_ switch: falls back to Language";
    // Both slang_ switches count, joined by a comma in the order in which they were given.
    EXPECT_EQ(S().GetSearchLanguages(), u"en,nl"_s);
    EXPECT_EQ(S().GetExpertMode(), emAdvanced);
    EXPECT_FALSE(S().GetShowTips(u"ShowTips_v1"_s));
    EXPECT_FALSE(S().GetShowSheetPreview());
    // Only the symbol languages were read.
    EXPECT_LE(TSettingsDatabase::Statements() - before, 1u);
}
