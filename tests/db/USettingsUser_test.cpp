/*
 * Checks the user settings that TSettingsUser holds in memory: starting values, the rules its
 * setters apply, its JSON form and copying to another object. Most tests fill the fixture's object
 * through setters, then read it back directly or send it through JSON text or AssignTo into a
 * second object and compare there. Changed() is watched as well, because setters mark the object
 * while reading JSON does not. The tests of the mark pictures also need a TSettings instance, a
 * temporary program folder and a handler that collects picture messages.
 */
#include "source/db/USettingsUser.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UException.h"
#include "platform/graphics/ImageCodec.h"
#include "source/db/USettings.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/USemioMarkPictures.h"
#include "tests/db/StartupTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

class SettingsUserTest : public ::testing::Test
{
protected:
    // The language set by UseLanguage outlives a single test, so it goes back to English here,
    // even when a test stopped at a failed check.
    void TearDown() override { UseLanguage(u"en"_s); }
    TSettingsUser S;
};

} // namespace

TEST_F(SettingsUserTest, DefaultsOfANewObject)
{
    EXPECT_EQ(S.GetPrintTitleFont().Size, 36);
    EXPECT_EQ(S.GetPrintSemioNameFont().Size, 16);
    EXPECT_EQ(S.GetPrintSemioTextFont().Size, 14);
    EXPECT_EQ(S.GetPrintTitleFont().Name, u"Tahoma"_s);
    EXPECT_EQ(Raw(S.GetBorderColor32()), 0xFF000000u);
    EXPECT_EQ(S.GetBorderWidth(), 2);
    EXPECT_TRUE(S.GetBorderOnOff());
    // These plain colours carry red in the low byte, so 0x0000FF is red. The 32-bit colours used
    // for pictures put alpha first and then red, where the same red is 0xFFFF0000.
    EXPECT_EQ(Raw(S.GetSemioGoodColor()), 0x00FF00);
    EXPECT_EQ(Raw(S.GetSemioWrongColor()), 0x0000FF);
    EXPECT_EQ(S.GetSemioGood32().Width(), 283);
    EXPECT_EQ(S.GetSemioWrong32().Height(), 283);
    EXPECT_EQ(S.GetUnits(), mmLoMetric);
    EXPECT_TRUE(S.GetShowSheetPreview());
    EXPECT_TRUE(S.GetShowSemiosheetWizard());
    EXPECT_FALSE(S.Changed());
}

TEST_F(SettingsUserTest, LanguageListsStartFromTheLanguageAndKeepIt)
{
    // The first language fills both empty lists. The later change to "fr" finds them filled and
    // leaves them at "de".
    S.SetLanguage(u"de"_s);
    EXPECT_EQ(S.GetSymbolLanguages(), u"de"_s);
    EXPECT_EQ(S.GetSearchLanguages(), u"de"_s);
    S.SetLanguage(u"fr"_s);
    EXPECT_EQ(S.GetSymbolLanguages(), u"de"_s);
    EXPECT_EQ(S.GetSearchLanguages(), u"de"_s);
}

TEST_F(SettingsUserTest, ForceLanguagePutsTheRunningLanguageFirst)
{
    // The running language is moved, not added twice: "en,nl,de" becomes "nl,en,de". The search
    // list was never set, so it receives "nl" alone.
    S.SetSymbolLanguages(u"en,nl,de"_s);
    UseLanguage(u"nl"_s);
    S.ForceLanguage();
    EXPECT_EQ(S.GetLanguage(), u"nl"_s);
    EXPECT_EQ(S.GetSymbolLanguages(), u"nl,en,de"_s);
    EXPECT_EQ(S.GetSearchLanguages(), u"nl"_s);
}

TEST_F(SettingsUserTest, ColorHistoryFromCommaText)
{
    struct Case
    {
        QString input;
        QString expected;
    };
    // Builds 25 different colours as eight upper-case hex digits, the form in which the history is
    // written out: i = 10 gives 0x10A, hence "0000010A".
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many.append(QString::number(0x100 + i, 16).toUpper().rightJustified(8, u'0'));
    // In order: a repeated colour keeps its first place, an entry that is not hex is skipped,
    // FFFFFFFF is dropped although it is valid hex, and of 25 colours the first 20 are kept.
    const Case cases[] = {
        { u"00FF0000,0000FF00,00FF0000"_s, u"00FF0000,0000FF00"_s },
        { u"00FF0000,nothex,0000FF00"_s, u"00FF0000,0000FF00"_s },
        { u"FFFFFFFF,000000FF"_s, u"000000FF"_s },
        { many.join(u','), many.mid(0, 20).join(u',') },
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so no colours carry over from the case before.
        TSettingsUser s;
        s.SetColorHistoryAsCommaText(c.input, false);
        EXPECT_EQ(s.ColorHistoryCommaText(), c.expected) << c.input.toStdString();
    }
}

TEST_F(SettingsUserTest, AddColorHistoryMovesAColourToTheFront)
{
    S.AddColorHistory(0x11, false);
    S.AddColorHistory(0x22, false);
    // The history runs from newest to oldest. After two calls it is 22, 11; adding 11 again moves
    // it to the front without a second entry, giving 11, 22.
    S.AddColorHistory(0x11, false);
    EXPECT_EQ(S.ColorHistoryCommaText(), u"00000011,00000022"_s);
    EXPECT_TRUE(S.Changed());
}

TEST_F(SettingsUserTest, TipsAreShownUntilHidden)
{
    EXPECT_TRUE(S.GetShowTips(u"ShowTips_v1"_s));
    S.SetShowTips(u"ShowTips_v1"_s, false);
    EXPECT_FALSE(S.GetShowTips(u"ShowTips_v1"_s));
    EXPECT_TRUE(S.Changed());
    // Only the hidden state needs an entry, kept as name=hide; a tip without one counts as shown.
    EXPECT_EQ(S.ShowtipsList(), QStringList { u"ShowTips_v1=hide"_s });
    S.SetShowTips(u"ShowTips_v1"_s, true);
    EXPECT_TRUE(S.GetShowTips(u"ShowTips_v1"_s));
}

TEST_F(SettingsUserTest, JsonRoundTrip)
{
    S.SetLanguage(u"nl"_s);
    S.SetBorderColor32(Color32FromRaw(0xFF000000u));
    S.SetBorderWidth(7);
    S.SetBorderStyle(psDashDot);
    S.SetExpertMode(emAdvanced);
    S.SetUnits(mmTWIPS);
    S.SetSemioListDoubleClickTarget(dcWord);
    S.SetColorHistoryAsCommaText(u"00112233,00445566"_s, true);
    S.SetShowTips(u"ShowTips_v2"_s, false);
    S.SetRewardCardSettings("settings-bytes");
    S.SetNimbaraAccessKey(u"key"_s);
    S.SetShowSheetPreview(false);

    const json obj = S.GetAsJSonObject();
    // Opaque black is 0xFF000000, or 4278190080, which does not fit a signed 32-bit number. It
    // must be written as a positive value and read through a 64-bit type.
    EXPECT_EQ(obj["BorderColor32"].get<std::uint64_t>(), 4278190080u);
    // Enumerations are written as names rather than numbers, and a creator that was never set
    // leaves no key at all.
    EXPECT_EQ(obj["ExpertMode"], "Advanced");
    EXPECT_EQ(obj["Units"], "TWIPS");
    EXPECT_FALSE(obj.contains("OXWCreator"));

    TSettingsUser copy;
    copy.SetAsAsJsonString(S.GetAsAsJsonString());
    EXPECT_EQ(copy.GetLanguage(), u"nl"_s);
    EXPECT_EQ(Raw(copy.GetBorderColor32()), 0xFF000000u);
    EXPECT_EQ(copy.GetBorderWidth(), 7);
    EXPECT_EQ(copy.GetBorderStyle(), psDashDot);
    EXPECT_EQ(copy.GetExpertMode(), emAdvanced);
    EXPECT_EQ(copy.GetUnits(), mmTWIPS);
    EXPECT_EQ(copy.GetSemioListDoubleClickTarget(), dcWord);
    EXPECT_EQ(copy.ColorHistoryCommaText(), u"00112233,00445566"_s);
    EXPECT_FALSE(copy.GetShowTips(u"ShowTips_v2"_s));
    EXPECT_EQ(copy.GetRewardCardSettings(), QByteArray("settings-bytes"));
    EXPECT_EQ(copy.GetNimbaraAccessKey(), u"key"_s);
    EXPECT_FALSE(copy.GetShowSheetPreview());
    EXPECT_TRUE(copy.GetShowSemiosheetWizard());
    EXPECT_EQ(copy.GetSemioGood32().Width(), 283);

    TSettingsUser plain;
    plain.SetAsAsJsonString(u"{\"BorderWidth\":3,\"BorderOnOff\":true}"_s);
    EXPECT_EQ(plain.GetBorderWidth(), 3);
    EXPECT_FALSE(plain.Changed()) << "reading the JSON form runs no setter";
}

TEST_F(SettingsUserTest, JsonMissingKeysFollowTheReadingRules)
{
    S.SetColorHistoryAsCommaText(u"00112233"_s, true);
    S.SetShowTips(u"ShowTips_v1"_s, false);
    S.SetBorderWidth(9);
    // An absent key acts by kind: booleans become false and lists are emptied, while numbers keep
    // their value. The lower-case "advanced" is accepted although "Advanced" is what gets written.
    // "inches" ends as mmHiMetric, not as the mmLoMetric of a new object.
    S.SetAsAsJsonString(u"{\"ExpertMode\":\"advanced\",\"Units\":\"inches\"}"_s);
    EXPECT_FALSE(S.GetBorderOnOff());
    EXPECT_FALSE(S.GetShowSheetPreview());
    EXPECT_FALSE(S.GetShowSemiosheetWizard());
    EXPECT_TRUE(S.ShowtipsList().isEmpty());
    EXPECT_TRUE(S.GetColorHistory().isEmpty());
    EXPECT_EQ(S.GetBorderWidth(), 9) << "numbers without a key stay";
    EXPECT_EQ(S.GetExpertMode(), emAdvanced);
    EXPECT_EQ(S.GetUnits(), mmHiMetric);
}

TEST_F(SettingsUserTest, MalformedJsonChangesNothingAndNonObjectsRaise)
{
    S.SetBorderWidth(5);
    S.SetAsAsJsonString(QString());
    S.SetAsAsJsonString(u"{not json"_s);
    EXPECT_EQ(S.GetBorderWidth(), 5);
    // Still true, so the rule that absent booleans become false was not applied: text that is
    // empty or cannot be parsed is left before any field is touched. Valid JSON that is not an
    // object raises instead.
    EXPECT_TRUE(S.GetBorderOnOff());
    EXPECT_THROW(S.SetAsAsJsonString(u"[1,2]"_s), EConvertError);
}

TEST_F(SettingsUserTest, JsonValuesOfTheWrongTypeKeepTheirFields)
{
    S.SetBorderWidth(4);
    // Each value fails in its own way: text where a number belongs, a number outside the border
    // styles, and text that gives no picture. None of them raises, and each field keeps what it
    // had.
    S.SetAsAsJsonString(u"{\"BorderWidth\":\"wide\",\"BorderStyle\":99,\"SemioGood32\":\"@@@\"}"_s);
    EXPECT_EQ(S.GetBorderWidth(), 4);
    EXPECT_EQ(S.GetBorderStyle(), psSolid);
    EXPECT_EQ(S.GetSemioGood32().Width(), 283);
}

TEST_F(SettingsUserTest, AssignToCopiesEveryValue)
{
    S.SetLanguage(u"da"_s);
    S.SetOXWCreator(u"Creator"_s);
    S.SetBorderRound(3);
    S.SetShowTips(u"ShowTips_v3"_s, false);
    S.SetSemioSoundLastUsedId(2, TGuoidString::FromString(u"ABCDEFGHIJKLMNOPQRSTUV"_s));
    S.SetRewardCardImage("img");
    TSettingsUser dest;
    S.AssignTo(dest);
    EXPECT_EQ(dest.GetLanguage(), u"da"_s);
    EXPECT_EQ(dest.GetOXWCreator(), u"Creator"_s);
    EXPECT_EQ(dest.GetBorderRound(), 3);
    EXPECT_FALSE(dest.GetShowTips(u"ShowTips_v3"_s));
    EXPECT_EQ(dest.GetSemioSoundLastUsedId(2).ToString(), u"ABCDEFGHIJKLMNOPQRSTUV"_s);
    EXPECT_EQ(dest.GetRewardCardImage(), QByteArray("img"));
    // The target reports a change after AssignTo, although no setter was called on it here.
    EXPECT_TRUE(dest.Changed());
}

// A new user's marks: the check in the good colour and the cross in the wrong colour, the rest
// see-through, so that "Good" and "Wrong" show on screen and in print. Pictures missing beside
// the program are drawn by the program, and the user is told which.
TEST(SettingsUserMarks, ANewUsersMarksAreTheCheckAndTheCrossInTheirColours)
{
    for (const bool installed : { true, false }) {
        SCOPED_TRACE(installed ? "pictures beside the program" : "no pictures beside the program");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The program folder lies inside the temporary directory, so pictures installed on the
        // machine cannot influence either pass.
        const TProgramEnvironment env = startuptest::TempEnvironment(dir);
        ASSERT_TRUE(QDir().mkpath(env.ProgramDir));
        // The files hold the program's own drawing, so both passes expect the same pixels. Without
        // installed pictures the condition is already true at !installed, and no file is created.
        for (const bool good : { true, false }) {
            QFile file(env.ProgramDir + SemioMarkFileName(good));
            const QByteArray png = EncodePng(DrawSemioMarkPicture(good), false);
            ASSERT_TRUE(!installed || (file.open(QIODevice::WriteOnly) && file.write(png) > 0));
        }
        // Must come before the TSettingsUser below, whose marks depend on the program folder given
        // here.
        SetSettingsInstance(std::make_unique<TSettings>(env));
        QStringList told;
        const TPictureErrorHandler before
            = SetPictureErrorHandler([&told](const QString& text) { told << text; });
        {
            TSettingsUser user;
            // Runs events posted while the object was built, so that a queued message reaches the
            // handler before the former one is put back.
            QCoreApplication::sendPostedEvents();
            // Points on the check's strokes and the cross's middle and arm, and points off them.
            struct TMarkPoints
            {
                bool Good;
                std::uint32_t Colour;
                QPoint On[2];
                QPoint Off[2];
            };
            // Pixel (141, 141) is the centre of a 283-pixel square: the cross passes through it
            // and the check does not. Pixel (10, 10) lies in a corner that both leave empty.
            const TMarkPoints marks[] = {
                { true, 0xFF00FF00u, { { 87, 180 }, { 190, 121 } }, { { 141, 141 }, { 10, 10 } } },
                { false, 0xFFFF0000u, { { 141, 141 }, { 87, 87 } }, { { 141, 40 }, { 10, 10 } } },
            };
            for (const TMarkPoints& m : marks) {
                const TBitmap32& mark = m.Good ? user.GetSemioGood32() : user.GetSemioWrong32();
                ASSERT_EQ(mark.Size(), QSize(283, 283));
                for (const QPoint on : m.On)
                    EXPECT_EQ(Raw(mark.Pixel(on.x(), on.y())), m.Colour)
                        << on.x() << ", " << on.y();
                // Only alpha is compared, since the colour of a fully transparent pixel does not
                // show.
                for (const QPoint off : m.Off)
                    EXPECT_EQ(AlphaComponent(mark.Pixel(off.x(), off.y())), 0)
                        << off.x() << ", " << off.y();
            }
        }
        (void)SetPictureErrorHandler(before);
        // The user object's block has ended, so it does not outlive the settings it was built
        // under.
        SetSettingsInstance(nullptr);
        // Only what is told of this program folder (other tests' settings may be told too).
        told = told.filter(env.ProgramDir);
        if (installed) {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        } else {
            // Both pictures in one message, the good mark's first.
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            // The search text joins folder, file name, closing quote and wording, so a message
            // naming another folder or file does not match.
            const qsizetype good
                = told[0].indexOf(env.ProgramDir + u"Semio_Overlay_Good_Check.png\", is missing"_s);
            const qsizetype wrong = told[0].indexOf(
                env.ProgramDir + u"Semio_Overlay_Wrong_Cross.png\", is missing"_s);
            EXPECT_GE(good, 0) << told[0].toStdString();
            // Also proves that the second picture was found: a missing text gives -1, which cannot
            // exceed a position of 0 or more.
            EXPECT_GT(wrong, good) << told[0].toStdString();
        }
    }
}

// A template kept while the mark pictures were missing holds marks that show nothing: the new
// user's marks stay. A mark that shows something is taken.
TEST_F(SettingsUserTest, AMarkThatShowsNothingInTheJsonFormLeavesTheMark)
{
    // Green with alpha 0: the picture has colour values, yet nothing of it can be seen.
    const TBitmap32 invisible(283, 283, Color32FromRaw(0x0000FF00u));
    S.SetAsAsJsonString(
        u"{\"SemioGood32\":\""_s + EncodeBitmap32ToBase64Png(&invisible.Image()) + u"\"}"_s);
    EXPECT_TRUE(SemioMarkShows(S.GetSemioGood32()));
    // Pixel (87, 180) lies on a stroke of the check, so full alpha there means the drawn mark is
    // still in place.
    EXPECT_EQ(AlphaComponent(S.GetSemioGood32().Pixel(87, 180)), 255);
    const TBitmap32 dot(3, 3, Color32FromRaw(0xFF0000FFu));
    S.SetAsAsJsonString(
        u"{\"SemioGood32\":\""_s + EncodeBitmap32ToBase64Png(&dot.Image()) + u"\"}"_s);
    // The visible picture replaces the mark at its own size; it is not scaled up to 283.
    EXPECT_EQ(S.GetSemioGood32().Size(), QSize(3, 3));
}
