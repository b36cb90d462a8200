/*
 * Checks the dialog that edits the settings of one or more sheets. Most tests install a scripted
 * dialog runner whose lambda plays the user, call EditSheetSettings, and then compare the sheets
 * with what the script entered. The dialog opens on the first sheet's values, and OK writes the
 * page values to each sheet passed in. The runner must be installed before the call and stay alive
 * until it returns. SettingsDialogServices is shared state, so hooks put there are set before the
 * dialog opens and cleared afterwards.
 */
#include "source/sheets/ui/settings/UfrmSettingsSemiosheet.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "platform/print/PageDocument.h"
#include "source/sheets/ui/settings/UFrameSettingsSemiosheetOXW.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/sheets/ui/settings/UFrameSettingsUserFonts.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioBoardSounds.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"
#include "tests/sheets/ui/settings/SettingsDialogTestSupport.h"

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace settingsdialogtest;

TEST(SettingsSemiosheetDialog, SemioPageShowsOnlySharingAndCopyright)
{
    // findChild searches the whole tree of child widgets, so a null result means the page was
    // never created, which is stronger than it being hidden.
    TfrmSettingsSemiosheet dialog(nullptr, false);
    EXPECT_NE(dialog.findChild<TFrameSettingsSemiosheetOXW*>(), nullptr);
    EXPECT_EQ(dialog.findChild<TFrameSettingsUserSemioBoardSounds*>(), nullptr);
    EXPECT_EQ(dialog.findChild<TFrameSettingsUserBorder*>(), nullptr);
    EXPECT_EQ(dialog.findChild<TFrameSettingsUserFonts*>(), nullptr);
    EXPECT_EQ(dialog.findChild<TFrameSettingsSemiosheetCommon*>(), nullptr);
    EXPECT_NE(dialog.findChild<TFrameSettingsSemiosheetCopyright*>(), nullptr);
}

// The border page's colour drop-down reads the settings.
class SettingsSemiosheetDialogTest : public TSettingsDialogTest
{
};

TEST_F(SettingsSemiosheetDialogTest, EverySelectedSheetReceivesThePageValues)
{
    TSemioSheet first;
    TSemioSheet second;
    first.SetCustomCopyright(u"(c) Anna"_s);
    first.SetBorderWidth(2);
    second.SetSaveInks({ siGreyscale });
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, u"edtCopyright"_s).text(), u"(c) Anna"_s);
        Child<QLineEdit>(dialog, u"edtCopyright"_s).setText(u"(c) School"_s);
        Child<QSpinBox>(dialog, u"edtBorderWidth"_s).setValue(5);
        Child<QCheckBox>(dialog, u"cbxNegative"_s).setChecked(true);
        // Setting the box to a fixed state, rather than clicking it, gives the same result
        // whichever state the dialog opened with.
        Child<QCheckBox>(dialog, u"cbxGreyscale"_s).setChecked(true);
        PressOk(dialog);
    }));
    ASSERT_TRUE(EditSheetSettings(nullptr, { &first, &second }));
    for (TSemioSheet* sheet : { &first, &second }) {
        EXPECT_EQ(sheet->GetCustomCopyright(), u"(c) School"_s);
        EXPECT_EQ(sheet->BorderWidth(), 5);
        EXPECT_EQ(sheet->SaveInks(), (TSaveInks { siBlackWhiteNegative, siGreyscale }));
    }
}

TEST_F(SettingsSemiosheetDialogTest, NoInkOptionStoresTheEmptySetAndCancelChangesNothing)
{
    TSemioSheet sheet;
    sheet.SetSaveInks({ siGreyscale });
    {
        // The inner block ends the cancelling script's runner before the next one is installed, so
        // the two scripts don't overlap. The box is unticked before the reject, so there is a
        // pending change for the cancel to drop.
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            Child<QCheckBox>(dialog, u"cbxGreyscale"_s).setChecked(false);
            dialog.reject();
        }));
        EXPECT_FALSE(EditSheetSettings(nullptr, { &sheet }));
    }
    EXPECT_EQ(sheet.SaveInks(), TSaveInks { siGreyscale });
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        Child<QCheckBox>(dialog, u"cbxGreyscale"_s).setChecked(false);
        PressOk(dialog);
    }));
    ASSERT_TRUE(EditSheetSettings(nullptr, { &sheet }));
    // Clearing the last ink option has to reach the sheet as an empty set. Treating an empty set
    // as "nothing entered" would leave the greyscale ink in place.
    EXPECT_EQ(sheet.SaveInks(), TSaveInks {});
}

TEST(SettingsSemiosheetDialog, CancelledColourPickerKeepsThePageColour)
{
    TFrameSettingsSemiosheetCommon page;
    page.SetPageColor(Color32FromRaw(0xFF336699u));
    // SelectColor opens its colour dialog through the runner too, so the script can reject it
    // without a window waiting for input.
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
    page.SelectColor();
    EXPECT_EQ(page.PageColor(), Color32FromRaw(0xFF336699u));
}

TEST(SettingsSemiosheetDialog, PngSurvivesTheBase64RoundTrip)
{
    // Width and height differ, and red, green and alpha change with the position: the last pixel
    // (6, 4) gets red 180, green 160 and alpha 106. Swapped axes or a lost alpha channel would
    // therefore break the comparison.
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 40, 200, 100 + x));
    const QImage back = Base64ToPngImage(PngImageToBase64(image));
    ASSERT_EQ(back.size(), image.size());
    // QImage equality also looks at the pixel format, and the decoded image may have another one,
    // so it is converted before the comparison.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image);
    EXPECT_TRUE(Base64ToPngImage(u"not base64 png"_s).isNull());
}

TEST_F(SettingsSemiosheetDialogTest, SharingDataAndBoardSoundsReachEverySelectedSheet)
{
    const TGuoidString bell = TGuoidString::FromRaw("BellBellBellBellBell01");
    // The position in this list is the index in the sound boxes: 0 is "No Sound" and 1 is the
    // bell. The script below relies on that when it activates index 0.
    SettingsDialogServices().Sounds = [bell] {
        return std::vector<TSettingsSound> { { EmptyGuoid, u"No Sound"_s, {}, -1 },
            { bell, u"bell"_s, u"bell.wav"_s, -1 } };
    };
    // Stands in for the tag selection: it replaces the tags passed in and returns true, as if the
    // user had confirmed the choice.
    SettingsDialogServices().SelectOnlineTags = [](QWidget*, QString& tags) {
        tags = u"3,7"_s;
        return true;
    };
    SettingsDialogServices().OnlineLinks = [](TSheetBase&, QString& slideshow, QString& file) {
        slideshow = u"https://example.org/show/1"_s;
        file = u"https://example.org/file/1"_s;
    };
    TSemioSheet first;
    TSemioSheet second;
    first.SetOXWDescription(u"Morning"_s);
    first.SetOXWTags(u"1"_s);
    first.SetOXWUploadDate(45000);
    // Each sheet has the bell on a different event. After OK both events must be empty on both
    // sheets: timer end because the script clears it, clock time because the first sheet has no
    // sound there.
    first.SetSemioSoundID(pbsTimerEnd, bell);
    second.SetSemioSoundID(pbsClockTime, bell);
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& description = Child<QPlainTextEdit>(dialog, u"memDescription"_s);
        EXPECT_EQ(description.toPlainText(), u"Morning"_s);
        EXPECT_EQ(
            Child<QLineEdit>(dialog, u"edtSlideshow"_s).text(), u"https://example.org/show/1"_s);
        EXPECT_TRUE(Child<QLineEdit>(dialog, u"edtSlideshow"_s).isReadOnly());
        EXPECT_FALSE(Child<QLabel>(dialog, u"lblShared"_s).text().isEmpty());
        EXPECT_EQ(Child<QComboBox>(dialog, u"cmbSound3"_s).currentText(), u"bell"_s);
        description.setPlainText(u"Morning routine"_s);
        Child<QPushButton>(dialog, u"btnSelectTags"_s).click();
        // activated is the signal a combo box sends when the user picks an entry; setCurrentIndex
        // doesn't send it. Emitting it with 0 picks "No Sound".
        Child<QComboBox>(dialog, u"cmbSound3"_s).activated(0);
        PressOk(dialog);
    }));
    const bool taken = EditSheetSettings(nullptr, { &first, &second });
    // The hooks are cleared before the result is asserted, because a failing ASSERT_TRUE leaves
    // the test at once and would hand them on to later tests.
    SettingsDialogServices() = {};
    ASSERT_TRUE(taken);
    for (TSemioSheet* sheet : { &first, &second }) {
        EXPECT_EQ(sheet->OXWDescription(), u"Morning routine"_s);
        EXPECT_EQ(sheet->OXWTags(), u"3,7"_s);
        EXPECT_EQ(sheet->GetSemioSoundID(pbsTimerEnd), EmptyGuoid);
        EXPECT_EQ(sheet->GetSemioSoundID(pbsClockTime), EmptyGuoid)
            << "every sheet takes the first sheet's sounds";
    }
    EXPECT_EQ(first.OXWUploadDate(), 45000) << "the upload day is only shown";
}

namespace {

// The pixels of a printed page in about this colour.
int PixelsOf(const QImage& page, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The sum is compared with 60 first, and the resulting bool adds 0 or 1. Against pure
            // blue, a pixel of (20, 20, 255) differs by 40 and counts, while (0, 0, 190) differs
            // by 65 and doesn't.
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                    + std::abs(c.blue() - colour.blue())
                < 60;
        }
    return n;
}

} // namespace

// "Use Border" acts on the items the sheet's other border values reach: unticked, the items
// that follow the sheet's border print without their frame, those with a border of their own
// keep theirs; ticked again, the followers' frames come back.
TEST_F(SettingsSemiosheetDialogTest, UseBorderSwitchesTheFramesOfTheItemsThatFollowTheSheet)
{
    const QColor sheetBlue(0, 0, 255);
    const QColor ownGreen(0, 170, 0);
    TSemioSheet sheet;
    // Title and names are turned off to keep the printed page down to the items and their frames.
    sheet.SetPrintTitle(false);
    sheet.SetPrintSemioNames(pnNone);
    sheet.SetColumnCount(2);
    sheet.SetRowCount(2);
    sheet.SetBorderOnOff(true);
    sheet.SetBorderWidth(8);
    sheet.SetBorderColor32(Color32(0, 0, 255));
    for (int i = 0; i < 4; ++i) {
        QString clock = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetClock(clock, 10.5 / 24);
        QString clockEx;
        // Items 1 and 3 get a green border of their own; items 0 and 2 carry none and follow the
        // sheet's blue one.
        if (i % 2 == 1)
            TSemioSheetItem::SemioSetBorderInfo(clock, clockEx, 8, 0, psSolid, Color32(0, 170, 0));
        sheet.AddSemio(SEMIONR_CLOCK, u"clock %1"_s.arg(i), clock, clockEx, true, false);
    }
    // The sheet is captured by reference and printed anew on each call, so the picture shows its
    // current settings. No pages gives a null image.
    const auto printed = [&sheet] {
        TPageDocument document;
        TSemioSheetOutput(sheet, false).Print(document);
        return document.PageCount() > 0 ? document.PageImage(0, 50) : QImage();
    };
    const QImage framed = printed();
    ASSERT_FALSE(framed.isNull());
    const int blue = PixelsOf(framed, sheetBlue);
    const int green = PixelsOf(framed, ownGreen);
    // Both colours must be clearly present at the start, otherwise the later comparisons would
    // pass on a page without frames.
    ASSERT_GT(blue, 100);
    ASSERT_GT(green, 100);

    // The order matters: the sheet starts with its border on, so the first pass finds the box
    // ticked and clicks it off, and the second clicks it on again.
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "ticked again" : "unticked");
        TScopedDialogRunner runner(ScriptedDialogRunner([on](QDialog& dialog) {
            auto& use = Child<QCheckBox>(dialog, u"cbxBorderOnOff"_s);
            EXPECT_NE(use.isChecked(), on);
            use.click();
            PressOk(dialog);
        }));
        ASSERT_TRUE(EditSheetSettings(nullptr, { &sheet }));
        EXPECT_EQ(sheet.BorderOnOff(), on);
        const QImage page = printed();
        // The margin is a twentieth of the first count: with 2000 blue pixels, fewer than 100 may
        // remain when unticked, and the count must return to within 100 when ticked again. Green
        // must match exactly, as those frames should not change.
        if (on)
            EXPECT_NEAR(PixelsOf(page, sheetBlue), blue, blue / 20);
        else
            EXPECT_LT(PixelsOf(page, sheetBlue), blue / 20);
        EXPECT_EQ(PixelsOf(page, ownGreen), green);
    }
}
