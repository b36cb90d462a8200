/*
 * Checks the arithmetic that places a board's items on a sheet and the choice of a font for their
 * names. Input builds a plain sheet, a test changes what it is about, and LayoutBoardSheet returns
 * the cell size, rows, highlight and the place of each item. The expected values are worked out
 * again from the gaps and the view width. The font tests measure with QFontMetrics instead, so
 * they do not depend on the exact glyph sizes.
 */
#include "source/board/USemioBoardLayout.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// At the default 96 DPI design lengths count as pixels unchanged, so the expected values can use
// 20, 25 and 12 directly.
TBoardLayoutInput Input(int items, int columns, int width = 800, int dpi = 96)
{
    TBoardLayoutInput input;
    input.ViewWidth = width;
    input.Columns = columns;
    input.Dpi = dpi;
    input.Items.resize(std::size_t(items));
    return input;
}

TEST(BoardLayout, SevenItemsInThreeColumnsMakeThreeRows)
{
    const TBoardLayout layout = LayoutBoardSheet(Input(7, 3, 800));
    // c = (800 - (20 + 75 + 25)) / 3 = 226.67, p = 227.
    EXPECT_NEAR(layout.Cell, 680.0 / 3, 1e-9);
    // Rows advance by the rounded cell plus the gap, 227 + 25 = 252, but columns by the exact
    // cell. Item 5 is thus at 25 + 2 x 251.67 = 528.33, rounded to 528; adding up rounded cells
    // would give 529.
    EXPECT_EQ(layout.Pitch, 227);
    EXPECT_EQ(layout.RowCount, 3);
    // As wide as three column steps, 755, and as high as one row step, 252.
    EXPECT_EQ(layout.Highlight, QRect(12, 12, int(std::lround((25 + 680.0 / 3) * 3)), 25 + 227));
    EXPECT_EQ(layout.RowsY, (std::vector<int> { 0, 252, 504 }));
    // Item 5: row 1, column 2.
    EXPECT_EQ(
        layout.Items[5].Picture, QRect(std::lround(25 + 2 * (25 + 680.0 / 3)), 25 + 252, 227, 227));
    EXPECT_EQ(layout.Items[6].Picture.topLeft(), QPoint(25, 25 + 504));
}

TEST(BoardLayout, DesignLengthsScaleWithTheScreen)
{
    // At 144 DPI: S(20) 30, S(25) 38 (37.5 away from zero), S(12) 18.
    const TBoardLayout layout = LayoutBoardSheet(Input(2, 2, 600, 144));
    // (600 - 144) / 2 = 228. The lengths are rounded after scaling and before they are added, so
    // each gap takes 38 and not 37.5.
    const double c = (600 - (30 + 2 * 38 + 38)) / 2.0;
    EXPECT_DOUBLE_EQ(layout.Cell, c);
    EXPECT_EQ(layout.Highlight.topLeft(), QPoint(18, 18));
    EXPECT_EQ(layout.Items[1].Picture.left(), int(std::lround(38 + 38 + c)));
}

TEST(BoardLayout, ATextBarSpansTheCellsToTheRowsEnd)
{
    TBoardLayoutInput input = Input(4, 4, 700);
    input.Items[2].TextBar = true;
    // Far more columns than there are: the bar starts in the third of four, so its span is cut to
    // the 2 that remain.
    input.Items[2].TextbarColumns = 9999;
    input.Items[0].TextBar = true;
    input.Items[0].TextbarColumns = 2;
    const TBoardLayout layout = LayoutBoardSheet(input);
    const int cell = layout.Pitch;
    EXPECT_EQ(layout.Items[2].Span, 2);
    EXPECT_EQ(layout.Items[2].Picture.width(), 25 + 2 * cell);
    // The render width uses a fixed 283 for each column instead of the cell, so it does not change
    // with the view.
    EXPECT_EQ(layout.Items[2].RenderWidth, 25 + 2 * 283);
    EXPECT_FALSE(layout.Items[2].ShowName);
    EXPECT_EQ(layout.Items[0].Span, 2);
    // The item beside a bar keeps its own single cell and its name.
    EXPECT_TRUE(layout.Items[1].ShowName);
    EXPECT_EQ(layout.Items[1].Span, 1);
}

TEST(BoardLayout, NamesSitWhereTheirModeSays)
{
    // Distances are given in halves of the text height t so that one table serves all modes.
    // PictureTop only tells whether the picture moves down, and a LabelTop of -5 means measured up
    // from the picture's bottom, whatever BelowPicture says.
    struct TCase
    {
        TPrintSemioNames Mode;
        int ExtraPitch; // in t
        int PictureTop; // beyond y, in t / 2
        int LabelTop; // beyond y: in t / 2, plus the picture height when below
        bool BelowPicture;
        bool AtTop;
    };
    const int t = 14;
    const TCase cases[] = {
        { pnNone, 0, 0, 0, true, false },
        { pnBelowSymbol, 3, 0, 1, true, false },
        { pnAboveSymbol, 3, 5, 1, false, true },
        { pnInSymbolTop, 0, 0, 1, false, true },
        { pnInSymbolBottom, 0, 0, -5, true, false },
        { pnInBorderTop, 0, 0, 1, false, true },
        { pnInBorderBottom, 0, 0, -5, true, false },
    };
    for (const TCase& c : cases) {
        TBoardLayoutInput input = Input(4, 2, 500);
        input.Names = c.Mode;
        input.TextHeight = t;
        const TBoardLayout layout = LayoutBoardSheet(input);
        // 202.5 rounds to the even 202.
        const int size = 202;
        const int height = c.Mode == pnNone ? 0 : t;
        EXPECT_EQ(layout.Pitch, size + c.ExtraPitch * t) << c.Mode;
        const int y = 25 + (25 + layout.Pitch); // item 2: second row
        const TBoardItemPlace& place = layout.Items[2];
        EXPECT_EQ(place.Picture.top(), y + 5 * height / 2 * (c.PictureTop != 0)) << c.Mode;
        // For a name below the symbol the pitch is 202 + 3 x 14 = 244 and y is 294, so the label
        // starts at 294 + 202 + 7 = 503. For one inside at the bottom the pitch stays 202 and y is
        // 252, which gives 252 + 202 - 35 = 419.
        const int labelTop = c.LabelTop == -5
            ? y + size - 5 * height / 2
            : (c.BelowPicture ? y + size + height / 2 : y + height / 2);
        EXPECT_EQ(place.Label.top(), labelTop) << c.Mode;
        // Room for two lines of text; without names the height is zero.
        EXPECT_EQ(place.Label.height(), 2 * height) << c.Mode;
        EXPECT_EQ(place.Label.left(), place.Picture.left());
        EXPECT_EQ(place.Label.width(), place.Picture.width());
        EXPECT_EQ(place.LabelAtTop, c.AtTop) << c.Mode;
    }
}

TEST(BoardLayout, ATooNarrowViewStillGivesCells)
{
    // The gaps alone need 20 + 125 + 25 = 170 of the 40 available, so the cell would be negative;
    // it is held at 1 instead.
    const TBoardLayout layout = LayoutBoardSheet(Input(3, 5, 40));
    EXPECT_DOUBLE_EQ(layout.Cell, 1.0);
    EXPECT_EQ(layout.Items[2].Picture.size(), QSize(1, 1));
    EXPECT_EQ(LayoutBoardSheet(Input(0, 3)).RowCount, 0);
}

} // namespace

// A name keeps its font while each piece it can wrap between fits the width; otherwise it takes
// the largest smaller size at which the widest piece fits, and never less than one pixel.
TEST(BoardNameFont, ANameTooWideForItsPictureTakesTheLargestSizeThatFits)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(21);
    const auto widest = [](const QFont& f, const QStringList& pieces) {
        const QFontMetrics metrics(f);
        int w = 0;
        // What the piece covers: its advance, or its ink where that reaches further.
        for (const QString& piece : pieces) {
            // Ink can start left of zero or end beyond the advance, so both sides count. QRect's
            // right() is the last pixel covered, hence the + 1.
            const QRect ink = metrics.boundingRect(piece);
            w = std::max(w,
                std::max(metrics.horizontalAdvance(piece), ink.right() + 1)
                    - std::min(0, ink.left()));
        }
        return w;
    };
    const struct
    {
        const char* Name;
        QStringList Pieces;
        int Width;
    } cases[] = {
        { "Go", { QStringLiteral("Go") }, 64 },
        { "Wednesday afternoon", { QStringLiteral("Wednesday"), QStringLiteral("afternoon") }, 64 },
        // A hyphen is a place to wrap: only the longer half must fit.
        { "Ice-skating", { QStringLiteral("Ice-"), QStringLiteral("skating") }, 70 },
        { "Keyboard", { QStringLiteral("Keyboard") }, 23 },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // The height of 1000 leaves the width as the only limit.
        const QFont fitted = FitNameFont(font, QString::fromLatin1(k.Name), QSize(k.Width, 1000));
        EXPECT_LE(widest(fitted, k.Pieces), k.Width);
        EXPECT_EQ(fitted.family(), font.family());
        // Measured rather than listed in the table, because which names fit depends on the font
        // that is really installed.
        if (widest(font, k.Pieces) <= k.Width) {
            EXPECT_EQ(fitted, font);
            continue;
        }
        ASSERT_LT(fitted.pixelSize(), 21);
        // One pixel larger must be too wide, which shows that the size found is the largest and
        // not just one that fits.
        QFont larger = fitted;
        larger.setPixelSize(fitted.pixelSize() + 1);
        EXPECT_GT(widest(larger, k.Pieces), k.Width);
    }
    // No width can hold the name, so the search ends at one pixel. An empty name has nothing to
    // fit and keeps its font even without a size.
    EXPECT_EQ(FitNameFont(font, QStringLiteral("Keyboard"), QSize(0, 1000)).pixelSize(), 1);
    EXPECT_EQ(FitNameFont(font, QString(), QSize()), font);
}

// A name that wraps into more lines than its label's two holds takes the largest smaller size
// at which all its lines fit the label's height; a name of two lines keeps its font.
TEST(BoardNameFont, ANameOfMoreLinesThanItsLabelHoldsTakesTheLargestSizeThatFits)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(21);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const auto wrapped = [flags](const QFont& f, const QString& name, int width) {
        // The rectangle is far higher than any of these names needs, so the result is the full
        // height of the wrapped lines.
        return QFontMetrics(f).boundingRect(QRect(0, 0, width, 10000), flags, name).height();
    };
    // Two lines at the original size. The limit stays fixed while the font shrinks, so smaller
    // text gains both in line height and in words per line.
    const QSize room(160, 2 * QFontMetrics(font).height());
    for (const char* name : { "Wednesday afternoon", "Walk to the park with the dog and back",
             "Go to the swimming pool", "Lunch at home" }) {
        SCOPED_TRACE(name);
        const QString text = QString::fromLatin1(name);
        const QFont fitted = FitNameFont(font, text, room);
        EXPECT_LE(wrapped(fitted, text, room.width()), room.height());
        EXPECT_EQ(fitted.family(), font.family());
        if (wrapped(font, text, room.width()) <= room.height()) {
            EXPECT_EQ(fitted, font);
            continue;
        }
        ASSERT_LT(fitted.pixelSize(), 21);
        QFont larger = fitted;
        larger.setPixelSize(fitted.pixelSize() + 1);
        // One pixel larger no longer fits the height, so no size between the result and the
        // original was passed over at that step.
        EXPECT_GT(wrapped(larger, text, room.width()), room.height());
    }
}
