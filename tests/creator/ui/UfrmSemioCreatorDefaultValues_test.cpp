// The default values dialog: its lists and previews, what OK copies back and what Cancel
// leaves alone.

#include "source/creator/ui/UfrmSemioCreatorDefaultValues.h"

#include "source/creator/USemioCreatorDefaultValues.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TfrmSemioCreatorDefaultValues& Form(QDialog& dialog)
{
    return static_cast<TfrmSemioCreatorDefaultValues&>(dialog);
}

QStringList Items(const QComboBox& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items.append(list.itemText(i));
    return items;
}

// The width of the dark run where the middle row of a preview meets its rectangle's left edge.
int LeftBorderWidth(const QImage& image)
{
    int dark = 0;
    for (int x = 0; x < image.width() / 2; ++x)
        if (qGray(image.pixel(x, image.height() / 2)) < 128)
            ++dark;
    return dark;
}

} // namespace

TEST(CreatorDefaultValuesDialog, OkCopiesEveryRowBack)
{
    TSemioCreatorDefaultValues values;
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = Form(dialog);
        EXPECT_EQ(Items(*dialog.findChild<QComboBox*>(u"cmbBorderStyle"_s)),
            (QStringList { u"Solid"_s, u"Dash"_s, u"Dot"_s, u"Dash Dot"_s, u"Dash Dot Dot"_s }));
        EXPECT_EQ(Items(*dialog.findChild<QComboBox*>(u"cmbFillStyle"_s)),
            (QStringList { u"Plain"_s, u"Gradient"_s, u"Radial"_s }));
        form.PickColor = [](TColor32& c) {
            c = Color32FromRaw(0xFF00A000u);
            return true;
        };
        form.PickColors = [](TArrayOfColor32& c) {
            c = { Color32FromRaw(0xFF00FF00u) };
            return true;
        };
        form.PickFont = [](TFont& f) {
            f.SetName(u"DejaVu Serif"_s);
            return true;
        };
        QTest::mouseClick(dialog.findChild<QLabel*>(u"imgBorderColor"_s), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QLabel*>(u"imgFillColors"_s), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QLabel*>(u"lblFont"_s), Qt::LeftButton);
        dialog.findChild<QComboBox*>(u"cmbBorderStyle"_s)->setCurrentIndex(2);
        dialog.findChild<QComboBox*>(u"cmbFillStyle"_s)->setCurrentIndex(1);
        dialog.findChild<QSpinBox*>(u"edtBorderWidth"_s)->setValue(7);
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    EXPECT_TRUE(ExecuteSemioCreatorDefaultValues(nullptr, values));
    EXPECT_EQ(values.BorderWidth(), 7);
    EXPECT_EQ(Raw(values.BorderColor()), 0xFF00A000u);
    EXPECT_EQ(values.BorderStyle(), psDot);
    ASSERT_EQ(values.FillColors().size(), 1u);
    EXPECT_EQ(Raw(values.FillColors()[0]), 0xFF00FF00u);
    EXPECT_EQ(values.FillStyle(), TFillStyle::fsGradiant);
    EXPECT_EQ(values.TextFont().Name(), u"DejaVu Serif"_s);
    EXPECT_EQ(values.TextFont().Size(), 20);
}

TEST(CreatorDefaultValuesDialog, CancelLeavesTheValuesAsTheyWere)
{
    TSemioCreatorDefaultValues values;
    const QByteArray before = values.SaveToBytes();
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        auto& form = Form(dialog);
        form.SetBorderWidth(9);
        form.SetBorderColor(Color32FromRaw(0xFF123456u));
        form.SetBorderStyle(psDash);
        form.SetFillColors({});
        form.SetFillStyle(TFillStyle::fsRadial);
        TFont font;
        font.SetName(u"Courier"_s);
        form.SetTextFont(font);
        dialog.findChild<QPushButton*>(u"Cancel"_s)->click();
    }));
    EXPECT_FALSE(ExecuteSemioCreatorDefaultValues(nullptr, values));
    EXPECT_EQ(values.SaveToBytes(), before);
}

TEST(CreatorDefaultValuesDialog, AnUnnamedFillStyleAndAnEmptyColourListSurviveOk)
{
    TSemioCreatorDefaultValues values;
    values.SetFillStyle(TFillStyle::fsCustom);
    values.SetFillColors({});
    TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>(u"cmbFillStyle"_s)->currentIndex(), -1);
        dialog.findChild<QPushButton*>(u"OK"_s)->click();
    }));
    EXPECT_TRUE(ExecuteSemioCreatorDefaultValues(nullptr, values));
    EXPECT_EQ(values.FillStyle(), TFillStyle::fsCustom);
    EXPECT_TRUE(values.FillColors().empty());
}

TEST(CreatorDefaultValuesDialog, TheBorderWidthPreviewIsDrawnAsWideAsTheValue)
{
    TfrmSemioCreatorDefaultValues form;
    form.SetBorderWidth(2);
    const int thin = LeftBorderWidth(form.Preview(0));
    auto* edit = form.findChild<QSpinBox*>(u"edtBorderWidth"_s);
    edit->setValue(7);
    EXPECT_EQ(form.BorderWidth(), 7);
    const int wide = LeftBorderWidth(form.Preview(0));
    EXPECT_GE(thin, 1);
    EXPECT_GE(wide, thin + 4);
    // Letters are no width.
    edit->selectAll();
    QTest::keyClicks(edit, u"ab"_s);
    EXPECT_EQ(form.BorderWidth(), 7);
}
