#include "platform/richtext/RtfReader.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

QString Read(const QByteArray& rtf)
{
    QTextDocument document;
    ReadRtf(rtf, document);
    return document.toPlainText();
}

// The character format of the character at position.
QTextCharFormat FormatAt(QTextDocument& document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

struct TTextCase
{
    const char* Rtf;
    const char16_t* Text;
};

TEST(RtfReader, TextOfTheSubset)
{
    const TTextCase cases[] = {
        { R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}}Hello world})",
            u"Hello world" },
        { R"({\rtf1 one\par two\par\pard three})", u"one\ntwo\nthree" },
        // The mark that closes the last paragraph begins no empty one; marks before it do.
        { R"({\rtf1 {\pard one\par}})", u"one" },
        { R"({\rtf1 {\pard one\line\par}})", u"one\n" },
        { R"({\rtf1 {\pard one\par}{\pard\par}})", u"one\n" },
        { R"({\rtf1 one\par\par two\par})", u"one\n\ntwo" },
        { R"({\rtf1 \par})", u"" },
        { R"({\rtf1 a\tab b\line c})", u"a\tb\nc" },
        { R"({\rtf1 caf\'e9 \'80 \'9c})", u"caf\u00e9 \u20ac \u0153" },
        { R"({\rtf1 \u8364?x \uc2\u1488 ab c \uc0\u1489d})", u"\u20acx \u05d0 c \u05d1d" },
        { R"({\rtf1 \u-4064?})", u"\uf020" },
        { R"({\rtf1 a\u99999999999999999?b\u-99999?c})", u"a\ufffdb\ufffdc" },
        { R"({\rtf1 \\ \{ \} a\_b})", u"\\ { } a\u2011b" },
        { R"({\rtf1 {\*\generator Writer;}{\*\unknown {nested} text}{\info{\title T}}shown})",
            u"shown" },
        { R"({\rtf1 {\stylesheet{\s0 Normal;}}{\colortbl;\red1\green2\blue3;}x{\pict\pngblip 0a0b}y})",
            u"xy" },
        { R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", u"link" },
        { "plain text, not RTF", u"plain text, not RTF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rtf);
        EXPECT_EQ(Read(c.Rtf), QString::fromUtf16(c.Text));
    }
}

// The program writes a mark between its paragraphs and none after the last; every paragraph
// begins with \pard, so an empty last line is one of its own paragraphs. Other programs close
// every paragraph with a mark, and the last one begins nothing. Both read as they were meant,
// texts stored long ago as well as new ones.
TEST(RtfReader, AnEmptyLastLineIsReadWhereItWasWrittenAndAClosingMarkAddsNone)
{
    // The head the program writes in front of every text.
    const QByteArray own = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\n"
                           "{\\colortbl ;\\red0\\green0\\blue0;}\n";
    struct TCase
    {
        const char* Name;
        QByteArray Rtf;
        const char16_t* Text;
    };
    const TCase cases[] = {
        { "stored: two days and an empty line",
            own
                + "\\pard\\ql {\\f0\\fs24\\cf1 Monday}\\par\n\\pard\\ql {\\f0\\fs24\\cf1 Tuesday}"
                  "\\par\n\\pard\\ql }",
            u"Monday\nTuesday\n" },
        { "stored: nothing", own + "\\pard\\ql }", u"" },
        { "stored: one empty line", own + "\\pard\\ql \\par\n\\pard\\ql }", u"\n" },
        { "stored: two empty lines after a, the last centred",
            own + "\\pard\\ql {\\f0\\fs24 a}\\par\n\\pard\\ql \\par\n\\pard\\qc }", u"a\n\n" },
        { "stored: an empty line first", own + "\\pard\\ql \\par\n\\pard\\ql {\\f0\\fs24 a}}",
            u"\na" },
        { "rich-edit control",
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
            "Tahoma;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs16 Monday\\par\r\nTuesday\\par\r\n}",
            u"Monday\nTuesday" },
        { "rich-edit control, an empty line at the end",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}\r\n\\pard\\f0\\fs16 "
            "Monday\\par\r\nTuesday\\par\r\n\\par\r\n}",
            u"Monday\nTuesday\n" },
        { "word processor, a group per paragraph",
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\ql{\\f0 Monday}\\par "
            "\\pard\\plain\\qc{\\f0 Tuesday}\\par }",
            u"Monday\nTuesday" },
        { "word processor, the mark in the last run",
            "{\\rtf1\\ansi\\pard\\plain {\\rtlch Monday}{\\rtlch \\par }}", u"Monday" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument document;
        ReadRtf(c.Rtf, document);
        EXPECT_EQ(document.toPlainText().toStdString(), QString::fromUtf16(c.Text).toStdString())
            << c.Rtf.toStdString();
    }
    QTextDocument centred;
    ReadRtf(cases[3].Rtf, centred);
    EXPECT_EQ(
        centred.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
        << "the empty last line keeps its alignment";
}

TEST(RtfReader, CharacterAndParagraphFormats)
{
    QTextDocument document;
    TRtfDefaults defaults;
    defaults.Font = QFont(QStringLiteral("DejaVu Sans"), 10);
    defaults.Color = QColor(0, 0, 255);
    ReadRtf(
        R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}{\f1\froman DejaVu Serif;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(n{\b B}{\i I}{\ul U}{\strike S}{\fs48 L}{\f1 F}{\cf1 R}{\cf2 G}\cf0 A\b0\ulnone x\par)"
        R"(\qc centred\par\pard\qr right\par\qj just})",
        document, defaults);
    ASSERT_EQ(document.toPlainText(), u"nBIUSLFRGAx\ncentred\nright\njust");
    EXPECT_FALSE(FormatAt(document, 0).font().bold());
    EXPECT_EQ(FormatAt(document, 0).font().pointSizeF(), 10);
    EXPECT_EQ(FormatAt(document, 0).foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(FormatAt(document, 1).font().bold());
    EXPECT_TRUE(FormatAt(document, 2).font().italic());
    EXPECT_FALSE(FormatAt(document, 2).font().bold());
    EXPECT_TRUE(FormatAt(document, 3).font().underline());
    EXPECT_TRUE(FormatAt(document, 4).font().strikeOut());
    EXPECT_EQ(FormatAt(document, 5).font().pointSizeF(), 24);
    EXPECT_EQ(FormatAt(document, 6).font().families().value(0), u"DejaVu Serif");
    EXPECT_EQ(FormatAt(document, 7).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(document, 8).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(FormatAt(document, 9).foreground().color(), QColor(0, 0, 255)); // automatic
    EXPECT_EQ(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignLeft);
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(document.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(document.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignJustify);
}

TEST(RtfReader, ScriptsAndHighlightColours)
{
    QTextDocument document;
    ReadRtf(R"({\rtf1{\colortbl;\red255\green255\blue0;\red0\green0\blue255;})"
            R"(x{\super 2}{\sub 3}{\highlight1 h}{\cb2 c}{\super\plain p}n\super s\nosupersub e})",
        document);
    ASSERT_EQ(document.toPlainText(), u"x23hcpnse");
    const auto script = [&](int i) { return FormatAt(document, i).verticalAlignment(); };
    EXPECT_EQ(script(0), QTextCharFormat::AlignNormal);
    EXPECT_EQ(script(1), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(script(2), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(FormatAt(document, 3).background().color(), QColor(255, 255, 0));
    EXPECT_EQ(FormatAt(document, 4).background().color(), QColor(0, 0, 255));
    EXPECT_EQ(FormatAt(document, 0).background().style(), Qt::NoBrush);
    EXPECT_EQ(script(5), QTextCharFormat::AlignNormal); // \plain ends the script
    EXPECT_EQ(script(7), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(script(8), QTextCharFormat::AlignNormal);
}

// Broken input draws what was read and never throws or reads past the end.
TEST(RtfReader, MalformedAndHostileInput)
{
    EXPECT_EQ(Read("{\\rtf1 " + QByteArray(1 << 20, '{')), u"");
}

TEST(RtfReader, DeepAndUnbalancedGroups)
{
    EXPECT_EQ(Read("{\\rtf1 " + QByteArray(5000, '{') + "deep" + QByteArray(5000, '}') + " after}"),
        u"deep after");
    EXPECT_EQ(Read("{\\rtf1 a}}}}}}b{{c"), u"abc");
    EXPECT_EQ(Read("{\\rtf1 truncated \\b bold"), u"truncated bold");
    EXPECT_EQ(Read("{\\rtf1 x\\"), u"x");
    EXPECT_EQ(Read("{\\rtf1 x\\'"), u"x");
    EXPECT_EQ(Read("{\\rtf1 x\\'4"), u"x\u0004");
    EXPECT_EQ(Read("{\\rtf1 x\\u"), u"x");
    EXPECT_EQ(Read("{\\rtf1 x\\u-"), u"x");
    EXPECT_EQ(Read("{\\rtf1 {\\colortbl;\\red999\\green-5\\blue300;}\\cf99999999999 c}"), u"c");
    EXPECT_EQ(
        Read("{\\rtf1 \\fs999999999999 \\f-77 \\uc99999 \\u65 AAAAAAAAAAAAAAAAAAAz}"), u"AAAAz");
}

TEST(RtfReader, RandomNoise)
{
    QRandomGenerator random(42);
    for (int round = 0; round < 5; ++round) {
        QByteArray noise = "{\\rtf1 ";
        for (int i = 0; i < 20000; ++i) {
            static const char alphabet[] = "{}\\\\'*uf-0123456789abcdefpar;b ";
            noise += random.bounded(4) == 0 ? char(random.bounded(256))
                                            : alphabet[random.bounded(int(sizeof alphabet) - 1)];
        }
        QTextDocument document;
        ReadRtf(noise, document);
        EXPECT_GE(document.characterCount(), 1);
    }
}

} // namespace
