// The background picker: clicks on the picture add seed points (the margin adds none), "-" and
// "R", the transparent colour, the preview built at idle, OK and Cancel through the modal call.

#include "source/creator/ui/UfrmBitmap32BackgroundPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TColor32 White { 0xFFFFFFFFu };
constexpr TColor32 Blue { 0xFF0000FFu };

// 40 x 20: white left half, blue right half.
TBitmap32 TwoHalves()
{
    TBitmap32 bitmap(40, 20, White);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            bitmap.SetPixel(x, y, Blue);
    return bitmap;
}

void ClickPixel(TfrmBitmap32BackgroundPicker& form, QPoint pixel)
{
    const QPoint at = form.ImageView().WidgetPointOf(pixel).toPoint();
    QTest::mouseClick(&form.ImageView(), Qt::LeftButton, Qt::NoModifier, at);
}

// Runs the modal call; while it is open, act does what the user does, then OK or Cancel.
bool RunModal(const TBitmap32& picture, TBackgroundPickerValues& values,
    const std::function<void(TfrmBitmap32BackgroundPicker&)>& act, bool ok)
{
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmBitmap32BackgroundPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
        if (ok)
            form->accept();
        else
            form->reject();
    });
    return ExecuteBitmap32BackgroundPicker(nullptr, picture, values);
}

} // namespace

TEST(BackgroundPicker, ClicksOnThePictureAddSeedsAndTheMarginAddsNone)
{
    const TBitmap32 picture = TwoHalves();
    TfrmBitmap32BackgroundPicker form(nullptr, picture);
    form.show();
    form.ShowBitmap();
    const QRectF r = form.ImageView().PictureRect();
    ASSERT_FALSE(r.isEmpty());
    // The picture is wider than high: grey margins above and below it.
    ASSERT_GT(r.top(), 2);
    QTest::mouseClick(&form.ImageView(), Qt::LeftButton, Qt::NoModifier,
        QPoint(int(r.center().x()), int(r.top()) - 2));
    EXPECT_TRUE(form.BackgroundFillPositions().empty());
    ClickPixel(form, QPoint(3, 4));
    ClickPixel(form, QPoint(30, 15));
    ClickPixel(form, QPoint(39, 19));
    EXPECT_EQ(
        form.BackgroundFillPositions(), (std::vector<QPoint> { { 3, 4 }, { 30, 15 }, { 39, 19 } }));
    ASSERT_EQ(form.FillList().count(), 3);
    EXPECT_EQ(form.FillList().item(1)->text(), QStringLiteral("(30,15)"));

    // "-" is enabled only with a selected row and removes that point.
    EXPECT_FALSE(form.RemoveButton().isEnabled());
    form.FillList().setCurrentRow(1);
    EXPECT_TRUE(form.RemoveButton().isEnabled());
    EXPECT_EQ(form.CurrentPoint(), QPoint(30, 15));
    EXPECT_FALSE(form.ImageView().Marker().isEmpty());
    form.RemoveButton().click();
    EXPECT_EQ(form.BackgroundFillPositions(), (std::vector<QPoint> { { 3, 4 }, { 39, 19 } }));
    EXPECT_TRUE(form.FillList().selectedItems().isEmpty());
    // "R": no point at all, not a corner point.
    form.ResetButton().click();
    EXPECT_TRUE(form.BackgroundFillPositions().empty());
    EXPECT_EQ(form.FillList().count(), 0);
}

TEST(BackgroundPicker, ThePreviewFillsTheSeedsRegionOnceAtIdle)
{
    const TBitmap32 picture = TwoHalves();
    TfrmBitmap32BackgroundPicker form(nullptr, picture);
    form.SetBackgroundColor32(TColor32 { 0x00FF0000u }); // transparent, red kept
    EXPECT_TRUE(form.TransparentBox().isChecked());
    form.SetBackgroundFillPositions({ { 25, 5 }, { 35, 15 } }); // two seeds in the blue half
    form.SetBackgroundReplaceTolerance(0);
    EXPECT_TRUE(form.PreviewDue());
    QApplication::processEvents();
    EXPECT_FALSE(form.PreviewDue());
    const QImage& preview = form.Preview();
    EXPECT_EQ(preview.pixel(30, 10), 0x00FF0000u);
    EXPECT_EQ(preview.pixel(5, 10), 0xFFFFFFFFu);
    // The picture itself is never changed.
    EXPECT_EQ(form.Bitmap().Pixel(30, 10), Blue);
    // Unticked: the same colour, opaque.
    form.TransparentBox().click();
    EXPECT_EQ(Raw(form.BackgroundColor32()), 0xFFFF0000u);
    QApplication::processEvents();
    EXPECT_EQ(form.Preview().pixel(30, 10), 0xFFFF0000u);
    // Without seeds nothing is filled.
    form.SetBackgroundFillPositions({});
    QApplication::processEvents();
    EXPECT_EQ(form.Preview().pixel(30, 10), 0xFF0000FFu);
}

TEST(BackgroundPicker, OkGivesTheValuesBackAndCancelLeavesThemAlone)
{
    const TBitmap32 picture = TwoHalves();
    TBackgroundPickerValues values;
    values.Color32 = TColor32 { 0x000000FFu };
    values.Tolerance = 30;
    values.FillPositions = { { 1, 1 } };

    // OK without changes: the same values, the transparent colour included.
    TBackgroundPickerValues same = values;
    EXPECT_TRUE(RunModal(
        picture, same,
        [](TfrmBitmap32BackgroundPicker& form) {
            EXPECT_TRUE(form.TransparentBox().isChecked());
            EXPECT_EQ(form.ToleranceEdit().value(), 30);
        },
        true));
    EXPECT_EQ(Raw(same.Color32), 0x000000FFu);
    EXPECT_EQ(same.Tolerance, 30);
    EXPECT_EQ(same.FillPositions, values.FillPositions);

    // Cancel after adding points: false, nothing changed.
    TBackgroundPickerValues cancelled = values;
    EXPECT_FALSE(RunModal(
        picture, cancelled,
        [](TfrmBitmap32BackgroundPicker& form) {
            form.SetBackgroundFillPositions({ { 2, 2 }, { 3, 3 } });
            form.ToleranceEdit().setValue(99);
        },
        false));
    EXPECT_EQ(Raw(cancelled.Color32), Raw(values.Color32));
    EXPECT_EQ(cancelled.Tolerance, 30);
    EXPECT_EQ(cancelled.FillPositions, values.FillPositions);

    // "R" then OK: an empty list; unticking gives an opaque colour.
    TBackgroundPickerValues reset = values;
    EXPECT_TRUE(RunModal(
        picture, reset,
        [](TfrmBitmap32BackgroundPicker& form) {
            form.ResetButton().click();
            form.TransparentBox().click();
        },
        true));
    EXPECT_TRUE(reset.FillPositions.empty());
    EXPECT_EQ(Raw(reset.Color32), 0xFF0000FFu);
}
