#include "source/sheets/ui/settings/UfrmSettingsUser.h"

#include "platform/base/UException.h"
#include "source/db/UDB_Settings.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace settingsdialogtest;

namespace {

const QStringList TipKeys { u"ShowTips_v1"_s, u"ShowTips_v2"_s, u"ShowTips_v3"_s,
    u"ShowTips_v4"_s };

class SettingsUserDialogTest : public TSettingsDialogTest
{
protected:
    SettingsUserDialogTest()
    {
        TSettingsDialogServices& services = SettingsDialogServices();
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
    }
    ~SettingsUserDialogTest() override { SettingsDialogServices() = {}; }

    // Opens the dialog on the logged-in user's settings the way the Settings menu does, lets
    // act play the user and answers whether the settings were taken over.
    bool Edit(const std::function<void(QDialog&)>& act)
    {
        TSettingsUser& user = SettingsUserInstance();
        (void)SettingsDialogServices().AnyStartupTipsEnabled(user);
        TScopedDialogRunner runner(ScriptedDialogRunner(act));
        return EditSettingsUser(nullptr, user);
    }
};

// The insert page of one kind inside the dialog.
TFrameSettingsUserInsertPictureInfo& InsertPage(QDialog& dialog, TWordInsertSettingType kind)
{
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
        Child<QComboBox>(dialog, u"cmbUnits"_s).setCurrentIndex(1);
        Child<QComboBox>(dialog, u"cmbDoubleClick"_s).setCurrentIndex(1);
        Child<QCheckBox>(dialog, u"cbxBorderOnOff"_s).setChecked(true);
        Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(5);
        Child<QComboBox>(dialog, u"cmbRounding"_s).setCurrentIndex(2);
        Child<QRadioButton>(dialog, u"rbHorizontal"_s).setChecked(true);
        Child<QLineEdit>(dialog, u"edtWidth"_s).setText(u"20"_s);
        TFrameSettingsUserInsertPictureInfo& word = InsertPage(dialog, wiWord);
        Child<QRadioButton>(word, u"rbSize1"_s).setChecked(true);
        Child<QComboBox>(word, u"cmbPrintSemioNames"_s).setCurrentIndex(1);
        Child<QLineEdit>(word, u"edtWidth"_s).setText(u"4"_s);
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
    EXPECT_TRUE(stored.GetWordApplicationInsertInfo().startsWith(u"Pixels\b4\b5\bNoFloat\b1\b"_s))
        << qPrintable(stored.GetWordApplicationInsertInfo());
}

TEST_F(SettingsUserDialogTest, CancelLeavesEverySettingsRowUnchanged)
{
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
    SettingsUserInstance().SetExpertMode(emAdvanced);
    for (const Case& c : cases) {
        const auto before = Rows();
        try {
            (void)Edit([&c](QDialog& dialog) {
                Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(7);
                TFrameSettingsUserInsertPictureInfo& page = InsertPage(dialog, wiSemioSheet);
                Child<QLineEdit>(page, u"edtWidth"_s).setText(c.Width);
                Child<QLineEdit>(page, u"edtHeight"_s).setText(c.Height);
                PressOk(dialog);
            });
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
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(SettingsUserInstance());
    TFrameSettingsUserInsertPictureInfo& word = InsertPage(dialog, wiWord);
    EXPECT_FALSE(dialog.Panels().PanelOf(&word)->isHidden());
    Child<QCheckBox>(dialog, u"cbxAdvancedUser"_s).click();
    for (auto* page : dialog.findChildren<TFrameSettingsUserInsertPictureInfo*>())
        EXPECT_TRUE(dialog.Panels().PanelOf(page)->isHidden());
}

TEST_F(SettingsUserDialogTest, UntouchedTipsBoxKeepsEachTipAsItWas)
{
    SettingsUserInstance().SetShowTips(u"ShowTips_v2"_s, false);
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        EXPECT_TRUE(Child<QCheckBox>(dialog, u"cbxShowTips"_s).isChecked());
        PressOk(dialog);
    }));
    TSettingsUser& stored = FreshUser();
    EXPECT_TRUE(stored.GetShowTips(u"ShowTips_v1"_s));
    EXPECT_FALSE(stored.GetShowTips(u"ShowTips_v2"_s));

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
    const QString row = UserRow(u"NimbaraAccessKey"_s);
    ASSERT_FALSE(row.isEmpty());
    ASSERT_TRUE(Edit([](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtAccessKey"_s).echoMode(), QLineEdit::Password);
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
    user.SetLanguage(u"nl_BE"_s);
    user.SetSymbolLanguages(u"xx,nl"_s);
    user.SetSearchLanguages(u"nl"_s);
    TfrmSettingsUser dialog;
    dialog.SetSettingsUser(user);
    auto& language = Child<QComboBox>(dialog, u"cmbLanguage"_s);
    ASSERT_GE(language.count(), 2);
    EXPECT_EQ(language.currentData().toString(), u"nl"_s) << "a region falls back to the language";
    TSettingsUser& result = dialog.SettingsUser();
    const QStringList symbol = result.GetSymbolLanguages().split(u',');
    EXPECT_EQ(symbol.first(), u"nl"_s);
    EXPECT_FALSE(symbol.contains(u"xx"_s)) << "a code without a catalogue is dropped";
    EXPECT_EQ(symbol.size(), language.count()) << "every available language is stored";
    EXPECT_EQ(result.GetSearchLanguages(), u"nl"_s);

    user.SetLanguage(u"xx"_s);
    dialog.SetSettingsUser(user);
    EXPECT_EQ(language.currentIndex(), 0);
}
