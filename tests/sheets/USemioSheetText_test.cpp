#include "source/sheets/USemioSheet.h"

#include "source/sheets/UExtraInfoEx.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsStrings.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sheettest::TextOf;

class SemioSheetTextTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }

    // The properties of a new sheet, then the given lines.
    static QStringList WithLines(const QStringList& extra)
    {
        TSemioSheet blank;
        QStringList lines = TextOf(blank);
        lines += extra;
        return lines;
    }
};

TEST_F(SemioSheetTextTest, EveryKindAndPropertyRoundTripsToTheSameText)
{
    TSemioSheet sheet;
    sheettest::FillEverything(sheet);
    const QStringList first = TextOf(sheet);
    EXPECT_EQ(first.size(), 56 + 4 * 12);

    TSemioSheet back;
    back.LoadFromStrings(first);
    const QStringList second = TextOf(back);
    EXPECT_EQ(first, second);
    EXPECT_FALSE(back.Changed() && back.Version() != -1);

    EXPECT_EQ(back.Title(), u"Dagritme שלום 你好");
    EXPECT_EQ(back.ColumnCount(), 7);
    EXPECT_EQ(back.RowCount(), 9);
    EXPECT_EQ(back.SemioPrintLayout(), plStretch);
    EXPECT_EQ(back.PrintSemioNames(), pnInBorderBottom);
    EXPECT_EQ(back.LayoutTemplateFillOrder(), iaFillRightBottom);
    EXPECT_EQ(back.BorderColor32(), Color32FromRaw(0xFF123456));
    EXPECT_EQ(back.PageColor32(), Color32FromRaw(0x80FFEEDD));
    EXPECT_EQ(back.BorderStyle(), psDashDot);
    EXPECT_FALSE(back.BorderOnOff());
    EXPECT_EQ(back.GetOrientation(), poLandscape);
    EXPECT_EQ(back.OXWDescription(), u"Een beschrijving\nmet regels / 描述");
    EXPECT_EQ(back.SaveInks(), (TSaveInks { siBlackWhiteNegative, siGreyscale }));
    EXPECT_EQ(back.SemioClockColors().AsString(), u"1;11;12;13;14;15;16;17;18;19");
    EXPECT_EQ(back.SemioTimeTimerColors().AsString(), u"4;21;22;23;24;25;26;27;28");
    EXPECT_EQ(back.PrintTitleFont().Size, 20);
    EXPECT_EQ(back.PrintTitleFont().Style, 3);
}

// A sheet never named is written with an empty title and reads back with it.
TEST_F(SemioSheetTextTest, EmptyTitleReadsBackEmpty)
{
    TSemioSheet blank;
    ASSERT_TRUE(blank.Title().isEmpty());
    const QStringList lines = TextOf(blank);
    ASSERT_TRUE(lines.contains(u"Title="_s));
    TSemioSheet read;
    read.SetTitle(u"Old"_s);
    read.LoadFromStrings(lines);
    EXPECT_EQ(read.Title(), QString());
    EXPECT_EQ(TextOf(read), lines);
    // A blank title is still a title of one space, as when it is typed.
    read.SetTitle(u"  "_s);
    EXPECT_EQ(read.Title(), u" "_s);
}

TEST_F(SemioSheetTextTest, HebrewAndChineseItemTextsSurvive)
{
    TSemioSheet sheet;
    sheettest::FillEverything(sheet);
    TSemioSheet back;
    back.LoadFromBytes(sheet.SaveToBytes());

    auto text = back.GetSemioSheetItem(3);
    EXPECT_EQ(text->nr, SEMIONR_TEXT);
    EXPECT_EQ(text->Name, u"טקסט");
    EXPECT_EQ(
        TSemioSheetItem::SemioTextGetText(text->GetExtraInfo()), u"{\\rtf1 שלום עולם 你好世界}");
    TColor32 color {};
    EXPECT_EQ(TSemioSheetItem::SemioTextGetQRCodeSemioInfo(
                  back.GetSemioSheetItem(10)->GetExtraInfo(), color),
        u"https://example.org/?q=中文");
    TRect r;
    TGuoidString id;
    QString hash;
    bool keep = false;
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhoto(
                  back.GetSemioSheetItem(6)->GetExtraInfo(), r, id, hash, keep),
        u"/home/user/Pictures/תמונה 照片.jpg");
    EXPECT_EQ(
        CreateExtraInfoEx(back.GetSemioSheetItem(0)->ExtraInfoEx())->GetSemioAction_SpeechText(),
        u"ईश्वर 神");
    EXPECT_EQ(back.Tags(), u"school;כיתה");
}

TEST_F(SemioSheetTextTest, ByteFormIsUtf16LeWithBomAndCrLf)
{
    TSemioSheet sheet;
    sheettest::FillEverything(sheet);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    sheet.SaveToStream(buffer);
    const QByteArray bytes = buffer.data();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
    EXPECT_EQ(quint8(bytes[1]), 0xFE);
    EXPECT_EQ(bytes.right(4), QByteArray("\r\0\n\0", 4));
    EXPECT_EQ(bytes.mid(2, 12), QByteArray("T\0i\0t\0l\0e\0=\0", 12));

    buffer.seek(0);
    TSemioSheet back;
    back.LoadFromStream(buffer);
    EXPECT_EQ(back.SaveToBytes(), bytes);

    // Old single-byte text without a byte-order mark reads as Windows-1252.
    TSemioSheet old;
    old.LoadFromBytes(QByteArray("Title=Caf\xE9\r\nColumnCount=4\r\n"));
    EXPECT_EQ(old.Title(), u"Café");
    EXPECT_EQ(old.ColumnCount(), 4);
}

// The byte form is written straight from the sheet, without its list of lines: byte for byte
// the lines, each ended by CRLF, as UTF-16LE after a byte-order mark.
TEST_F(SemioSheetTextTest, ByteFormIsItsTextLinesEncoded)
{
    TSemioSheet sheet;
    sheettest::FillEverything(sheet);
    const QString extraInfos[] = { u"1"_s, u"12"_s, u"123"_s, u"caf\u00e9 \u05e9 \u4f60"_s,
        u"emoji \U0001F600"_s, u"x"_s + QChar(0xDC00) + u"y"_s };
    int nr = 7000;
    for (const QString& extraInfo : extraInfos)
        sheet.AddSemio(nr++, u"name "_s + extraInfo, extraInfo, u"ex"_s, true, false);
    sheet.AddSemio(nr++, u"two\r\nlines"_s, QString(), QString(), true, false);
    const QStringList lines = TextOf(sheet);
    EXPECT_EQ(sheet.SaveToBytes(), EncodeTextLines(lines, TTextEncoding::Utf16LeBom));
    QString text;
    sheet.SaveToText(text);
    EXPECT_EQ(text, JoinTextLines(lines));
}

TEST_F(SemioSheetTextTest, LegacyKeysAndValueForms)
{
    TSemioSheet a;
    a.LoadFromStrings(
        WithLines({}) << u"PrintSemioNames=-1"_s << u"PrintTitle="_s << u"BorderColor=255"_s);
    EXPECT_EQ(a.PrintSemioNames(), pnBelowSymbol);
    EXPECT_TRUE(a.PrintTitle());
    // The new sheet's text has BorderColor32 before; the later legacy line wins here.
    EXPECT_EQ(a.BorderColor32(), Color32FromRaw(0xFFFF0000));

    TSemioSheet b;
    b.LoadFromStrings({ u"BorderColor=255"_s, u"BorderColor32=$FF00FF00"_s, u"ColumnCount=$A"_s });
    EXPECT_EQ(b.BorderColor32(), Color32FromRaw(0xFF00FF00));
    EXPECT_EQ(b.ColumnCount(), 10);
}

TEST_F(SemioSheetTextTest, ItemBlocksWithTildesAndMissingLines)
{
    TSemioSheet a;
    a.AddSemio(5, QString(), QString(), QString(), true, false);
    const QStringList lines = TextOf(a);
    EXPECT_EQ(lines.mid(lines.size() - 4),
        (QStringList { u"Semionr=5"_s, u"Semioname=~"_s,
            u"Semioextrainfo="_s + QString::fromLatin1(EncodeSixBitText("1000000200")),
            u"SemioextrainfoEx=~"_s }));

    TSemioSheet b;
    b.LoadFromStrings({ u"Semionr=7"_s, u"Unknown=1"_s, u"Semionr=-5"_s,
        u"Semioextrainfo="_s + EncodeSixBitUserText(u"100000020010:30:00"_s),
        u"SemioextrainfoEx=~"_s, u"Semionr=-5"_s, u"SemioextrainfoEx="_s });
    ASSERT_EQ(b.SemioSheetItemCount(), 3);
    EXPECT_EQ(b.GetSemioSheetItem(0)->GetExtraInfo(), u"1000000200");
    EXPECT_TRUE(b.GetSemioSheetItem(1)->ExtraInfoEx().isEmpty()); // "~" keeps it empty
    EXPECT_EQ(CreateExtraInfoEx(b.GetSemioSheetItem(2)->ExtraInfoEx())->GetClockColors(QString()),
        b.SemioClockColors().AsString()); // the sheet's colours are given to it
}

// An item's values are read without the blanks around them, "~" as empty (an empty extra info
// is the item's default one).
TEST_F(SemioSheetTextTest, ItemValuesAreReadTrimmed)
{
    struct TCase
    {
        const char* Name;
        QString NameLine;
        QString ExtraInfoLine;
        QString ExtraInfoExLine;
        QString Name_;
        QString ExtraInfo;
        QString ExtraInfoEx;
    };
    const TCase cases[] = {
        { "plain values", u"Semioname=Apple"_s,
            u"Semioextrainfo="_s + EncodeSixBitUserText(u"1000000200"_s), u"SemioextrainfoEx=abc"_s,
            u"Apple"_s, u"1000000200"_s, u"abc"_s },
        { "blanks around", u"Semioname=  Red apple \t"_s,
            u"Semioextrainfo="_s + EncodeSixBitUserText(u" 1000000200  "_s),
            u"SemioextrainfoEx= abc "_s, u"Red apple"_s, u"1000000200"_s, u"abc"_s },
        { "tildes", u"Semioname=~"_s, u"Semioextrainfo=~"_s, u"SemioextrainfoEx=~"_s, QString(),
            u"1000000200"_s, QString() },
        { "only blanks", u"Semioname=   "_s, u"Semioextrainfo="_s + EncodeSixBitUserText(u"  "_s),
            u"SemioextrainfoEx= "_s, QString(), u"1000000200"_s, QString() },
        { "Hebrew", u"Semioname=\u05e9\u05dc\u05d5\u05dd "_s,
            u"Semioextrainfo="_s + EncodeSixBitUserText(u"\u05e9 1"_s), u"SemioextrainfoEx=x"_s,
            u"\u05e9\u05dc\u05d5\u05dd"_s, u"\u05e9 1"_s, u"x"_s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioSheet sheet;
        sheet.LoadFromStrings({ u"Semionr=12"_s, c.NameLine, c.ExtraInfoLine, c.ExtraInfoExLine });
        ASSERT_EQ(sheet.SemioSheetItemCount(), 1);
        const auto item = sheet.GetSemioSheetItem(0);
        EXPECT_EQ(item->Name, c.Name_);
        EXPECT_EQ(item->GetExtraInfo(), c.ExtraInfo);
        EXPECT_EQ(item->ExtraInfoEx(), c.ExtraInfoEx);
    }
}

// Hostile and broken texts load with defaults or fail with a clear error; never a crash.
TEST_F(SemioSheetTextTest, HostileTextsLoadSafely)
{
    struct TCase
    {
        const char* Name;
        QStringList Lines;
        std::function<void(TSemioSheet&)> Check;
    };
    const QString huge(10 * 1024 * 1024, u'x');
    const std::vector<TCase> cases = {
        { "empty text", {},
            [](TSemioSheet& s) {
                EXPECT_EQ(s.ColumnCount(), 3);
                EXPECT_EQ(s.SemioSheetItemCount(), 0);
            } },
        { "unknown keys and no equals sign", { u"Foo=bar"_s, u"no equals"_s, u"=x"_s, u"Title"_s },
            [](TSemioSheet& s) { EXPECT_EQ(s.SemioSheetItemCount(), 0); } },
        { "non-numeric numbers",
            { u"ColumnCount=abc"_s, u"RowCount=1.5"_s, u"BorderWidth=x"_s,
                u"LayoutTemplateFillOrder=?"_s, u"OXWUploadDate=soon"_s, u"BorderColor32=$GG"_s },
            [](TSemioSheet& s) {
                EXPECT_EQ(s.ColumnCount(), 3);
                EXPECT_EQ(s.RowCount(), 5);
                EXPECT_EQ(s.BorderWidth(), 2);
                EXPECT_EQ(s.LayoutTemplateFillOrder(), iaInsert);
                EXPECT_EQ(s.OXWUploadDate(), 0);
            } },
        { "column count 0", { u"ColumnCount=0"_s, u"RowCount=0"_s },
            [](TSemioSheet& s) {
                EXPECT_EQ(s.ColumnCount(), 1);
                EXPECT_EQ(s.RowCount(), 1);
            } },
        { "column count -5", { u"ColumnCount=-5"_s },
            [](TSemioSheet& s) { EXPECT_EQ(s.ColumnCount(), 1); } },
        { "huge counts",
            { u"ColumnCount=2147483647"_s, u"RowCount=99999999999999"_s, u"BorderWidth=-7"_s,
                u"BorderRound=100000"_s },
            [](TSemioSheet& s) {
                EXPECT_EQ(s.ColumnCount(), SheetColumnCountMax);
                EXPECT_EQ(s.RowCount(), 5);
                EXPECT_EQ(s.BorderWidth(), 0);
                EXPECT_EQ(s.BorderRound(), SheetBorderRoundMax);
            } },
        { "enum value 99",
            { u"PrintSemioNames=99"_s, u"SemioPrintLayout=99"_s, u"LayoutTemplateFillOrder=99"_s,
                u"BorderStyle=99"_s, u"Orientation=99"_s, u"SemioClockColors.ClockType=99"_s,
                u"SemioTimeTimerColors.TimeTimerType=99"_s },
            [](TSemioSheet& s) {
                EXPECT_EQ(s.PrintSemioNames(), pnNone);
                EXPECT_EQ(s.SemioPrintLayout(), plCenter);
                EXPECT_EQ(s.LayoutTemplateFillOrder(), iaInsert);
                EXPECT_EQ(s.BorderStyle(), psSolid);
                EXPECT_EQ(s.GetOrientation(), poPortrait);
                EXPECT_EQ(s.SemioClockColors().ClockType(), ctAnalog);
                EXPECT_EQ(s.SemioTimeTimerColors().TimeTimerType(), ctAnalog60);
            } },
        { "negative enum values", { u"PrintSemioNames=-7"_s, u"BorderStyle=-1"_s },
            [](TSemioSheet& s) {
                EXPECT_EQ(s.PrintSemioNames(), pnNone);
                EXPECT_EQ(s.BorderStyle(), psSolid);
            } },
        { "truncated item block", { u"Title=t"_s, u"Semionr=12"_s, u"Semioname=half"_s },
            [](TSemioSheet& s) {
                ASSERT_EQ(s.SemioSheetItemCount(), 1);
                EXPECT_EQ(s.GetSemioSheetItem(0)->Name, u"half");
                EXPECT_EQ(s.GetSemioSheetItem(0)->GetExtraInfo(), u"1000000200");
            } },
        { "item block cut inside a value",
            { u"Semionr="_s, u"Semioextrainfo=#!"_s, u"SemioextrainfoEx=%%"_s },
            [](TSemioSheet& s) {
                ASSERT_EQ(s.SemioSheetItemCount(), 1);
                EXPECT_EQ(s.GetSemioSheetItem(0)->nr, SEMIONR_NONE);
            } },
        { "garbage item codes",
            { u"Semionr=-4"_s, u"Semioextrainfo=ZZZZZZZZZZZZZZZZZZZZZZ"_s, u"Semionr=-9"_s,
                u"Semioextrainfo=a"_s, u"Semionr=-5"_s, u"SemioextrainfoEx=\x0001\x0002"_s },
            [](TSemioSheet& s) {
                ASSERT_EQ(s.SemioSheetItemCount(), 3);
                TRect r;
                TGuoidString id;
                QString hash;
                bool keep = true;
                (void)TSemioSheetItem::SemioTextGetPhoto(
                    s.GetSemioSheetItem(0)->GetExtraInfo(), r, id, hash, keep);
                TColor32 c {};
                (void)TSemioSheetItem::SemioTextGetQRCodeSemioInfo(
                    s.GetSemioSheetItem(1)->GetExtraInfo(), c);
                (void)TSemioSheetItem::SemioTextGetTimer(s.GetSemioSheetItem(2)->GetExtraInfo());
            } },
        { "bad fonts and guoids",
            { u"PrintTitleFont=,,,,"_s, u"PrintSemioNameFont=Arial,1,0,0,1"_s,
                u"PBS_ClockTime=short"_s, u"PBS_PlayPause=ééééééééééééééééééééééééééé"_s },
            [](TSemioSheet& s) {
                EXPECT_NE(s.PrintSemioNameFont().Size, 0);
                EXPECT_EQ(s.GetSemioSoundID(pbsClockTime).ToString(), u"short=================");
            } },
        { "10 MB title", { u"Title="_s + huge, u"Semionr=1"_s },
            [&](TSemioSheet& s) {
                EXPECT_EQ(s.Title().size(), huge.size());
                EXPECT_EQ(s.SemioSheetItemCount(), 1);
            } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSemioSheet sheet;
        ASSERT_NO_THROW(sheet.LoadFromStrings(c.Lines));
        c.Check(sheet);
        // Whatever was read writes a text that reads back to itself.
        TSemioSheet again;
        again.LoadFromBytes(sheet.SaveToBytes());
        TSemioSheet third;
        third.LoadFromBytes(again.SaveToBytes());
        EXPECT_EQ(TextOf(third), TextOf(again));
    }
}

TEST_F(SemioSheetTextTest, BrokenByteFormsDoNotCrash)
{
    const QByteArray inputs[] = { QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xFF\xFE\x41"),
        QByteArray("\xFE\xFF\0T\0i", 6), QByteArray("\xEF\xBB\xBFTitle=\xC3"),
        QByteArray(1000, '\0') };
    for (const QByteArray& bytes : inputs) {
        TSemioSheet sheet;
        EXPECT_NO_THROW(sheet.LoadFromBytes(bytes));
    }
}

TEST_F(SemioSheetTextTest, LineBreaksInValuesCannotForgeKeys)
{
    TSemioSheet sheet;
    sheet.SetTitle(u"a\r\nColumnCount=1"_s);
    sheet.AddSemio(5, u"x\nSemionr=6"_s, QString(), QString(), true, false);
    TSemioSheet back;
    back.LoadFromStrings(TextOf(sheet));
    EXPECT_EQ(back.ColumnCount(), 3);
    EXPECT_EQ(back.SemioSheetItemCount(), 1);
}

} // namespace
