#include "source/creator/UDrawObjIcon.h"

#include "source/creator/UDrawObjects3.h"
#include "source/drawing/UExtFonts.h"
#include "source/drawing/URegisterIconFonts.h"

#include "tests/creator/CreatorTestSupport.h"
#include "tests/drawing/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QFontInfo>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class IconObjects : public ::testing::Test
{
protected:
    void SetUp() override { RegisterIconFonts(); }
};

// The rectangle of every pixel with ink (alpha above 64).
QRect InkBounds(const TBitmap32& b)
{
    QRect r;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (AlphaComponent(b.Pixel(x, y)) > 64)
                r |= QRect(x, y, 1, 1);
    return r;
}

TBitmap32 Mirrored(const TBitmap32& b)
{
    TBitmap32 result;
    result.AssignImage(b.Image().mirrored(true, false));
    return result;
}

// The share of pixels whose alpha differs by more than tolerance.
double Difference(const TBitmap32& a, const TBitmap32& b, int tolerance = 64)
{
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (std::abs(AlphaComponent(a.Pixel(x, y)) - AlphaComponent(b.Pixel(x, y))) > tolerance)
                ++differ;
    return double(differ) / (a.Width() * a.Height());
}

} // namespace

TEST_F(IconObjects, ANewIconIsTheBicycleCentredInsideItsPadding)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    EXPECT_EQ(icon.Text(), u"fa-bicycle"_s);
    EXPECT_EQ(icon.Font().Name(), u"FontAwesome Regular"_s);
    EXPECT_EQ(icon.Padding(), 20);
    icon.Position(QRectF(0, 0, 200, 200), 0);
    const TBitmap32 page = PaintedPage(icon, 200, 200);
    const QRect ink = InkBounds(page);
    ASSERT_FALSE(ink.isEmpty()) << "no glyph drawn";
    // Inside the padding, touching it on the wider side, centred.
    EXPECT_GE(ink.left(), 19);
    EXPECT_LE(ink.right(), 181);
    EXPECT_GE(ink.top(), 19);
    EXPECT_LE(ink.bottom(), 181);
    EXPECT_GE(ink.width(), 156);
    EXPECT_NEAR(ink.center().x(), 100, 2);
    EXPECT_NEAR(ink.center().y(), 100, 2);
    // Black wherever it is opaque.
    int opaque = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (AlphaComponent(page.Pixel(x, y)) == 255) {
                ++opaque;
                EXPECT_TRUE(NearColor(page.Pixel(x, y), clBlack32, 2));
            }
    EXPECT_GT(opaque, 1000);
    // At twice the scale the picture is the same, twice as large.
    const TBitmap32 large = PaintedPage(icon, 200, 200, 2);
    const QRect inkLarge = InkBounds(large);
    EXPECT_NEAR(inkLarge.width(), 2 * ink.width(), 4);
    EXPECT_NEAR(inkLarge.left(), 2 * ink.left(), 4);
}

TEST_F(IconObjects, TheStoredIconFontNameIsDrawnWithTheIconFont)
{
    // Loaded with the registry's first lookup.
    ASSERT_NE(ExtFontRegistry().GetUnicodeOfName(u"fa-bicycle"), 0);
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjTextEx>();
    const QFont font(icon.Font().Name());
    EXPECT_EQ(font.family(), u"FontAwesome Regular"_s);
    EXPECT_EQ(QFontInfo(font).family(), u"FontAwesome"_s);
    // A text in the icon object's own font takes the glyph's outlines: the same character
    // laid out as text in that font is the glyph.
    icon.SetText(QString(QChar(ExtFontRegistry().GetUnicodeOfName(u"fa-bicycle"))));
    auto& glyph = c.Add<TDrawObjIcon>();
    EXPECT_EQ(icon.GlyphOutlines(), glyph.GlyphOutlines());
}

TEST_F(IconObjects, AnUnknownGlyphIsDrawnAsText)
{
    TLayerCollection c;
    auto& unknown = c.Add<TDrawObjIcon>();
    unknown.SetText(u"no-such-icon"_s);
    unknown.SetFontName(u"Arial"_s);
    auto& text = c.Add<TDrawObjTextEx>();
    text.SetText(u"no-such-icon"_s);
    text.SetFontName(u"Arial"_s);
    ASSERT_FALSE(unknown.GlyphOutlines().empty());
    EXPECT_EQ(unknown.GlyphOutlines(), text.GlyphOutlines());
    // The glyph of a known name is one character: a few closed outlines, not a word.
    auto& known = c.Add<TDrawObjIcon>();
    EXPECT_LT(known.GlyphOutlines().size(), unknown.GlyphOutlines().size());
    EXPECT_NE(known.GlyphOutlines(), text.GlyphOutlines());
}

TEST_F(IconObjects, TheGlyphIsMirroredWhenTheSecondCornerLiesLeft)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    icon.Position(QRectF(0, 0, 120, 120), 0);
    const TBitmap32 upright = PaintedPage(icon, 120, 120);
    icon.MoveButton(1, FixedPoint(QPointF(-120, 120)));
    icon.MoveButton(0, FixedPoint(QPointF(0, 0)));
    EXPECT_LT(icon.Location().left(), -119);
    // The box now lies left of the origin; drawn at its own place it is the mirror image.
    TBitmap32 page(120, 120, clTransparent32);
    icon.DrawTo(page, QPointF(-120, 0), 1);
    EXPECT_GT(Difference(upright, Mirrored(upright)), 0.02) << "the bicycle is not symmetric";
    EXPECT_LT(Difference(page, Mirrored(upright)), 0.01);
}

TEST_F(IconObjects, StretchFillsTheBoxInsideItsPadding)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    icon.Position(QRectF(0, 0, 200, 50), 0);
    const QRect kept = InkBounds(PaintedPage(icon, 200, 50));
    EXPECT_LE(kept.height(), 11);
    EXPECT_LT(kept.width(), 40) << "without stretch the glyph keeps its proportions";
    icon.SetStretch(true);
    const QRect stretched = InkBounds(PaintedPage(icon, 200, 50));
    EXPECT_NEAR(stretched.width(), 160, 2);
    EXPECT_NEAR(stretched.height(), 10, 2);
    EXPECT_NEAR(stretched.center().x(), 100, 2);
}

TEST_F(IconObjects, TheAngleTurnsOnlyTheGlyph)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    icon.Position(QRectF(0, 0, 100, 100), 0);
    const TArrayOfFloatPoint corners = icon.ControlBtnsAsFloat();
    const TBitmap32 upright = PaintedPage(icon, 100, 100);
    icon.SetAngle(200);
    EXPECT_EQ(icon.Angle(), -160);
    EXPECT_EQ(icon.ControlBtnsAsFloat(), corners);
    EXPECT_NE(icon.GetOutline(), icon.GetUnrotatedOutline());
    EXPECT_GT(Difference(upright, PaintedPage(icon, 100, 100)), 0.01);
    icon.Position(QRectF(0, 0, 100, 100), 270);
    EXPECT_EQ(icon.Angle(), -90);
}

TEST_F(IconObjects, PaintingChangesNoStoredValue)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    const QByteArray before = StoreOf(icon);
    EXPECT_FALSE(QString::fromUtf8(before).contains(u"FillColors"_s));
    icon.RePaint();
    EXPECT_FALSE(AllTransparent(icon.Bitmap())) << "drawn black without fill colours";
    (void)PaintedPage(icon, 80, 80, 3);
    EXPECT_EQ(StoreOf(icon), before);
    // A gradient of one colour is painted as that colour twice, and stays one colour.
    icon.SetFillColor(Color32FromRaw(0xFF0000FFu));
    icon.SetFillStyle(TFillStyle::fsGradiant);
    const QByteArray gradient = StoreOf(icon);
    icon.RePaint();
    EXPECT_EQ(StoreOf(icon), gradient);
    EXPECT_EQ(icon.FillColors().size(), 1u);
}

TEST_F(IconObjects, TitleAndCopyrightFollowThePage)
{
    TLayerCollection c;
    auto& title = c.Add<TDrawObjTextTitle>();
    auto& copyright = c.Add<TDrawObjTextCopyright>();
    EXPECT_EQ(title.Text(), QString());
    EXPECT_EQ(copyright.Text(), PrintedByText());
    EXPECT_EQ(copyright.IconType(), TDrawObjIconType::itCopyright);
    const QRectF box(0, 0, 300, 100);
    title.Position(box, 0);
    EXPECT_TRUE(AllTransparent(PaintedPage(title, 300, 100)));
    auto& meta = c.Add<TDrawObjectMetaData>();
    meta.SetDisplayName(u"Zoo"_s);
    meta.SetCustomCopyright(u"(c) Teacher"_s);
    EXPECT_EQ(title.Text(), u"Zoo"_s);
    EXPECT_TRUE(copyright.Text().startsWith(u"(c) Teacher"_s));
    EXPECT_TRUE(copyright.Text().endsWith(PrintedByText()));
    // The laid-out title follows the new text without being told.
    EXPECT_FALSE(AllTransparent(PaintedPage(title, 300, 100)));
    auto& other = c.Add<TDrawObjTextEx>();
    other.SetText(u"Zoo"_s);
    EXPECT_EQ(title.GlyphOutlines(), other.GlyphOutlines());
}

// A credit made from a printed sheet keeps the lines the sheet printed it in, whatever its
// box's shape, and they come back from the store as written; once its words change (the page
// credits other libraries, the user changes the custom line) it breaks for its box again.
TEST_F(IconObjects, ACreditKeepsItsPrintedLinesWhileTheyHoldItsWords)
{
    RegisterTestClasses();
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    meta.SetCustomCopyright(u"Photos by the parents of class 3B"_s);
    auto& credit = c.Add<TDrawObjTextCopyright>();
    const QStringList words = credit.GetText().simplified().split(u' ');
    ASSERT_GE(words.size(), 8);
    // The sheet's lines: three, where a box this wide shows the credit in one.
    const QStringList printed
        = { words.mid(0, 3).join(u' '), words.mid(3, 4).join(u' '), words.mid(7).join(u' ') };
    credit.Position(QRectF(0, 0, 4000, 60), 0);
    ASSERT_EQ(credit.Lines().size(), 1);
    // Blanks and carriage returns as a crafted page may hold them.
    credit.SetPrintedLines(u"  "_s + printed[0] + u"\r\n"_s + printed[1] + u"\n"_s + printed[2]);
    EXPECT_EQ(credit.Lines(), printed);
    // Flush right as printed: the lines end where the longest does, and start apart.
    credit.SetPrintedAlignment(taRightJustify);
    {
        // Each outline to the third of the block its middle lies in.
        const QRectF block = GetPolyPointsBoundsFloatRect(credit.GlyphOutlines());
        std::vector<QRectF> lines(3);
        for (const auto& polygon : credit.GlyphOutlines()) {
            const QRectF box = GetPointsBoundsFloatRect(polygon);
            const auto third = std::size_t(
                std::clamp(int((box.center().y() - block.top()) / block.height() * 3), 0, 2));
            lines[third] = lines[third].isNull() ? box : lines[third].united(box);
        }
        ASSERT_EQ(lines.size(), 3u);
        const double em = lines[0].height();
        EXPECT_NEAR(lines[0].right(), lines[1].right(), 0.2 * em);
        EXPECT_NEAR(lines[1].right(), lines[2].right(), 0.2 * em);
        EXPECT_GT(std::abs(lines[0].left() - lines[1].left()), 0.5 * em);
    }
    const QString kept = credit.PrintedLines();
    QByteArray store = StoreOf(c);
    for (int round = 0; round < 3; ++round) {
        TLayerCollection read;
        LoadDrawObjectsFromStream(read, store, {}, nullptr);
        ASSERT_EQ(read.Count(), 2);
        const auto& back = dynamic_cast<TDrawObjTextCopyright&>(read.Items(1));
        EXPECT_EQ(back.PrintedLines(), kept);
        EXPECT_EQ(back.PrintedAlignment(), int(taRightJustify));
        EXPECT_EQ(back.Lines(), printed);
        const QByteArray again = StoreOf(read);
        EXPECT_EQ(again, store);
        store = again;
    }
    // Other words: the box's shape decides again.
    meta.SetCustomCopyright(u"Photos by the teachers of class 3B"_s);
    EXPECT_EQ(credit.Lines().size(), 1);
    EXPECT_TRUE(credit.Lines().front().startsWith(u"Photos by the teachers"_s));
    // Lines that are not the credit's words are never drawn.
    credit.SetPrintedLines(u"something\nelse"_s);
    EXPECT_EQ(credit.Lines().size(), 1);
}

// A credit the print put in several places is one credit object a block, each keeping its own
// lines (which come back from the store with the credit they were printed from and the print's
// notice), whatever the other blocks hold: deleting or changing one block leaves the others as
// they are, lines the print shortened stay short, and blanks of every kind part words as the
// print parts them. Once the credit says something else, the first block shows the whole of it
// broken for its box and the others nothing; lines that are not the credit's are never drawn.
TEST_F(IconObjects, EachCreditBlockKeepsItsOwnPrintedLinesWhateverTheOtherBlocksHold)
{
    RegisterTestClasses();
    // Blanks a typed or pasted credit holds: no-break, narrow no-break, a lone carriage return.
    for (const QString& blank : { u" "_s, u"\u00A0"_s, u"\u202F"_s, u"\r"_s }) {
        SCOPED_TRACE(int(blank.front().unicode()));
        TLayerCollection c;
        auto& meta = c.Add<TDrawObjectMetaData>();
        meta.SetCustomCopyright(
            u"Photos by the parents of class 3B"_s + blank + u"of the Sunflower School"_s);
        auto& first = c.Add<TDrawObjTextCopyright>();
        auto& second = c.Add<TDrawObjTextCopyright>();
        // The words as the print parts them (all of these blanks part words).
        const QStringList words = first.GetText().simplified().split(u' ');
        ASSERT_GE(words.size(), 12);
        const QStringList firstLines = { words.mid(0, 4).join(u' '), words.mid(4, 4).join(u' ') };
        const QStringList secondLines = { words.mid(8).join(u' ') };
        first.Position(QRectF(0, 0, 4000, 60), 0);
        second.Position(QRectF(0, 100, 4000, 60), 90);
        for (auto* block : { &first, &second }) {
            block->SetPrintedFrom(first.GetText());
            block->SetPrintedNotice(u"The credit does not fit whole."_s);
        }
        first.SetPrintedLines(firstLines.join(u'\n'));
        second.SetPrintedLines(secondLines.join(u'\n'));
        second.SetPrintedWordsBefore(8);
        EXPECT_EQ(first.Lines(), firstLines);
        EXPECT_EQ(second.Lines(), secondLines);
        QByteArray store = StoreOf(c);
        for (int round = 0; round < 2; ++round) {
            TLayerCollection read;
            LoadDrawObjectsFromStream(read, store, {}, nullptr);
            ASSERT_EQ(read.Count(), 3);
            const auto& one = dynamic_cast<TDrawObjTextCopyright&>(read.Items(1));
            const auto& two = dynamic_cast<TDrawObjTextCopyright&>(read.Items(2));
            EXPECT_EQ(two.PrintedWordsBefore(), 8);
            EXPECT_EQ(two.PrintedCredit(), second.PrintedCredit());
            EXPECT_EQ(two.PrintedNotice(), u"The credit does not fit whole."_s);
            EXPECT_EQ(one.Lines(), firstLines);
            EXPECT_EQ(two.Lines(), secondLines);
            const QByteArray again = StoreOf(read);
            EXPECT_EQ(again, store);
            store = again;
            // The first block deleted after reading: the second keeps its lines.
            read.Delete(1);
            EXPECT_EQ(two.Lines(), secondLines);
        }
        // The first block deleted: the second shows its words still.
        {
            TLayerCollection read;
            LoadDrawObjectsFromStream(read, store, {}, nullptr);
            read.Delete(1);
            const auto& two = dynamic_cast<TDrawObjTextCopyright&>(read.Items(1));
            EXPECT_EQ(two.Lines(), secondLines);
            EXPECT_FALSE(two.GlyphOutlines().empty());
        }
        // The second block's lines replaced by words that are not the credit's: it draws
        // nothing, the first keeps its own lines.
        second.SetPrintedLines(u"something else"_s);
        EXPECT_TRUE(second.GlyphOutlines().empty());
        EXPECT_EQ(first.Lines(), firstLines);
        second.SetPrintedLines(secondLines.join(u'\n'));
        // A print that left words out between the blocks' words (the user's, before the
        // licences): each block shows what was printed.
        second.SetPrintedLines(words.mid(10).join(u' '));
        EXPECT_EQ(second.Lines(), QStringList { words.mid(10).join(u' ') });
        EXPECT_EQ(first.Lines(), firstLines);
        second.SetPrintedLines(secondLines.join(u'\n'));
        // Other words: the credit names another library. The first block breaks the new
        // credit for its box, the second shows nothing: no word twice.
        meta.SetCustomCopyright(u"Photos by the teachers of class 3B of the Sunflower School"_s);
        EXPECT_EQ(first.Lines().join(u' ').simplified(), first.GetText().simplified());
        EXPECT_TRUE(second.GlyphOutlines().empty());
    }
}

// However long a page's credit grows (a custom line and the credits of several libraries), in
// a box as wide as the line it stays one line; in a narrower box it breaks between words into
// the lines that show it largest, never inside a word or an address.
TEST_F(IconObjects, ACreditLineBreaksOnlyBetweenWordsAndOnlyWhenItsBoxIsNarrower)
{
    TLayerCollection c;
    auto& meta = c.Add<TDrawObjectMetaData>();
    auto& credit = c.Add<TDrawObjTextCopyright>();
    auto& shortLine = c.Add<TDrawObjTextCopyright>();
    const QRectF wide(0, 0, 100000, 60);
    shortLine.Position(wide, 0);
    const QRectF oneLine = GetPolyPointsBoundsFloatRect(shortLine.GlyphOutlines());
    for (const int length : { 1, 2, 4 }) {
        SCOPED_TRACE(length);
        meta.SetCustomCopyright(
            QString(u"Made by the teachers of the Oak Lane primary school "_s).repeated(length)
            + u"(https://oaklane.example.org/class-3b)"_s);
        credit.Position(wide, 0);
        const QRectF laidOut = GetPolyPointsBoundsFloatRect(credit.GlyphOutlines());
        EXPECT_LT(laidOut.height(), 1.3 * oneLine.height());
        EXPECT_GT(laidOut.width(), oneLine.width());
        EXPECT_EQ(credit.Lines().size(), 1);

        credit.Position(QRectF(0, 0, 300, 300), 0);
        const QStringList lines = credit.Lines();
        EXPECT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(u' '), credit.GetText().simplified());
        for (const QString& address :
            { u"(https://oaklane.example.org/class-3b)"_s, u"(https://www.ordanix.org)"_s })
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
                return line.contains(address);
            })) << lines.join(u'|').toStdString();
        // Broken, the lines are drawn one under another.
        const QRectF broken = GetPolyPointsBoundsFloatRect(credit.GlyphOutlines());
        EXPECT_GT(broken.height(), 1.5 * oneLine.height());
    }
}

TEST_F(IconObjects, TextBoxesShowOnlyTheirText)
{
    TLayerCollection c;
    auto& box = c.Add<TDrawObjText>();
    EXPECT_TRUE(box.FillColors().empty());
    EXPECT_EQ(box.BorderWidth(), 0);
    box.Position(QRectF(0, 0, 100, 40), 0);
    EXPECT_TRUE(AllTransparent(PaintedPage(box, 100, 40)));
    box.SetText(u"Hi"_s);
    EXPECT_FALSE(AllTransparent(PaintedPage(box, 100, 40)));
}

TEST_F(IconObjects, PaddingIsBounded)
{
    TLayerCollection c;
    auto& icon = c.Add<TDrawObjIcon>();
    for (const auto& [set, got] : { std::pair { 5000, MaxIconPadding },
             std::pair { -5000, -MaxIconPadding }, std::pair { 7, 7 } }) {
        icon.SetPadding(set);
        EXPECT_EQ(icon.Padding(), got);
    }
    // A padding larger than half the box leaves nothing to draw.
    icon.SetPadding(60);
    icon.Position(QRectF(0, 0, 100, 100), 0);
    EXPECT_TRUE(AllTransparent(PaintedPage(icon, 100, 100)));
}

// A turned glyph lies wholly inside the object's picture: the layer's location holds
// everything the object draws, so nothing is clipped in the creator or in print.
TEST_F(IconObjects, ATurnedObjectsPictureHoldsItsWholeOutline)
{
    struct TCase
    {
        const char* Name;
        int Angle;
        std::function<TDrawObjLayerBase&(TLayerCollection&)> Make;
    };
    const TCase cases[] = {
        { "bell icon", 30,
            [](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& icon = c.Add<TDrawObjIcon>();
                icon.SetText(QString(QChar(ExtFontRegistry().GetUnicodeOfName(u"fa-bell"_s))));
                icon.SetStretch(true);
                icon.Position(QRectF(150, 150, 200, 80), 0);
                return icon;
            } },
        { "bicycle icon", 15,
            [](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& icon = c.Add<TDrawObjIcon>();
                icon.SetPadding(0);
                icon.Position(QRectF(150, 150, 160, 100), 0);
                return icon;
            } },
        { "free text", 15,
            [](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& text = c.Add<TDrawObjTextEx>();
                text.SetText(u"Turned text"_s);
                text.SetPadding(0);
                text.Position(QRectF(150, 150, 300, 60), 0);
                return text;
            } },
        { "text shape", 15,
            [](TLayerCollection& c) -> TDrawObjLayerBase& {
                auto& text = c.Add<TDrawObjText>();
                text.Font().SetHeight(-24);
                text.SetText(u"Turned text"_s);
                text.Position(QRectF(150, 150, 300, 60), 0);
                return text;
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLayerCollection layers;
        TDrawObjLayerBase& object = c.Make(layers);
        if (auto* icon = dynamic_cast<TDrawObjIcon*>(&object))
            icon->SetAngle(c.Angle);
        if (auto* shape = dynamic_cast<TDrawObjTextBase*>(&object))
            shape->SetAngle(c.Angle);
        object.RePaint();
        const QRect ink = InkBounds(PaintedPage(object, 700, 700));
        ASSERT_FALSE(ink.isEmpty());
        const QRectF picture = object.Location().adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(picture.contains(QRectF(ink)))
            << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
            << " picture " << picture.x() << "," << picture.y() << " " << picture.width() << "x"
            << picture.height();
    }
}
