#include "source/sheets/ui/settings/UfrmSettingsUser.h"

#include "platform/base/UException.h"
#include "source/db/UDB_Settings.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsUserLanguage.h"
#include "platform/i18n/Gettext.h"
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioBoardSounds.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioGoodWrong.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScopeGuard>
#include <QLineEdit>
#include <QRadioButton>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace settingsdialogtest;

namespace {

// The tips hooks in the fixture read and write exactly these keys, so the single tips box in the
// dialog stands for four separate settings.
const QStringList TipKeys { u"ShowTips_v1"_s, u"ShowTips_v2"_s, u"ShowTips_v3"_s,
    u"ShowTips_v4"_s };

// Supplies the services the dialog pages call, and clears them again in the destructor. The play
// hook holds a pointer to the fixture, so it must not outlive it.
class SettingsUserDialogTest : public TSettingsDialogTest
{
protected:
    SettingsUserDialogTest()
    {
        TSettingsDialogServices& services = SettingsDialogServices();
        // One enabled tip is enough for true, so a mix of enabled and disabled tips shows as a
        // ticked box.
        services.AnyStartupTipsEnabled = [](TSettingsUser& settings) {
            for (const QString& key : TipKeys)
                if (settings.GetShowTips(key))
                    return true;
            return false;
        };
        services.SetAllStartupTips = [](TSettingsUser& settings, bool value) {
            for (const QString& key : TipKeys)
                settings.SetShowTips(key, value);
        };
        // Tests pick sounds by their position here: 0 is "No Sound", 1 the bell, 2 the clock and 3
        // the user sound. The user sound has no file name of its own but carries the number 0,
        // matching the administrator's slot that the play test fills.
        services.Sounds = [] {
            return std::vector<TSettingsSound> { { EmptyGuoid, u"No Sound"_s, {}, -1 },
                { Bell, u"bell"_s, u"instruments\\bell.wav"_s, -1 },
                { Clock, u"clock"_s, u"mechanical\\clock.wav"_s, -1 },
                { UserSound, u"user sounds: Sound 1"_s, {}, 0 } };
        };
        // Event 0 defaults to the clock and the other events to the bell, so a restore that mixed
        // up the first event with another would show.
        services.DefaultSoundID = [](int event) { return event == 0 ? Clock : Bell; };
        // Records the file name instead of making a sound, so a test can check what was played and
        // in which order.
        services.PlaySound = [this](const QString& file) { Played.append(file); };
    }
    ~SettingsUserDialogTest() override { SettingsDialogServices() = {}; }

    // These are static so that the hooks above can use them without capturing the fixture.
    static inline const TGuoidString Bell = TGuoidString::FromRaw("BellBellBellBellBell01");
    static inline const TGuoidString Clock = TGuoidString::FromRaw("ClockClockClockClock01");
    static inline const TGuoidString UserSound = TGuoidString::FromRaw("UserSoundUserSound0001");
    QStringList Played;

    // Opens the dialog on the logged-in user's settings the way the Settings menu does, lets
    // act play the user and answers whether the settings were taken over.
    bool Edit(const std::function<void(QDialog&)>& act)
    {
        TSettingsUser& user = SettingsUserInstance();
        (void)SettingsDialogServices().AnyStartupTipsEnabled(user);
        // The script runs inside EditSettingsUser, and its runner ends with this call, so each
        // Edit brings its own script. An exception from the dialog passes through to the caller,
        // which the test of invalid sizes relies on.
        TScopedDialogRunner runner(ScriptedDialogRunner(act));
        return EditSettingsUser(nullptr, user);
    }
};

// The insert page of one kind inside the dialog.
TFrameSettingsUserInsertPictureInfo& InsertPage(QDialog& dialog, TWordInsertSettingType kind)
{
    // The insert pages share one class and are told apart by Kind. Child widgets such as edtWidth
    // occur on more than one page, so tests look them up within the page returned here. A
    // reference can't express "not found", so that case throws.
    for (auto* page : dialog.findChildren<TFrameSettingsUserInsertPictureInfo*>())
        if (page->Kind() == kind)
            return *page;
    throw std::runtime_error("no insert page");
}

} // namespace

TEST_F(SettingsUserDialogTest, EveryPageIsStoredInTheUsersRowsOnOk)
{
    const bool taken = Edit([](QDialog& dialog) {
        Child<QCheckBox>(dialog, u"cbxAdvancedUser"_s).click();
        Child<QCheckBox>(dialog, u"cbxShowPreview"_s).setChecked(false);
        // The indexes stand for the values checked below: units 1 is mmLoEnglish, double click 1
        // is dcWord, and rounding 2 is a radius of 16.
        Child<QComboBox>(dialog, u"cmbUnits"_s).setCurrentIndex(1);
        Child<QComboBox>(dialog, u"cmbDoubleClick"_s).setCurrentIndex(1);
        Child<QCheckBox>(dialog, u"cbxBorderOnOff"_s).setChecked(true);
        Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(5);
        Child<QComboBox>(dialog, u"cmbRounding"_s).setCurrentIndex(2);
        Child<QRadioButton>(dialog, u"rbHorizontal"_s).setChecked(true);
        // Looked up in the whole dialog, this edtWidth is the ribbon's and ends as the 20 in the
        // export ribbon text. The Word page's box of the same name is looked up in its own page
        // below.
        Child<QLineEdit>(dialog, u"edtWidth"_s).setText(u"20"_s);
        TFrameSettingsUserInsertPictureInfo& word = InsertPage(dialog, wiWord);
        Child<QRadioButton>(word, u"rbSize1"_s).setChecked(true);
        Child<QComboBox>(word, u"cmbPrintSemioNames"_s).setCurrentIndex(1);
        Child<QLineEdit>(word, u"edtWidth"_s).setText(u"4"_s);
        // Setting the text from code doesn't send the signals of a user's edit, textEdited and
        // editingFinished, so the test asks for the new height itself. The stored text then has 5
        // after the width of 4.
        word.RecalcHeight();
        PressOk(dialog);
    });
    ASSERT_TRUE(taken);

    TSettingsUser& stored = FreshUser();
    EXPECT_EQ(stored.GetExpertMode(), emAdvanced);
    EXPECT_FALSE(stored.GetShowSheetPreview());
    EXPECT_EQ(stored.GetUnits(), mmLoEnglish);
    EXPECT_EQ(stored.GetSemioListDoubleClickTarget(), dcWord);
    EXPECT_TRUE(stored.GetBorderOnOff());
    EXPECT_EQ(stored.GetBorderWidth(), 5);
    EXPECT_EQ(stored.GetBorderRound(), 16);
    EXPECT_EQ(stored.GetExportRibbonInfo(), u"0\t20\t0\t-1"_s);
    // Only the start of the text is compared; the rest is left open, and the full text is printed
    // on failure.
    EXPECT_TRUE(stored.GetWordApplicationInsertInfo().startsWith(u"Pixels\b4\b5\bNoFloat\b1\b"_s))
        << qPrintable(stored.GetWordApplicationInsertInfo());
}

TEST_F(SettingsUserDialogTest, CancelLeavesEverySettingsRowUnchanged)
{
    // The width is set before the rows are copied, so the copy already holds the 3 that must
    // survive. The script then changes values on several pages, so a page that wrote straight to
    // the settings would be noticed.
    SettingsUserInstance().SetBorderWidth(3);
    const auto before = Rows();
    const bool taken = Edit([](QDialog& dialog) {
        Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(9);
        Child<QCheckBox>(dialog, u"cbxAdvancedUser"_s).click();
        Child<QLineEdit>(dialog, u"edtAccessKey"_s).setText(u"new-key"_s);
        dialog.reject();
    });
    EXPECT_FALSE(taken);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(FreshUser().GetBorderWidth(), 3);
}

TEST_F(SettingsUserDialogTest, SizeThatIsNoNumberIsToldAndNothingIsStored)
{
    struct Case
    {
        QString Width;
        QString Height;
        QString Message;
    };
    // The height is checked before the width.
    const Case cases[] = {
        { u"abc"_s, u"5"_s, u"Enter a valid width"_s },
        { u"4"_s, u"2,5"_s, u"Enter a valid height"_s },
        { u"x"_s, u"y"_s, u"Enter a valid height"_s },
    };
    // The insert pages belong to advanced mode and are hidden without it.
    SettingsUserInstance().SetExpertMode(emAdvanced);
    for (const Case& c : cases) {
        // The rows are copied anew for each case, so each one is judged by its own effect.
        const auto before = Rows();
        try {
            (void)Edit([&c](QDialog& dialog) {
                // This change is valid by itself. It must not be stored either, so one invalid
                // size holds back the whole dialog and not just its own page.
                Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(7);
                TFrameSettingsUserInsertPictureInfo& page = InsertPage(dialog, wiSemioSheet);
                Child<QLineEdit>(page, u"edtWidth"_s).setText(c.Width);
                Child<QLineEdit>(page, u"edtHeight"_s).setText(c.Height);
                PressOk(dialog);
            });
            // Reached only when no exception came. ADD_FAILURE records the failure without
            // throwing, so the catch below doesn't take it and the remaining cases still run.
            ADD_FAILURE() << "no error for " << qPrintable(c.Width + u'/' + c.Height);
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.Message);
        }
        EXPECT_EQ(Rows(), before) << qPrintable(c.Width + u'/' + c.Height);
    }
}

TEST_F(SettingsUserDialogTest, UntickingAdvancedUserHidesTheInsertPagesAtOnce)
{
    SettingsUserInstance().SetExpertMode(emAdvanced);
    // The dialog is never run or accepted, so what follows the click comes from the click itself
    // and not from OK.
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(SettingsUserInstance());
    TFrameSettingsUserInsertPictureInfo& word = InsertPage(dialog, wiWord);
    // isHidden is used because the dialog is never shown: isVisible would be false for each panel
    // here, whatever its own state.
    EXPECT_FALSE(dialog.Panels().PanelOf(&word)->isHidden());
    Child<QCheckBox>(dialog, u"cbxAdvancedUser"_s).click();
    for (auto* page : dialog.findChildren<TFrameSettingsUserInsertPictureInfo*>())
        EXPECT_TRUE(dialog.Panels().PanelOf(page)->isHidden());
}

TEST_F(SettingsUserDialogTest, UntouchedTipsBoxKeepsEachTipAsItWas)
{
    // With one tip off and the others on, the hook still answers true, so the box opens ticked. OK
    // must not take that as a wish to switch on all tips, or the second one would come back.
    SettingsUserInstance().SetShowTips(u"ShowTips_v2"_s, false);
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        EXPECT_TRUE(Child<QCheckBox>(dialog, u"cbxShowTips"_s).isChecked());
        PressOk(dialog);
    }));
    TSettingsUser& stored = FreshUser();
    EXPECT_TRUE(stored.GetShowTips(u"ShowTips_v1"_s));
    EXPECT_FALSE(stored.GetShowTips(u"ShowTips_v2"_s));

    // This time the box changes from ticked to unticked, so the new value goes to all four keys.
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        Child<QCheckBox>(dialog, u"cbxShowTips"_s).setChecked(false);
        PressOk(dialog);
    }));
    for (const QString& key : TipKeys)
        EXPECT_FALSE(FreshUser().GetShowTips(key)) << qPrintable(key);
}

TEST_F(SettingsUserDialogTest, AccessKeyIsMaskedAndWrittenOnlyWhenChanged)
{
    SettingsUserInstance().SetNimbaraAccessKey(u"secret-1"_s);
    // The row is kept as stored, so the later comparison shows that it was not rewritten, and not
    // merely that the same key can be read from it. An empty row would make that comparison
    // worthless, hence the assertion.
    const QString row = UserRow(u"NimbaraAccessKey"_s);
    ASSERT_FALSE(row.isEmpty());
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtAccessKey"_s).echoMode(), QLineEdit::Password);
        // Changes another setting, so OK has something to store while the key stays untouched.
        Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(4);
        PressOk(dialog);
    }));
    EXPECT_EQ(UserRow(u"NimbaraAccessKey"_s), row);

    ASSERT_TRUE(Edit([](QDialog& dialog) {
        Child<QLineEdit>(dialog, u"edtAccessKey"_s).setText(u"secret-2"_s);
        PressOk(dialog);
    }));
    EXPECT_EQ(FreshUser().GetNimbaraAccessKey(), u"secret-2"_s);
}

TEST_F(SettingsUserDialogTest, LanguagesOfferOnlyThoseWithACatalogue)
{
    TSettingsUser& user = SettingsUserInstance();
    // The starting values need correcting: the language has a region, and the list of symbol
    // languages begins with xx, which has no catalogue.
    user.SetLanguage(u"nl_BE"_s);
    user.SetSymbolLanguages(u"xx,nl"_s);
    user.SetSearchLanguages(u"nl"_s);
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(user);
    auto& language = Child<QComboBox>(dialog, u"cmbLanguage"_s);
    ASSERT_GE(language.count(), 2);
    EXPECT_EQ(language.currentData().toString(), u"nl"_s) << "a region falls back to the language";
    // SettingsUser collects what the pages now hold, so the cleaned-up lists can be read without
    // OK. The user's nl stays in front and the other available languages follow.
    TSettingsUser& result = dialog.SettingsUser();
    const QStringList symbol = result.GetSymbolLanguages().split(u',');
    EXPECT_EQ(symbol.first(), u"nl"_s);
    EXPECT_FALSE(symbol.contains(u"xx"_s)) << "a code without a catalogue is dropped";
    EXPECT_EQ(
        symbol.size(), dialog.findChild<TFrameSettingsUserLanguage*>()->NameLanguages().size())
        << "every available language is stored";
    EXPECT_EQ(result.GetSearchLanguages(), u"nl"_s);

    // The same dialog is filled a second time. A language that is not offered, and has no shorter
    // form to fall back to, selects the first entry.
    user.SetLanguage(u"xx"_s);
    dialog.SetSettingsUser(user);
    EXPECT_EQ(language.currentIndex(), 0);
}

// The library names its semios in more languages than the program's texts are translated into:
// those languages can be searched and put first, while the program's language stays one it has
// texts for.
TEST_F(SettingsUserDialogTest, SymbolAndSearchLanguagesAreTheLanguagesOfTheNames)
{
    QTemporaryDir locale;
    // Creates an empty catalogue file in the folder layout of gettext. The languages offered
    // depend here on which files exist: "default" holds the program's texts and "semionames" the
    // names.
    const auto touch = [&](const QString& language, const QString& domain) {
        const QString folder = locale.filePath(language + u"/LC_MESSAGES"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + u'/' + domain + u".mo"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(u"en"_s, u"default"_s);
    touch(u"nl"_s, u"default"_s);
    for (const QString& language : { u"en"_s, u"nl"_s, u"de"_s, u"fr"_s, u"he"_s })
        touch(language, u"semionames"_s);
    const QString previous = GetLocaleDirectory();
    SetLocaleDirectory(locale.path());
    // The locale directory is shared by the whole process, so the guard restores it even when an
    // assertion ends the test early. Locals are destroyed in reverse order: first the dialog, then
    // this guard, then the temporary folder, so the path is switched back before the folder goes.
    const auto restore = qScopeGuard([&] { SetLocaleDirectory(previous); });

    TSettingsUser& user = SettingsUserInstance();
    user.SetLanguage(u"nl"_s);
    user.SetSymbolLanguages(u"de,nl"_s);
    user.SetSearchLanguages(u"nl"_s);
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(user);
    auto& language = Child<QComboBox>(dialog, u"cmbLanguage"_s);
    QStringList interface;
    for (int i = 0; i < language.count(); ++i)
        interface << language.itemData(i).toString();
    EXPECT_EQ(interface, QStringList({ u"en"_s, u"nl"_s }));

    auto& search = Child<QListWidget>(dialog, u"lstSearchLanguages"_s);
    QStringList offered;
    for (int row = 0; row < search.count(); ++row) {
        offered << search.item(row)->data(Qt::UserRole).toString();
        // Only de is ticked here; nl is already ticked from the user's settings, which gives
        // "de,nl" as the search languages.
        if (offered.last() == u"de")
            search.item(row)->setCheckState(Qt::Checked);
    }
    EXPECT_EQ(offered, QStringList({ u"de"_s, u"en"_s, u"fr"_s, u"he"_s, u"nl"_s }));
    TSettingsUser& result = dialog.SettingsUser();
    EXPECT_EQ(result.GetSearchLanguages(), u"de,nl"_s);
    // The user's own order, de then nl, stays in front; the languages not yet listed follow in the
    // order offered: en, fr, he.
    EXPECT_EQ(result.GetSymbolLanguages(), u"de,nl,en,fr,he"_s);
    EXPECT_EQ(result.GetLanguage(), u"nl"_s);
}

TEST_F(SettingsUserDialogTest, BoardSoundsAreStoredPerEventAndUnknownSoundsAreKept)
{
    // A sound this catalogue does not know (from a newer program) stays unless replaced.
    const TGuoidString unknown = TGuoidString::FromRaw("NotInThisCatalogue0001");
    TSettingsUser& user = SettingsUserInstance();
    user.SetExpertMode(emAdvanced);
    // Events count from 0 and the boxes from 1, so event 1 is cmbSound2 and event 4 is the fifth
    // box.
    user.SetSemioSoundLastUsedId(1, unknown);
    user.SetSemioSoundLastUsedId(4, unknown);
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        auto& page = Child<TFrameSettingsUserSemioBoardSounds>(
            dialog, u"FrameSettingsUserSemioBoardSounds"_s);
        // The list has no entry for the unknown sound, so the box shows no selection, and the
        // stored value must not be judged by that alone.
        EXPECT_EQ(Child<QComboBox>(page, u"cmbSound2"_s).currentIndex(), -1);
        // Replaces the sounds of all events, the unknown ones included. The picks for the third
        // and fourth box have to come after it, or they would be overwritten.
        page.RestoreDefaults();
        EXPECT_EQ(Child<QComboBox>(page, u"cmbSound1"_s).currentText(), u"clock"_s);
        Child<QComboBox>(page, u"cmbSound3"_s).activated(0); // "No Sound"
        auto& fourth = Child<QComboBox>(page, u"cmbSound4"_s);
        // setCurrentIndex changes what the box shows, and activated reports the choice as a user's
        // pick would; index 3 is the user sound.
        fourth.setCurrentIndex(3);
        fourth.activated(3);
        // The fifth event is left as shown after "Restore Default".
        PressOk(dialog);
    }));
    TSettingsUser& stored = FreshUser();
    EXPECT_EQ(stored.GetSemioSoundLastUsedId(0), Clock);
    EXPECT_EQ(stored.GetSemioSoundLastUsedId(1), Bell);
    EXPECT_EQ(stored.GetSemioSoundLastUsedId(2), EmptyGuoid);
    EXPECT_EQ(stored.GetSemioSoundLastUsedId(3), UserSound);
    EXPECT_EQ(stored.GetSemioSoundLastUsedId(4), Bell);

    // An unknown sound is put back on event 2, so the next step shows that the "no sounds" button
    // clears it as well.
    stored.SetSemioSoundLastUsedId(2, unknown);
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        Child<QPushButton>(dialog, u"btnNoSounds"_s).click();
        PressOk(dialog);
    }));
    for (int event = 0; event < 5; ++event)
        EXPECT_EQ(FreshUser().GetSemioSoundLastUsedId(event), EmptyGuoid) << event;

    FreshUser().SetSemioSoundLastUsedId(2, unknown);
    // OK without touching a box must write back the unknown sound, although its box can't show it.
    ASSERT_TRUE(Edit([](QDialog& dialog) { PressOk(dialog); }));
    EXPECT_EQ(FreshUser().GetSemioSoundLastUsedId(2), unknown);
}

TEST_F(SettingsUserDialogTest, PlayButtonPlaysTheChosenSoundAndUserSoundsTheAdministratorsFile)
{
    // The user sound has no file in the sound list; its number 0 leads to this administrator's
    // file.
    SettingsAdminInstance().SetSemioSoundUserFileName(0, u"/sounds/mine.wav"_s);
    TFrameSettingsUserSemioBoardSounds page;
    page.SetSoundID(0, Clock);
    page.SetSoundID(1, UserSound);
    page.SetSoundID(2, EmptyGuoid);
    // Three clicks give two played files: event 2 has no sound, so its button adds nothing to the
    // list.
    for (int event = 0; event < 3; ++event)
        Child<QToolButton>(page, u"btnPlay%1"_s.arg(event + 1)).click();
    EXPECT_EQ(Played, (QStringList { u"mechanical\\clock.wav"_s, u"/sounds/mine.wav"_s }));
    {
        // The object returned must be kept in a variable, since actions stay disabled as long as
        // it lives. The block ends that before the count is checked.
        const auto busy = CreateDisableActions();
        Child<QToolButton>(page, u"btnPlay1"_s).click();
    }
    EXPECT_EQ(Played.size(), 2) << "nothing plays while another action runs";
}

TEST_F(SettingsUserDialogTest, GoodAndWrongMarksAreColouredAndStored)
{
    // A black disc on white: the disc takes the colour, the white becomes transparent.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    const QString file = folder.filePath(u"mark.png"_s);
    ASSERT_TRUE(picture.save(file));
    ASSERT_TRUE(Edit([&file](QDialog& dialog) {
        auto& good
            = Child<TFrameSettingsUserSemioGoodWrong>(dialog, u"FrameSettingsUserSemioGood"_s);
        // A missing file must give false and leave the page able to open the right one next.
        EXPECT_FALSE(good.OpenFile(file + u".missing"_s));
        ASSERT_TRUE(good.OpenFile(file));
        good.SetPreferedColor(clBlue);
        auto& wrong
            = Child<TFrameSettingsUserSemioGoodWrong>(dialog, u"FrameSettingsUserSemioWrong"_s);
        // A colour that is not one of the named ones.
        wrong.SetPreferedColor(ColorFromRaw(0x123456));
        PressOk(dialog);
    }));
    TSettingsUser& stored = FreshUser();
    EXPECT_EQ(stored.GetSemioGoodColor(), clBlue);
    const TBitmap32& mark = stored.GetSemioGood32();
    // The picture of 100 by 100 is stored as 283 by 283. Pixel (141, 141) comes from about (50,
    // 50), inside the black area of 30 to 69, and (5, 5) from about (2, 2), in the white. The raw
    // value is ordered alpha, red, green, blue, so 0xFF0000FF is opaque blue.
    ASSERT_EQ(mark.Size(), QSize(283, 283));
    EXPECT_EQ(Raw(mark.Pixel(141, 141)), 0xFF0000FFu);
    EXPECT_EQ(AlphaComponent(mark.Pixel(5, 5)), 0) << "white became transparent";
    EXPECT_EQ(stored.GetSemioWrongColor(), ColorFromRaw(0x123456));
}

// The pages of the marks show a new user's check in green and cross in red, and their previews
// the mark over a semio.
TEST_F(SettingsUserDialogTest, TheMarkPagesShowANewUsersCheckAndCross)
{
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(SettingsUserInstance());
    struct Case
    {
        const char* Page;
        QPoint OnTheMark;
        std::uint32_t Colour;
    };
    // Each point lies on the drawn mark: the check doesn't pass through the middle, while the
    // cross has its centre there, at 141 of 283. Pixel (10, 10) lies outside both marks and must
    // be transparent.
    const Case cases[] = {
        { "FrameSettingsUserSemioGood", QPoint(87, 180), 0xFF00FF00u },
        { "FrameSettingsUserSemioWrong", QPoint(141, 141), 0xFFFF0000u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Page);
        auto& page = Child<TFrameSettingsUserSemioGoodWrong>(dialog, QString::fromLatin1(c.Page));
        const TBitmap32& mark = page.Bitmap();
        ASSERT_EQ(mark.Size(), QSize(283, 283));
        EXPECT_EQ(Raw(mark.Pixel(c.OnTheMark.x(), c.OnTheMark.y())), c.Colour);
        EXPECT_EQ(AlphaComponent(mark.Pixel(10, 10)), 0);
        const QPixmap shown = Child<QLabel>(page, u"imgMark"_s).pixmap();
        ASSERT_FALSE(shown.isNull());
        // The picture is read at the same point as the mark, so it has to be shown there at its
        // own scale.
        const QImage image = shown.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(c.OnTheMark), c.Colour) << "the page shows the coloured mark";
    }
}

TEST_F(SettingsUserDialogTest, GoodMarkWithoutColourKeepsThePicture)
{
    TfrmSettingsUser dialog;
    TSettingsUser& user = SettingsUserInstance();
    // With clNone there is no colour to apply, so the page must show the stored picture pixel for
    // pixel. It is set before SetSettingsUser, which is when the pages take their values.
    user.SetSemioGoodColor(clNone);
    dialog.SetSettingsUser(user);
    auto& good = Child<TFrameSettingsUserSemioGoodWrong>(dialog, u"FrameSettingsUserSemioGood"_s);
    EXPECT_EQ(good.PreferedColor(), clNone);
    EXPECT_EQ(Child<QComboBox>(good, u"cmbColor"_s).currentText(), u"None"_s);
    const TBitmap32& before = user.GetSemioGood32();
    const TBitmap32& shown = good.Bitmap();
    ASSERT_EQ(shown.Size(), before.Size());
    EXPECT_EQ(shown.Image(), before.Image());
}

TEST_F(SettingsUserDialogTest, SeeThroughPartsOfAMarkStaySeeThroughWhenColoured)
{
    // A mark whose left half is fully transparent (of any colour) and right half black.
    TBitmap32 mark(283, 283, Color32FromRaw(0x00123456u));
    // Covers columns 142 to 282, so (200, 10) lies in the black half and (10, 10) in the
    // transparent one. The transparent half has a dark colour beneath its zero alpha: colouring by
    // darkness alone would turn it into opaque red.
    mark.FillRect(QRect(142, 0, 141, 283), clBlack32);
    TSettingsUser& user = SettingsUserInstance();
    user.SetSemioWrong32(mark);
    user.SetSemioWrongColor(clRed);
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(user);
    auto& wrong = Child<TFrameSettingsUserSemioGoodWrong>(dialog, u"FrameSettingsUserSemioWrong"_s);
    EXPECT_EQ(AlphaComponent(wrong.Bitmap().Pixel(10, 10)), 0);
    EXPECT_EQ(Raw(wrong.Bitmap().Pixel(200, 10)), 0xFFFF0000u);
}
