/*
 * Checks the helpers that scale sizes to the screen's resolution, shrink button captions, mirror
 * windows for right-to-left use, read dropped files and keep windows on the screen. The tests
 * build small forms by hand, call one helper and compare fonts, positions or rectangles with
 * worked-out values. Reading direction is shared by the whole application, so a test that turns it
 * on turns it off again before its checks; otherwise later tests would run mirrored.
 */
#include "source/foundation/ui/UUtilsWindows.h"

#include "platform/i18n/BiDi.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

TEST(UtilsWindows, ScaleToDpi)
{
    EXPECT_EQ(ScaleToDpi(75, 96), 75);
    // 75 * 120 / 96 is 93.75, which rounds to 94; cutting off the fraction would give 93.
    EXPECT_EQ(ScaleToDpi(75, 120), 94);
    EXPECT_EQ(ScaleToDpi(-75, 120), -94) << "halves away from zero";
    EXPECT_EQ(ScaleToDpi(2, 144), 3);
    // 94 * 96 / 120 is 75.2, so scaling back returns the original 75 in spite of the rounding on
    // the way.
    EXPECT_EQ(ScaleFromDpi(94, 120), 75);
    EXPECT_EQ(ScaleToDpi(50), ScaleToDpi(50, ScreenPixelsPerInch()));
}

TEST(UtilsWindows, FitButtonFontsOnlyShrinksWhatDoesNotFit)
{
    QDialog form;
    auto* fits = new QPushButton(QStringLiteral("OK"), &form);
    fits->setGeometry(0, 0, 200, 40);
    auto* tooLong = new QPushButton(QStringLiteral("A caption too &long"), &form);
    tooLong->setGeometry(0, 50, 120, 40);
    auto* impossible = new QPushButton(QStringLiteral("No room at all for this caption"), &form);
    impossible->setGeometry(0, 100, 5, 5);
    auto* tool = new QToolButton(&form);
    tool->setText(QStringLiteral("Tool caption text"));
    tool->setGeometry(0, 150, 90, 30);
    for (QWidget* w : { static_cast<QWidget*>(fits), static_cast<QWidget*>(tooLong),
             static_cast<QWidget*>(impossible), static_cast<QWidget*>(tool) }) {
        // The size is set on each button so that the 12 points checked below do not depend on the
        // system's default font.
        QFont f = w->font();
        f.setPointSize(12);
        w->setFont(f);
    }
    // About 70 % of the caption's width at 12 points: fits a few points lower.
    QFont twelve = tooLong->font();
    twelve.setPointSize(12);
    // The width is measured with the font of this machine, since a fixed number of pixels might
    // fit the caption on one system and not on another. It replaces the 120 given above.
    tooLong->resize(QFontMetrics(twelve).horizontalAdvance(tooLong->text()) * 7 / 10, 40);
    FitButtonFonts(form);
    EXPECT_EQ(fits->font().pointSize(), 12);
    EXPECT_LT(tooLong->font().pointSize(), 12);
    // Staying above the minimum shows that shrinking stopped because the caption fitted, not
    // because it reached the smallest size.
    EXPECT_GT(tooLong->font().pointSize(), FitButtonFontsMinimumSize);
    const QFontMetrics metrics(tooLong->font());
    EXPECT_LT(metrics.horizontalAdvance(tooLong->text()), tooLong->width());
    // Five pixels hold this caption at no size, so shrinking has to end at the minimum instead of
    // going on towards zero.
    EXPECT_EQ(impossible->font().pointSize(), FitButtonFontsMinimumSize);
    EXPECT_LT(tool->font().pointSize(), 12);
    // A tool button's caption must leave more than 6 pixels of the width free.
    EXPECT_LT(QFontMetrics(tool->font()).horizontalAdvance(tool->text()) + 6, tool->width());
}

TEST(UtilsWindows, ReverseListViewColumnsOnlyRightToLeft)
{
    // Header texts belong to logical columns, which keep their numbers when a column is moved.
    // Going through logicalIndex for each visual position gives the order the user sees.
    const auto visualOrder = [](QTreeWidget& view) {
        QStringList order;
        for (int v = 0; v < view.header()->count(); ++v)
            order.append(view.headerItem()->text(view.header()->logicalIndex(v)));
        return order;
    };
    QTreeWidget view;
    view.setHeaderLabels({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
    // Left to right, the call must leave the columns alone; the same view is then used for the
    // mirrored case.
    ReverseListViewColumns(view);
    EXPECT_EQ(visualOrder(view), (QStringList { "A", "B", "C" }));
    SetApplicationRightToLeft(true);
    ReverseListViewColumns(view);
    SetApplicationRightToLeft(false);
    EXPECT_EQ(visualOrder(view), (QStringList { "C", "B", "A" }));
}

TEST(UtilsWindows, ApplyBiDiModeMirrorsHandPlacedChildren)
{
    QDialog form;
    form.resize(300, 200);
    auto* placed = new QPushButton(&form);
    placed->setGeometry(10, 20, 50, 25);
    auto* panel = new QWidget(&form);
    panel->setGeometry(0, 60, 300, 40);
    // The inner button sits one level down, so it shows whether the mirroring also reaches
    // children of children.
    auto* inner = new QPushButton(panel);
    inner->setGeometry(5, 5, 40, 20);

    ApplyBiDiMode(form);
    EXPECT_EQ(placed->x(), 10) << "left to right: nothing happens";

    SetApplicationRightToLeft(true);
    ApplyBiDiMode(form);
    SetApplicationRightToLeft(false);
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    // Mirrored x is parent width minus old x minus own width: 300 - 10 - 50 = 240. Height, width
    // and y stay as they were.
    EXPECT_EQ(placed->geometry(), QRect(300 - 10 - 50, 20, 50, 25));
    // The panel is 300 wide as well, so within it the button moves from 5 to 255.
    EXPECT_EQ(inner->x(), 300 - 5 - 40) << "every level";
}

TEST(UtilsWindows, ApplyBiDiModeLeavesLaidOutChildrenToTheLayout)
{
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton(QStringLiteral("x"), &form);
    layout->addWidget(button);
    form.resize(300, 100);
    // Showing the form makes the layout place the button, so the rectangle read next is the
    // layout's and not the default one.
    form.show();
    const QRect before = button->geometry();
    SetApplicationRightToLeft(true);
    ApplyBiDiMode(form);
    SetApplicationRightToLeft(false);
    EXPECT_EQ(button->geometry(), before);
}

TEST(UtilsWindows, DroppedFilesInDropOrder)
{
    QMimeData data;
    // The web address in the middle has no local path and is left out. The names are out of
    // alphabetical order on purpose of the check: a sorted result would fail.
    data.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/b.oxzip")),
        QUrl(QStringLiteral("https://example.org/x")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/a b.OXSemios")) });
    EXPECT_EQ(GetDroppedFiles(data), (QStringList { "/tmp/b.oxzip", "/tmp/a b.OXSemios" }));
}

TEST(UtilsWindows, PlaceInsideKeepsAWindowInTheArea)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize size(300, 200);
    // The far edges limit the position to 1366 - 300 = 1066 across and 768 - 200 = 568 down;
    // negative positions become 0.
    const struct
    {
        QPoint Asked;
        QPoint Placed;
    } cases[] = {
        { { 100, 100 }, { 100, 100 } }, // fits where asked
        { { 1200, 100 }, { 1066, 100 } }, // past the right edge
        { { 100, 700 }, { 100, 568 } }, // past the bottom
        { { -50, -20 }, { 0, 0 } }, // above and left
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceInside(screen, c.Asked, size), c.Placed);
    // Larger than the area: its top-left corner stays visible.
    EXPECT_EQ(PlaceInside(screen, { 40, 40 }, QSize(1500, 900)), QPoint(0, 0));
}

// A window manager's frame (here a title bar of 30 pixels and borders of 4) stays on the screen
// with the window: a window centred on its owner whose frame would reach above the screen, or
// that is taller than the screen with its title bar, is moved down and made smaller.
TEST(UtilsWindows, FramedInsideKeepsTheTitleBarOnTheScreen)
{
    // Left, top, right and bottom. The Client and Placed rectangles below are without this frame.
    const QMargins decoration(4, 30, 4, 4);
    // With the frame, the top edge may not be above the area: 0 + 30 gives y = 30, and under a
    // panel of 24 it is 24 + 30 = 54. In the last row the height left is 600 - 30 - 4 = 566, while
    // the width stays, since 900 + 4 + 4 = 908 fits into 910.
    const struct
    {
        const char* Name;
        QRect Area;
        QRect Client;
        QRect Placed;
    } cases[] = {
        { "fits where asked", { 0, 0, 1366, 768 }, { 233, 40, 900, 700 }, { 233, 40, 900, 700 } },
        { "title bar above the screen", { 0, 0, 1366, 768 }, { 233, 10, 900, 700 },
            { 233, 30, 900, 700 } },
        { "below a top panel", { 0, 24, 1366, 744 }, { 233, 34, 900, 700 }, { 233, 54, 900, 700 } },
        { "taller than the screen", { 0, 0, 910, 600 }, { 5, -50, 900, 700 }, { 5, 30, 900, 566 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect placed = FramedInside(c.Area, c.Client, decoration);
        EXPECT_TRUE(c.Area.contains(placed.marginsAdded(decoration)))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_EQ(placed, c.Placed);
    }
}

TEST(UtilsWindows, KeepInsideScreenShrinksAndMovesTheWindow)
{
    QDialog dialog;
    const QRect area = dialog.screen()->availableGeometry();
    // Larger than the real screen in both directions and starting near its bottom right corner, so
    // neither moving nor shrinking alone would be enough.
    dialog.resize(area.width() + 200, area.height() + 300);
    dialog.move(area.right() - 10, area.bottom() - 10);
    KeepInsideScreen(dialog);
    EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
}
