/*
 * Checks reward cards from the choice of a layout to the printed page. Predefined and custom
 * layouts both end as a TRewardCartInfo, which feeds the metrics and the front and back printing.
 * The settings tests send header lines, fonts, offsets and a picture through their stored forms
 * and see that odd input is bounded or ignored. The page tests compare computed positions with
 * rendered pixels, and the RewardCardPdf fixture reads the printed stamp numbers back from a saved
 * PDF.
 */
#include "source/board/UCustomRewardCard.h"
#include "source/board/URewardCardInfo.h"
#include "source/board/URewardCardPages.h"
#include "source/board/URewardCardSettings.h"

#include "platform/print/PageDocument.h"
#include "platform/print/PageOutput.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UUtilsStrings.h"
#include "tests/platform/print/PdfTools.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Drops the texts but keeps the order, so a single comparison covers which values are offered, how
// many there are and their sequence.
std::vector<int> ValuesOf(const TRewardCardChoices& choices)
{
    std::vector<int> values;
    for (const TRewardCardChoice& c : choices)
        values.push_back(c.Value);
    return values;
}

// ---- layouts ---------------------------------------------------------------------------

TEST(RewardCardLayouts, PredefinedLayoutsGiveTheirStampCounts)
{
    const TRewardCartInfos& cards = PredefinedRewardCards();
    // Asserted rather than expected, because the loop indexes stamps by the number of cards and an
    // eleventh layout would read past the array.
    ASSERT_EQ(cards.size(), 10u);
    // The order matters as much as the counts: a saved CardIndex is a position in this list, so
    // moving or inserting a layout would make stored settings select another card.
    const int stamps[] = { 50, 25, 50, 25, 25, 15, 5, 25, 15, 5 };
    for (std::size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards[i].Stamps(), stamps[i]) << i;
    EXPECT_EQ(DescribeRewardCard(cards[4]),
        QStringLiteral("Single sided portrait 3 cards with 25 stamps"));
    EXPECT_EQ(DescribeRewardCard(cards[2]),
        QStringLiteral("Double sided landscape 6 cards with 50 stamps"));
    // A copy, since the list itself is shared and read-only. With one column the description must
    // switch from "cards" to "card".
    TRewardCartInfo one = cards[9];
    one.ColNums = 1;
    EXPECT_EQ(
        DescribeRewardCard(one), QStringLiteral("Single sided landscape 1 card with 5 stamps"));
}

// Positions 0 to 9 pass unchanged, while -1 (nothing chosen), 10 and 12 all become 8, so the
// result can index the ten layouts directly.
TEST(RewardCardLayouts, AStoredIndexOutsideTheLayoutsSelectsTheDefault)
{
    EXPECT_EQ(ValidRewardCardIndex(3), 3);
    EXPECT_EQ(ValidRewardCardIndex(0), 0);
    EXPECT_EQ(ValidRewardCardIndex(9), 9);
    EXPECT_EQ(ValidRewardCardIndex(12), 8);
    EXPECT_EQ(ValidRewardCardIndex(10), 8);
    EXPECT_EQ(ValidRewardCardIndex(-1), 8);
}

// ---- the custom layout ------------------------------------------------------------------

TEST(CustomRewardCard, PrintSidesAreSortedByTheirText)
{
    TCustomRewardCard card;
    const TRewardCardChoices& sides = card.PossiblePrintSides();
    ASSERT_EQ(sides.size(), 4u);
    // Each choice carries its own value, which is not its place in the list: sorting by text puts
    // value 3 first and 0 last. Taking the list index for the print side would swap double
    // landscape with single portrait.
    EXPECT_EQ(sides[0], (TRewardCardChoice { QStringLiteral("double landscape"), 3 }));
    EXPECT_EQ(sides[1], (TRewardCardChoice { QStringLiteral("double portrait"), 2 }));
    EXPECT_EQ(sides[2], (TRewardCardChoice { QStringLiteral("single landscape"), 1 }));
    EXPECT_EQ(sides[3], (TRewardCardChoice { QStringLiteral("single portrait"), 0 }));
}

// With no side chosen the lists hold everything that some side allows; choosing a side then
// narrows them.
TEST(CustomRewardCard, StampAndCardListsFollowThePrintSide)
{
    TCustomRewardCard card;
    const std::vector<int> single { 5, 6, 7, 8, 9, 10, 15, 20, 25, 30, 35 };
    std::vector<int> both = single;
    // The counts from 40 to 100 need two sides, so they are in the full list but not in that of a
    // single sided card.
    for (int v = 40; v <= 100; v += 5)
        both.push_back(v);
    EXPECT_EQ(ValuesOf(card.PossibleStampCounts()), both);
    EXPECT_EQ(ValuesOf(card.PossibleCardsCounts()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
    card.SetPrintSide(0);
    EXPECT_EQ(ValuesOf(card.PossibleStampCounts()), single);
    EXPECT_EQ(ValuesOf(card.PossibleCardsCounts()), (std::vector<int> { 1, 2, 3, 4 }));
    card.SetPrintSide(3);
    std::vector<int> doubled;
    // Two sides start at 10 and go up in fives, so 5 to 9 drop out here.
    for (int v = 10; v <= 100; v += 5)
        doubled.push_back(v);
    EXPECT_EQ(ValuesOf(card.PossibleStampCounts()), doubled);
    EXPECT_EQ(ValuesOf(card.PossibleCardsCounts()), (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8 }));
}

TEST(CustomRewardCard, HeaderSizesKeepDoubleSidedRowsEven)
{
    struct TCase
    {
        // A Side or Stamps of -1 means that nothing has been chosen yet.
        int Side;
        int Stamps;
        std::vector<int> Headers;
    };
    // On two sides the stamps and header rows together must split into equal halves, so both
    // numbers are odd or both are even. 25 stamps with 3 header rows make 28, or 14 a side; 20
    // stamps allow only 2 and 4. Single sided cards have no such rule and take consecutive sizes.
    // Without a stamp count the parity is unknown, and 1, 2 and 3 are offered even for two sides.
    const TCase cases[] = {
        { 0, 15, { 1, 2, 3 } },
        { 1, 16, { 1, 2, 3, 4, 5, 6, 7 } },
        { -1, -1, { 1, 2, 3 } },
        { 3, 25, { 1, 3, 5 } },
        { 2, 15, { 1, 3 } },
        { 2, 35, { 1, 3, 5 } },
        { 2, 45, { 1, 3, 5, 7, 9 } },
        { 3, 10, { 2 } },
        { 3, 20, { 2, 4 } },
        { 3, 36, { 2, 4, 6, 8 } },
        { 2, -1, { 1, 2, 3 } },
    };
    for (const TCase& c : cases) {
        TCustomRewardCard card;
        card.SetPrintSide(c.Side);
        // The setter takes counts that the lists do not offer, such as 16 and 36, and the header
        // sizes are still worked out from them.
        card.SetStampCount(c.Stamps);
        EXPECT_EQ(ValuesOf(card.PossibleHeaderSizes()), c.Headers)
            << "side " << c.Side << ", " << c.Stamps << " stamps";
    }
}

TEST(CustomRewardCard, DoubleLandscapeWith25StampsMakesAFourteenRowLayout)
{
    TCustomRewardCard card;
    // A new card has nothing chosen, so it is not valid yet; the side, stamps, header and card
    // count are all set before the layout is taken from it.
    EXPECT_FALSE(card.IsValidRewardCard());
    card.SetPrintSide(3);
    card.SetStampCount(25);
    card.SetHeaderSize(3);
    card.SetCardsCount(4);
    ASSERT_TRUE(card.IsValidRewardCard());
    const TRewardCartInfo info = card.GetRewardCard();
    // 25 stamps + 3 header rows = 28, halved over two sides. The header takes its rows from the
    // front, which leaves 11 stamps there and 14 on the back.
    EXPECT_EQ(info.RowNums, 14);
    EXPECT_EQ(info.ColNums, 4);
    EXPECT_EQ(info.HeaderRows, 3);
    EXPECT_EQ(info.Orientation, poLandscape);
    EXPECT_EQ(info.PrintSides, psDoubleSided);
    EXPECT_EQ(info.Stamps(), 25);
}

TEST(CustomRewardCard, SyncKeepsAllowedChoicesAndReplacesTheOthers)
{
    TCustomRewardCard card;
    card.Sync();
    // Nothing chosen: every list's first entry.
    EXPECT_EQ(card.PrintSide(), 3);
    EXPECT_EQ(card.StampCount(), 10);
    // The smallest header for an even count on two sides. It depends on the 10 stamps settled just
    // before, so Sync has to fix the stamp count before the header.
    EXPECT_EQ(card.HeaderSize(), 2);
    EXPECT_EQ(card.CardsCount(), 1);
    EXPECT_TRUE(card.IsValidRewardCard());

    // All three are allowed for double landscape: 100 ends the stamp list, 8 is even like 100, and
    // 7 is within the eight cards. Sync must therefore leave them alone.
    card.SetStampCount(100);
    card.SetHeaderSize(8);
    card.SetCardsCount(7);
    card.Sync();
    EXPECT_EQ(card.StampCount(), 100);
    EXPECT_EQ(card.HeaderSize(), 8);
    EXPECT_EQ(card.CardsCount(), 7);
    // Single portrait allows neither 100 stamps nor 7 cards.
    card.SetPrintSide(0);
    card.Sync();
    EXPECT_EQ(card.StampCount(), 5);
    // The header is judged against the new count of 5 stamps, not the former 100, so 8 gives way
    // to the first entry as well.
    EXPECT_EQ(card.HeaderSize(), 1);
    EXPECT_EQ(card.CardsCount(), 1);
    const TRewardCartInfo info = card.GetRewardCard();
    // A single side carries everything, so nothing is halved: 5 stamps + 1 header row = 6 rows.
    EXPECT_EQ(info.RowNums, 6);
    EXPECT_EQ(info.PrintSides, psSingleSided);
    EXPECT_EQ(info.Orientation, poPortrait);
}

// ---- settings ----------------------------------------------------------------------------

TEST(RewardCardSettings, DefaultsAreTheToolsOwn)
{
    const TRewardCardSettings settings;
    EXPECT_EQ(settings.HeaderFont.Name, QStringLiteral("Verdana"));
    EXPECT_EQ(settings.HeaderFont.Size, 12);
    EXPECT_EQ(settings.NumberFont.Size, 20);
    EXPECT_EQ(settings.HeaderText,
        (QStringList { QStringLiteral("Reward Card"), QStringLiteral("Schoolname"), QString(),
            QStringLiteral("Name:"), QString(), QStringLiteral("____________") }));
    EXPECT_EQ(settings.Opacity, 20);
    // No layout chosen; ValidRewardCardIndex turns this into the default layout, 8.
    EXPECT_EQ(settings.CardIndex, -1);
    EXPECT_TRUE(settings.Image.isNull());
}

TEST(RewardCardSettings, HeaderLinesAreTabDelimitedWithQuotesOnlyWhereNeeded)
{
    // A lone empty line needs its quotes: without them the text would be empty and look the same
    // as no lines at all. Between two tabs an empty line is already visible, so the next case has
    // none.
    EXPECT_EQ(HeaderLinesToText({ QString() }), QStringLiteral("\"\""));
    EXPECT_EQ(HeaderLinesToText({ QStringLiteral("a b"), QString(), QStringLiteral("c") }),
        QStringLiteral("a b\t\tc"));
    // A quote inside a line is doubled and the line is quoted; a line containing a tab is quoted
    // so that the tab is not read as a separator.
    EXPECT_EQ(HeaderLinesToText({ QStringLiteral("say \"hi\""), QStringLiteral("x\ty") }),
        QStringLiteral("\"say \"\"hi\"\"\"\t\"x\ty\""));
    // Reading must undo writing exactly, so spaces at either end of a line may not be trimmed.
    for (const QStringList& lines : { QStringList { QString() },
             QStringList { QStringLiteral("say \"hi\""), QStringLiteral("x\ty"), QString() },
             QStringList { QStringLiteral(" lead"), QStringLiteral("trail ") } })
        EXPECT_EQ(TextToHeaderLines(HeaderLinesToText(lines)), lines);
}

TEST(RewardCardSettings, TheTextHasItsLinesInOrder)
{
    TRewardCardSettings settings;
    settings.FrontMoveX = 3;
    settings.BackMoveY = -4;
    settings.Opacity = 55;
    settings.CardIndex = 2;
    const QString text = QString::fromLatin1(settings.SaveToStream());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Nine settings, each ended by CR LF, so splitting leaves an empty tenth piece.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("HeaderFont=Verdana,")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("NumberFont=Verdana,")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("HeaderText=")));
    // Offsets left at zero are written too, so the number of lines does not depend on the values.
    EXPECT_EQ(lines.mid(3, 6),
        (QStringList { QStringLiteral("FrontMoveX=3"), QStringLiteral("FrontMoveY=0"),
            QStringLiteral("BackMoveX=0"), QStringLiteral("BackMoveY=-4"),
            QStringLiteral("Opacity=55"), QStringLiteral("CardIndex=2") }));
    EXPECT_TRUE(lines[9].isEmpty());
    // The header through the codec as single bytes.
    const QByteArray header = DecodeSixBitText(lines[2].mid(11).toLatin1());
    EXPECT_EQ(header, QByteArray("Reward Card\tSchoolname\t\tName:\t\t____________"));
}

TEST(RewardCardSettings, TheTextRoundTripsByteForByte)
{
    struct TCase
    {
        const char* Name;
        QStringList Header;
        // Whether the whole header fits Windows-1252 and is stored with one byte for each
        // character.
        bool SingleByte;
    };
    const TCase cases[] = {
        { "Windows-1252",
            { QStringLiteral("Beloningskaart für Zoë"), QStringLiteral("Café ½"), QString() },
            true },
        { "beyond Windows-1252", { QStringLiteral("כרטיס פרס"), QStringLiteral("Name:") }, false },
        { "one empty line", { QString() }, true },
    };
    for (const TCase& c : cases) {
        TRewardCardSettings settings;
        settings.HeaderText = c.Header;
        settings.HeaderFont.Style = 3;
        settings.FrontMoveY = 12;
        // Zero is a real value here: a reader that took it for a missing one would bring back the
        // default of 20. Likewise, 9 is the last index that is still accepted.
        settings.Opacity = 0;
        settings.CardIndex = 9;
        const QByteArray bytes = settings.SaveToStream();
        TRewardCardSettings read;
        read.LoadFromStream(bytes);
        EXPECT_EQ(read.HeaderText, c.Header) << c.Name;
        // Saving what was read must give the same bytes, which also covers the fields that are not
        // compared one by one.
        EXPECT_EQ(read.SaveToStream(), bytes) << c.Name;
        EXPECT_EQ(read.HeaderFont, settings.HeaderFont) << c.Name;
        EXPECT_EQ(read.FrontMoveY, 12);
        EXPECT_EQ(read.Opacity, 0);
        EXPECT_EQ(read.CardIndex, 9);
        // Cuts out the value between the 11 characters of "HeaderText=" and the CR that ends its
        // line.
        const QByteArray header = DecodeSixBitText(bytes.mid(bytes.indexOf("HeaderText=") + 11,
            bytes.indexOf('\r', bytes.indexOf("HeaderText=")) - bytes.indexOf("HeaderText=") - 11));
        // Text beyond Windows-1252 is marked by the UTF-8 byte order mark in front; single-byte
        // text must not have it, or the reader would take it for UTF-8.
        EXPECT_EQ(header.startsWith("\xEF\xBB\xBF"), !c.SingleByte) << c.Name;
    }
}

TEST(RewardCardSettings, ValuesThatDoNotReadKeepTheirsAndStrayOnesAreBounded)
{
    TRewardCardSettings settings;
    settings.FrontMoveX = 7;
    // An empty font and a word in place of a number leave the earlier values, 250 and -5000 are
    // pulled back to the limits 100 and -1000, and an unknown key is passed over.
    settings.LoadFromStream(QByteArray("HeaderFont=\r\nFrontMoveX=seven\r\nOpacity=250\r\n"
                                       "BackMoveX=-5000\r\nCardIndex=12\r\nUnknown=1\r\n"));
    EXPECT_EQ(settings.HeaderFont.Name, QStringLiteral("Verdana"));
    EXPECT_EQ(settings.FrontMoveX, 7);
    EXPECT_EQ(settings.Opacity, 100);
    EXPECT_EQ(settings.BackMoveX, -1000);
    // A layout the list does not hold: none chosen, so the default layout is taken.
    EXPECT_EQ(settings.CardIndex, -1);
    // The text has no HeaderText line, so the six default lines stay.
    EXPECT_EQ(settings.HeaderText.size(), 6);
}

TEST(RewardCardSettings, SaveAndLoadThroughTheUsersSettings)
{
    TSettingsUser user;
    TRewardCardSettings settings;
    QImage picture(4, 3, QImage::Format_ARGB32);
    // Partly transparent, so the check after loading shows that the alpha value survives along
    // with the colour.
    picture.fill(qRgba(10, 200, 30, 128));
    settings.Image = picture;
    settings.HeaderText = { QStringLiteral("Gold star") };
    settings.CardIndex = 5;
    settings.Save(user);
    EXPECT_FALSE(user.GetRewardCardSettings().isEmpty());
    EXPECT_FALSE(user.GetRewardCardImage().isEmpty());

    TRewardCardSettings read;
    read.Load(user);
    EXPECT_EQ(read.HeaderText, settings.HeaderText);
    EXPECT_EQ(read.CardIndex, 5);
    ASSERT_EQ(read.Image.size(), QSize(4, 3));
    EXPECT_EQ(read.Image.pixel(2, 1), qRgba(10, 200, 30, 128));

    // A picture that cannot be read: none, and the rest still loads.
    user.SetRewardCardImage(QByteArray("\x89PNG broken"));
    TRewardCardSettings broken;
    broken.Load(user);
    // The picture is stored apart from the other settings, so damage to it costs only the picture.
    EXPECT_TRUE(broken.Image.isNull());
    EXPECT_EQ(broken.CardIndex, 5);
}

// ---- pages -------------------------------------------------------------------------------

TEST(RewardCardPages, MetricsOfTheFirstLayoutOnA4)
{
    const TRewardCartInfo& card = PredefinedRewardCards()[0];
    // A4 in tenths of a millimetre. Cards are 613 wide and start 656 apart, which leaves 43
    // between them; the third starts at 86 + 2 x 656 = 1398, and the offset of 20 moves it to
    // 1418.
    const TRewardCardMetrics m = RewardCardMetrics(QSize(2100, 2970), card);
    EXPECT_EQ(m.Margin, 87);
    EXPECT_EQ(m.CardWidth, 613);
    EXPECT_EQ(m.RowHeight, 103);
    EXPECT_EQ(m.NumberHeight, 103);
    EXPECT_EQ(m.CardOrigin(0, {}), QPoint(86, 87));
    EXPECT_EQ(m.CardOrigin(1, {}), QPoint(742, 87));
    EXPECT_EQ(m.CardOrigin(2, QPoint(20, -30)), QPoint(1418, 57));
    // The front holds 23 of the 50 stamps, so the back runs from 24 to 50 and has 27, four more
    // because it has no header.
    EXPECT_EQ(FirstBackNumber(card), 24);
}

TEST(RewardCardPages, FadingBlendsOntoWhite)
{
    // Fades a single pixel. The result is opaque in each case below, because the blend with white
    // replaces the transparency.
    const auto faded = [](std::uint32_t pixel, int opacity) {
        TBitmap32 bitmap(1, 1);
        bitmap.Bits()[0] = pixel;
        FadeBitmap(bitmap, opacity);
        return bitmap.Bits()[0];
    };
    EXPECT_EQ(faded(0xFF000000u, 0), 0xFFFFFFFFu);
    EXPECT_EQ(faded(0xFF204080u, 0), 0xFFFFFFFFu);
    // Opaque pixels stay as they are at 100 %.
    EXPECT_EQ(faded(0xFF204080u, 100), 0xFF204080u);
    // a = 127, e = 127: (0 x 127 + 255 x 128) div 255 = 128.
    EXPECT_EQ(faded(0xFF000000u, 50), 0xFF808080u);
    // Half transparent at 100 %: e = 128 x 255 div 255 = 128, half way to white.
    EXPECT_EQ(faded(0x80000000u, 100), 0xFF7F7F7Fu);
    // A transparent pixel becomes white.
    EXPECT_EQ(faded(0x00000000u, 100), 0xFFFFFFFFu);
}

TEST(RewardCardPages, TheBackgroundStandsWholeInTheMiddleOfTheStampRows)
{
    // Red above, blue below.
    QImage picture(25, 50, QImage::Format_ARGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 25; ++x)
            picture.setPixel(x, y, y < 25 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    struct TCase
    {
        QRect Area;
        // Where the picture lands: as wide as a narrow area, as high as a low one.
        QRect Expected;
    };
    // The picture is half as wide as high and keeps that shape. In 50 x 250 the width limits it to
    // 50 x 100, with (250 - 100) / 2 = 75 above, so y = 20 + 75 = 95. In 200 x 60 the height
    // limits it to 30 x 60, with 85 on either side.
    const TCase cases[] = {
        { QRect(5, 20, 50, 250), QRect(5, 95, 50, 100) },
        { QRect(0, 10, 200, 60), QRect(85, 10, 30, 60) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Area.height());
        // The bitmap is only as large as the fitted picture, so drawing is given the whole area
        // again to centre it there.
        const std::unique_ptr<TBitmap32> background
            = RewardCardBackground(picture, c.Area.size(), 100);
        ASSERT_TRUE(background);
        EXPECT_EQ(background->Size(), c.Expected.size());
        QImage page(220, 300, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            // The inner block ends the painter before the page's pixels are read.
            QPainter painter(&page);
            DrawRewardCardBackground(painter, *background, c.Area);
        }
        const QRect& e = c.Expected;
        const int x = e.center().x();
        // Limits rather than exact colours, since scaling can blend neighbouring pixels.
        const auto isRed = [&page, x](int y) {
            return qRed(page.pixel(x, y)) > 200 && qBlue(page.pixel(x, y)) < 60;
        };
        const auto isBlue = [&page, x](int y) {
            return qBlue(page.pixel(x, y)) > 200 && qRed(page.pixel(x, y)) < 60;
        };
        // Whole: the top of the picture at its top, the bottom at its bottom, white around.
        EXPECT_EQ(page.pixel(x, e.top() - 1), qRgb(255, 255, 255));
        // Two pixels inside the edge, clear of any blending there. QRect's bottom() and right()
        // still belong to the rectangle, so one further is the first pixel outside.
        EXPECT_TRUE(isRed(e.top() + 2));
        EXPECT_TRUE(isBlue(e.bottom() - 2));
        EXPECT_EQ(page.pixel(x, e.bottom() + 1), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(e.left() - 1, e.center().y()), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(e.right() + 1, e.center().y()), qRgb(255, 255, 255));
    }
    // Without a picture, or with an area of no width, there is no bitmap, so callers must test the
    // pointer before drawing.
    EXPECT_FALSE(RewardCardBackground(QImage(), QSize(50, 100), 100));
    EXPECT_FALSE(RewardCardBackground(picture, QSize(0, 100), 100));
}

TEST(RewardCardPages, BothPagesFrameTheirCards)
{
    TRewardCardSettings settings;
    TPageDocument document;
    const TRewardCartInfo& card = PredefinedRewardCards()[0];
    PrintRewardCardFront(document, card, settings);
    PrintRewardCardBack(document, card, settings);
    ASSERT_EQ(document.PageCount(), 2);
    const TRewardCardMetrics m = RewardCardMetrics(document.PaperSize(), card);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const QImage image = document.PageImage(page, 100);
        // Pixels for each unit of the document, to turn the computed positions into places in the
        // image.
        const double scale = double(image.width()) / document.PaperSize().width();
        // The left and right edges of every card, halfway down, are dark.
        const int y = int((m.Margin + card.RowNums * m.RowHeight / 2) * scale);
        for (int c = 0; c < card.ColNums; ++c) {
            const QPoint origin = m.CardOrigin(c, QPoint());
            for (const int edge : { origin.x(), origin.x() + m.CardWidth }) {
                // The scaled edge can round to a neighbouring pixel, so the darkest of five pixels
                // around it counts.
                int darkest = 255;
                for (int dx = -2; dx <= 2; ++dx)
                    darkest = std::min(darkest, qGray(image.pixel(int(edge * scale) + dx, y)));
                EXPECT_LT(darkest, 100) << "card " << c << " edge " << edge;
            }
        }
    }
}

class RewardCardPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the tests can rely on the
        // tools.
        if (!pdftools::Available())
            GTEST_SKIP() << "poppler-utils are not installed";
    }
    // The numbers printed on each page of the document, in reading order.
    QList<QStringList> NumbersOfPages(const TPageDocument& document)
    {
        const QString file = Dir.filePath(QStringLiteral("cards.pdf"));
        SaveAsPDF(document, file);
        QList<QStringList> pages;
        // The PDF tools count pages from 1, while the returned list starts at 0.
        for (int page = 1; page <= pdftools::PageCount(file); ++page) {
            QStringList numbers;
            for (const pdftools::TWord& word : pdftools::Words(file, page)) {
                bool ok = false;
                (void)word.Text.toInt(&ok);
                // Only words that read wholly as a number are kept, which drops the header text. A
                // header containing a number of its own would spoil the counts.
                if (ok)
                    numbers.append(word.Text);
            }
            pages.append(numbers);
        }
        return pages;
    }
    // Lives as long as one test and removes the PDF with it, so the fixed file name cannot clash
    // between tests.
    QTemporaryDir Dir;
};

TEST_F(RewardCardPdf, FrontAndBackNumberTheStampsOfEveryCard)
{
    TRewardCardSettings settings;
    settings.HeaderText = { QStringLiteral("Stars") };
    TPageDocument document;
    const TRewardCartInfo& card = PredefinedRewardCards()[0];
    PrintRewardCardFront(document, card, settings);
    PrintRewardCardBack(document, card, settings);
    ASSERT_EQ(document.PageCount(), 2);
    const QList<QStringList> pages = NumbersOfPages(document);
    ASSERT_EQ(pages.size(), 2);
    QStringList front;
    QStringList back;
    for (int n = 1; n <= 23; ++n)
        front << QString::number(n);
    for (int n = 24; n <= 50; ++n)
        back << QString::number(n);
    // Three cards each.
    EXPECT_EQ(pages[0].size(), 3 * 23);
    // The totals, 69 and 81, rule out extra numbers; the loops below then show that each number is
    // there once for every card.
    EXPECT_EQ(pages[1].size(), 3 * 27);
    for (const QString& n : front)
        EXPECT_EQ(pages[0].count(n), 3) << n.toStdString();
    for (const QString& n : back)
        EXPECT_EQ(pages[1].count(n), 3) << n.toStdString();
}

TEST_F(RewardCardPdf, SingleSidedLayoutsHaveNoBackAndLandscapeTurnsThePage)
{
    TRewardCardSettings settings;
    TPageDocument document;
    const TRewardCartInfo& card = PredefinedRewardCards()[9];
    PrintRewardCardFront(document, card, settings);
    PrintRewardCardBack(document, card, settings);
    // Printing the back of a single sided layout adds no page, so callers may call both functions
    // for any layout.
    ASSERT_EQ(document.PageCount(), 1);
    EXPECT_EQ(document.PageOrientation(0), poLandscape);
    const QList<QStringList> pages = NumbersOfPages(document);
    ASSERT_EQ(pages.size(), 1);
    // Six cards with 5 stamps each, 30 numbers in all.
    EXPECT_EQ(pages[0].size(), 6 * 5);
}

} // namespace
