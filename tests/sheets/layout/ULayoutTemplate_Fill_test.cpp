// The built-in fixed templates: identity, the formulas of each slot as the tables give them,
// and the worked places of the circle, Go Talk 4+ and the symbols-and-text sheet.

#include "source/sheets/layout/ULayoutTemplate_Fill.h"

#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplates.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds a freshly filled list for each test. The evaluator is created before the list, because the
// rectangles and formula checks in these tests need it.
class FillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFormulaEvaluator();
        List.Fill();
    }
    // The guid must belong to a built-in template, as the result of Find is dereferenced without a
    // check.
    TLayoutTemplate& T(const char* guid) { return *List.Find(QString::fromLatin1(guid)); }
    TLayoutTemplates List;
};

TEST_F(FillTest, SeventeenTemplatesInTheirOrder)
{
    // The position in this array is the expected index in the list, so a template that is added or
    // moved in Fill needs the same change here.
    const char* order[] = { "68CB6095-E4C7-449C-88BA-51BF1B02FE05",
        "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", "44D93861-A695-44F4-B08C-7C1D0D6B64C6",
        "84DC58F7-7BA0-44A3-9501-C07EE5BA6B3A", "32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D",
        "7288DA51-128A-4084-919E-D8FD9B97CCBC", "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2",
        "0F216BC5-23DD-4152-9E01-55CCD5946E7F", "5C42D085-4FD1-47AA-8BFC-7C629C55D6CD",
        "B87C4E5C-4FC8-4274-AB7B-62D7B3C3508F", "3F4D9AFB-449B-47F0-BF47-2969A71C6BE3",
        "9CF11D2E-5C7E-4F73-A458-BD4E65B17412", "8D0EE527-9F72-416F-B065-A7ED7CD75987",
        "963913AE-C20F-4F6A-A5F6-0733A25EC0BD", "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E",
        "A2B9FF98-4A13-401A-BE69-FED9017B4417", "79D29957-5373-444B-8A39-E578911305B0" };
    // Stops the test when the count is wrong, since the loops below index all 17 entries.
    ASSERT_EQ(List.TemplateCount(), 17);
    for (int i = 0; i < 17; ++i) {
        const TLayoutTemplate& t = List.GetTemplate(i);
        EXPECT_EQ(t.Guid(), QString::fromLatin1(order[i]));
        EXPECT_TRUE(t.Internalcheck());
        // Index 0 is the circle, the single entry here that reports Original() as false.
        EXPECT_EQ(t.Original(), i != 0); // only the circle is not built in for good
        EXPECT_EQ(t.USERID(), RootGuoid);
        EXPECT_NO_THROW(t.CheckFormulas()) << t.DisplayName().toStdString();
    }
    // A second list must come out byte for byte the same. Anything made anew on each fill, such as
    // a random guid, would break this.
    TLayoutTemplates again;
    again.Fill();
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(again.GetTemplate(i).SaveToBytes(), List.GetTemplate(i).SaveToBytes());
}

TEST_F(FillTest, PageSettingsOfTableA)
{
    struct TCase
    {
        const char* Guid;
        TLTUnits Units;
        TPrinterOrientation Orientation;
        int Columns, Rows;
        double MargeX, MargeY;
        bool NamesInSpace, IgnoreBorder;
    };
    // Each row gives guid, units, orientation, columns, rows, both margins and the two flags.
    // Margins are in the template's own units, which is why the inch template has 0.3 where the
    // millimetre ones have 7 to 40.
    const TCase cases[] = {
        { "5C42D085-4FD1-47AA-8BFC-7C629C55D6CD", tuMM, poPortrait, 4, 4, 10, 10, true, true },
        { "8D0EE527-9F72-416F-B065-A7ED7CD75987", tuMM, poLandscape, 4, 2, 10, 10, false, true },
        { "9CF11D2E-5C7E-4F73-A458-BD4E65B17412", tuMM, poLandscape, 4, 2, 40, 30, true, true },
        { "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", tuMM, poLandscape, 5, 2, 12, 10, false, true },
        { "79D29957-5373-444B-8A39-E578911305B0", tuMM, poPortrait, 7, 11, 15, 14, true, false },
        { "D36C0AD9-2540-42D7-8F06-5642F6E7EFE2", tuMM, poLandscape, 6, 4, 10, 10, false, false },
        { "0F216BC5-23DD-4152-9E01-55CCD5946E7F", tuInch, poLandscape, 4, 3, 0.3, 0.3, true, true },
        { "F22BBE9D-FEBC-4D9F-9214-16610F0FCE0E", tuMM, poPortrait, 7, 11, 12, 7, true, false },
        { "A2B9FF98-4A13-401A-BE69-FED9017B4417", tuMM, poPortrait, 3, 5, 10, 10, true, false },
    };
    for (const TCase& c : cases) {
        const TLayoutTemplate& t = T(c.Guid);
        // The guid is added to each message because the loop would otherwise not tell which
        // template failed.
        EXPECT_EQ(t.Units(), c.Units) << c.Guid;
        EXPECT_EQ(t.Orientation(), c.Orientation) << c.Guid;
        EXPECT_EQ(t.Columns(), c.Columns) << c.Guid;
        EXPECT_EQ(t.Rows(), c.Rows) << c.Guid;
        EXPECT_EQ(t.MargeX(), c.MargeX) << c.Guid;
        EXPECT_EQ(t.MargeY(), c.MargeY) << c.Guid;
        EXPECT_EQ(t.SemioNamesInSymbolSpace(), c.NamesInSpace) << c.Guid;
        EXPECT_EQ(t.IgnoreBorder(), c.IgnoreBorder) << c.Guid;
    }
    EXPECT_EQ(T("5C42D085-4FD1-47AA-8BFC-7C629C55D6CD").DisplayName(),
        u"Chatbox (4x4) 24mm x 24mm - (120x120)"_s);
}

TEST_F(FillTest, NameFormulasOfTableB)
{
    struct TCase
    {
        const char* Guid;
        int Slot;
        const char16_t* SymbolTop;
        const char16_t* NameTop;
        const char16_t* NameHeight;
    };
    // The formulas are compared as text, so blanks and digits such as 21.00 matter as well as the
    // value. Most name places wrap the symbol's top in brackets and add a distance. A negative
    // distance puts the name above: with RowCur 0 the symbol starts at 7, and the name runs from 3
    // to 6.
    const TCase cases[] = {
        { "5C42D085-4FD1-47AA-8BFC-7C629C55D6CD", 0, u"3+RowCur*30", u"(3+RowCur*30) + 21.00",
            u"2.5" },
        { "8D0EE527-9F72-416F-B065-A7ED7CD75987", 0, u"1+RowCur*28.5+6", u"(1+RowCur*28.5+6) -4.00",
            u"3" },
        { "097E5F49-DA85-4B82-B5B5-2D0C0CA4E567", 0, u"1+RowCur*(83 + 20)",
            u"(1+RowCur*(83 + 20)) + 66.00", u"7" },
        { "44D93861-A695-44F4-B08C-7C1D0D6B64C6", 0, u"6", u"(6) + 20.00", u"5" },
        { "44D93861-A695-44F4-B08C-7C1D0D6B64C6", 3, u"41+(RowCur -1)*76",
            u"(41+(RowCur -1)*76) + 61.00", u"7" },
        { "32400E1B-09D5-4A7F-9D1D-8D7DC6DBB38D", 7, u"36+(RowCur-1)*39",
            u"(36+(RowCur-1)*39) + 26.50", u"5" },
        { "68CB6095-E4C7-449C-88BA-51BF1B02FE05", 4, u"188/2-12.5+70*sin(Angle)",
            u"(188/2-12.5+70*sin(Angle)) + 19.00", u"7" },
        { "0F216BC5-23DD-4152-9E01-55CCD5946E7F", 1, u"0.4+RowCur*2.4", u"(0.4+RowCur*2.4) + 2.01",
            u"0.17" },
        { "79D29957-5373-444B-8A39-E578911305B0", 0, u"1.00 + RowCur * 25.00",
            u"0.00 + RowCur * 25.00 + 18.00 + 0.40", u"3" },
        { "963913AE-C20F-4F6A-A5F6-0733A25EC0BD", 0, u"2.20 + RowCur * 21.20",
            u"2.20 + RowCur * 21.20 + 16.00", u"2" },
    };
    for (const TCase& c : cases) {
        const TLayoutTemplate& t = T(c.Guid);
        EXPECT_EQ(t.GetSymbolRect(c.Slot).FTop, QString::fromUtf16(c.SymbolTop)) << c.Guid;
        EXPECT_EQ(t.GetSymbolTextRect(c.Slot).FTop, QString::fromUtf16(c.NameTop)) << c.Guid;
        EXPECT_EQ(t.GetSymbolTextRect(c.Slot).FHeight, QString::fromUtf16(c.NameHeight)) << c.Guid;
    }
    const TLayoutTemplate& stickers = T("79D29957-5373-444B-8A39-E578911305B0");
    // The sticker sheet's name place has its own left formula, with a column pitch of 27 to go
    // with the row pitch of 25 in the table above.
    EXPECT_EQ(stickers.GetSymbolTextRect(0).FLeft, u"0.50 + ColCur * 27.00"_s);
    EXPECT_EQ(stickers.FrameCount(), 0);
    EXPECT_EQ(T("097E5F49-DA85-4B82-B5B5-2D0C0CA4E567").FrameCount(), 10);
    // In five columns slot 6 is row 1, column 1, so this checks the horizontal step of the frames.
    EXPECT_EQ(T("097E5F49-DA85-4B82-B5B5-2D0C0CA4E567").GetFrameRectF(6).Left, 58);
}

TEST_F(FillTest, WorkedPlaces)
{
    const TLayoutTemplate& circle = T("68CB6095-E4C7-449C-88BA-51BF1B02FE05");
    // The centre value is 188 / 2 - 12.5 = 81.5 and the radius 70. Slot 0 is at the top (81.5 - 70
    // = 11.5), slot 3 at the right (81.5 + 70 = 151.5) and slot 6 at the bottom, so three slots
    // make a quarter turn. Sine and cosine are not exact at these angles, hence the tolerance.
    EXPECT_NEAR(circle.GetSymbolRectF(0).Left, 81.5, 1e-9);
    EXPECT_NEAR(circle.GetSymbolRectF(0).Top, 11.5, 1e-9);
    EXPECT_NEAR(circle.GetSymbolRectF(3).Left, 151.5, 1e-9);
    EXPECT_NEAR(circle.GetSymbolRectF(6).Left, 81.5, 1e-9);
    EXPECT_NEAR(circle.GetSymbolRectF(6).Top, 151.5, 1e-9);

    const TLayoutTemplate& goTalk4 = T("44D93861-A695-44F4-B08C-7C1D0D6B64C6");
    // Two slots per row: the first row has a fixed top of 6 and low places of 24, while the later
    // rows follow 41+(RowCur -1)*76, giving 41 and 117. One formula for all rows would not produce
    // these places.
    const double tops[] = { 6, 6, 41, 41, 117, 117 };
    const double heights[] = { 24, 24, 67, 67, 67, 67 };
    for (int i = 0; i < 6; ++i) {
        const TLTFloatRect r = goTalk4.GetSymbolRectF(i);
        EXPECT_EQ(r.Top, tops[i]) << i;
        EXPECT_EQ(r.Bottom - r.Top, heights[i]) << i;
    }

    const TLayoutTemplate& mixed = T("A2B9FF98-4A13-401A-BE69-FED9017B4417");
    // Slot 2 is the third column of the first row. It is 92 wide and runs from 96 to 188, within
    // the 192.5 of the frame checked below.
    const TLTFloatRect slot2 = mixed.GetSymbolRectF(2);
    EXPECT_EQ(slot2.Left, 96);
    EXPECT_EQ(slot2.Right - slot2.Left, 92);
    EXPECT_EQ(mixed.GetSymbolTextRectF(2).Right - mixed.GetSymbolTextRectF(2).Left, 92);
    const TLTFloatRect frame = mixed.GetFrameRectF(0);
    EXPECT_NEAR(frame.Right - frame.Left, 192.5, 1e-9);
    EXPECT_NEAR(frame.Bottom - frame.Top, 274, 1e-9);
    // Title and footer formulas use the grid's counts.
    EXPECT_NEAR(mixed.TitleText().GetLeft(), 95, 1e-9);
    // The footer is turned by 90 degrees, so its top of 137, half of the frame's 274, places it
    // midway along the height of the page.
    EXPECT_NEAR(mixed.CopyrightText().GetTop(), 137, 1e-9);
    EXPECT_EQ(mixed.CopyrightText().FAngle, 90);
}

TEST_F(FillTest, OnlyTheCircleGoesToTemplateFiles)
{
    // Saving the list as a whole leaves built-in templates out, so a template file does not carry
    // copies of what Fill creates anyway. The guids stand as plain text in the bytes, which makes
    // a simple search enough.
    const QByteArray file = List.SaveToBytes();
    EXPECT_TRUE(file.contains("68CB6095-E4C7-449C-88BA-51BF1B02FE05"));
    EXPECT_FALSE(file.contains("5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"));
}

} // namespace
