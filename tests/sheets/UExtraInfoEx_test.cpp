/*
 * Checks the text form in which an item's extra properties are stored. Setters fill a table of key
 * and value pairs, GetAsString writes the pairs as one six-bit coded text, and CreateExtraInfoEx
 * reads such a text back. User texts are coded once more inside their pair, so they can hold any
 * character. Most getters take a fallback, which the tests choose so that a missing or unreadable
 * value can be told from a stored one.
 */
#include "source/sheets/UExtraInfoEx.h"

#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/UUtilsStrings.h"

#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ExtraInfoEx, EmptyTextGivesEmptyTableAndDefaults)
{
    const IExtraInfoExPtr ex = CreateExtraInfoEx(QString());
    EXPECT_TRUE(ex->GetAsString().isEmpty());
    EXPECT_FALSE(ex->HasActionDefined());
    EXPECT_EQ(ex->GetBackgroundColor32(Color32FromRaw(0x11223344)), Color32FromRaw(0x11223344));
    EXPECT_EQ(ex->GetBorderStyle(psDash), psDash);
    EXPECT_EQ(ex->GetTextbarColumns(3), 3);
    EXPECT_EQ(ex->GetClockColors(u"dflt"_s), u"dflt");
    // The id getters take no fallback and report a missing id as EmptyGuoid.
    EXPECT_EQ(ex->GetSemioAction_OpenSemioSheetGUID(), EmptyGuoid);
    EXPECT_EQ(ex->GetSemioAction_PlayStdAudioGUID(), EmptyGuoid);
    EXPECT_EQ(ex->GetSemioAction_OpenSemioSheetTarget(otNew), otNew);
}

TEST(ExtraInfoEx, ValuesAreStoredInTheirForms)
{
    TExtraInfoEx ex;
    ex.SetBorderStyle(psDot);
    ex.SetBackgroundColor32(Color32FromRaw(0xFF112233));
    const QString pairs = QString::fromUtf8(DecodeSixBitText(ex.GetAsString().toLatin1()));
    // The keys come out sorted although the border style was set first, and 0x08 stands between
    // pairs but not after the last. The literal is split because a hex escape takes in every hex
    // digit after it: the b of borderstyle would otherwise become part of \x08.
    EXPECT_EQ(pairs,
        u"background=$FF112233\x08"
        u"borderstyle=$00000002");
    EXPECT_EQ(ex.GetBorderStyle(psSolid), psDot);
    EXPECT_EQ(ex.GetBackgroundColor32(Color32FromRaw(0)), Color32FromRaw(0xFF112233));
}

TEST(ExtraInfoEx, EveryPropertyRoundTripsThroughTheTextForm)
{
    const TGuoidString sheetId = TGuoidFactory::NewGuoidString();
    const TGuoidString soundId = TGuoidFactory::NewGuoidString();
    TExtraInfoEx ex;
    ex.SetBackgroundColor32(Color32FromRaw(0x80FF0000));
    ex.SetBorderColor32(Color32FromRaw(0xFF00FF00));
    ex.SetBorderStyle(psDashDotDot);
    ex.SetColorizeColor32(Color32FromRaw(0xFF0000FF));
    ex.SetReplaceColorInfo(u"rule;1;2"_s);
    ex.SetClockColors(u"1;2;3;4;5;6;7;8;9;10"_s);
    ex.SetTimeTimerColors(u"1;2;3;4;5;6;7;8;9"_s);
    ex.SetTextbarFont(u"Arial,1,0,12,1"_s);
    ex.SetTextbarColumns(4);
    ex.SetTextbarAlignment(2);
    ex.SetSemioAction_OpenSemioSheetGUID(sheetId);
    ex.SetSemioAction_OpenSemioSheetTitle(u"שלום 你好"_s);
    ex.SetSemioAction_OpenSemioSheetTarget(otNew);
    ex.SetSemioAction_PlayStdAudioGUID(soundId);
    // Seven values joined by the character that also separates the pairs, so an uncoded copy would
    // break the pair apart. Nothing below reads this property by itself; only the comparison of
    // the whole texts covers it.
    ex.SetSemioAction_MMLDefaults(u"4\x08"
                                  u"4\x08"
                                  u"127\x08"
                                  u"60\x08"
                                  u"0\x08"
                                  u"1\x08"
                                  u"1"_s);
    ex.SetSemioAction_MMLMusic(u"cdefgab"_s);
    ex.SetSemioAction_SpeechText(u"مرحبا بالعالم"_s);

    const IExtraInfoExPtr back = CreateExtraInfoEx(ex.GetAsString());
    // Reading and writing again must give the very same text, which also shows that no property is
    // lost or reordered.
    EXPECT_EQ(back->GetAsString(), ex.GetAsString());
    EXPECT_EQ(back->GetBackgroundColor32(Color32FromRaw(0)), Color32FromRaw(0x80FF0000));
    EXPECT_EQ(back->GetBorderColor32(Color32FromRaw(0)), Color32FromRaw(0xFF00FF00));
    EXPECT_EQ(back->GetBorderStyle(psSolid), psDashDotDot);
    EXPECT_EQ(back->GetColorizeColor32(Color32FromRaw(0)), Color32FromRaw(0xFF0000FF));
    EXPECT_EQ(back->GetReplaceColorInfo(QString()), u"rule;1;2");
    EXPECT_EQ(back->GetClockColors(QString()), u"1;2;3;4;5;6;7;8;9;10");
    EXPECT_EQ(back->GetTimeTimerColors(QString()), u"1;2;3;4;5;6;7;8;9");
    EXPECT_EQ(back->GetTextbarFont(QString()), u"Arial,1,0,12,1");
    EXPECT_EQ(back->GetTextbarColumns(0), 4);
    EXPECT_EQ(back->GetTextbarAlignment(0), 2);
    EXPECT_EQ(back->GetSemioAction_OpenSemioSheetGUID(), sheetId);
    EXPECT_EQ(back->GetSemioAction_OpenSemioSheetTitle(), u"שלום 你好");
    EXPECT_EQ(back->GetSemioAction_OpenSemioSheetTarget(otSame), otNew);
    EXPECT_EQ(back->GetSemioAction_PlayStdAudioGUID(), soundId);
    EXPECT_EQ(back->GetSemioAction_MMLMusic(), u"cdefgab");
    EXPECT_EQ(back->GetSemioAction_SpeechText(), u"مرحبا بالعالم");
    EXPECT_TRUE(back->HasActionDefined());
}

TEST(ExtraInfoEx, ActionsAreDefinedOnlyByTheirTargets)
{
    TExtraInfoEx ex;
    // A target and a title only describe how a sheet is opened. Without the id of a sheet there is
    // nothing to open, so no action counts as defined.
    ex.SetSemioAction_OpenSemioSheetTarget(otNew);
    ex.SetSemioAction_OpenSemioSheetTitle(u"title"_s);
    EXPECT_FALSE(ex.HasActionDefined());
    ex.SetSemioAction_SpeechText(u"hello"_s);
    EXPECT_TRUE(ex.HasActionDefined());
    // Setting an empty text takes the action away again, so HasActionDefined goes back to false.
    ex.SetSemioAction_SpeechText(QString());
    EXPECT_FALSE(ex.HasActionDefined());
    EXPECT_FALSE(CreateExtraInfoEx(ex.GetAsString())->GetAsString().contains(u"speech"));
    ex.SetSemioAction_OpenSemioSheetGUID(TGuoidFactory::NewGuoidString());
    EXPECT_TRUE(ex.HasActionDefined());
}

TEST(ExtraInfoEx, KeysIgnoreCaseAndBadNumbersGiveDefaults)
{
    const QString text = QString::fromLatin1(
        EncodeSixBitText(QByteArrayLiteral("Background=$FF010203\x08textbarcolumns=many\x08"
                                           "BorderStyle=$00000063")));
    const IExtraInfoExPtr ex = CreateExtraInfoEx(text);
    EXPECT_EQ(ex->GetBackgroundColor32(Color32FromRaw(0)), Color32FromRaw(0xFF010203));
    // The value "many" is no number, so the caller's 7 comes back and not 0.
    EXPECT_EQ(ex->GetTextbarColumns(7), 7);
    EXPECT_EQ(ex->GetBorderStyle(psDash), psDash); // 99 is no dash style
}

TEST(ExtraInfoEx, OldSingleByteTextsStillRead)
{
    // Texts of older versions were Windows-1252 under the codec.
    const QByteArray pairs
        = QByteArrayLiteral("pa_speechtext=") + EncodeSixBitText(QByteArrayLiteral("caf\xE9"));
    // The value is coded first and then again with its key. The single byte 0xE9 is é in
    // Windows-1252 but an unfinished sequence in UTF-8, so the reader has to notice that and fall
    // back to the older character set.
    const IExtraInfoExPtr ex = CreateExtraInfoEx(QString::fromLatin1(EncodeSixBitText(pairs)));
    EXPECT_EQ(ex->GetSemioAction_SpeechText(), u"café");
}

TEST(ExtraInfoEx, GarbageDecodesUpToTheFirstForeignCharacter)
{
    // The very first character is already outside the code, so nothing is decoded and the table
    // stays empty without an error.
    const IExtraInfoExPtr ex = CreateExtraInfoEx(u"!!!\x00ff\x4e2d garbage"_s);
    EXPECT_TRUE(ex->GetAsString().isEmpty());
    EXPECT_FALSE(ex->HasActionDefined());
}

// The code of a user text is the six-bit code of its UTF-8 bytes, however long the text and
// whatever its characters; it reads back to the text, up to the first foreign character.
TEST(ExtraInfoEx, UserTextCodeIsTheSixBitCodeOfItsUtf8)
{
    // The lengths 0 to 4 cover a full group of three bytes, which fills four six-bit characters,
    // and the remainders of one and two bytes. The characters from U+007F to U+FFFF sit at the
    // edges of the one, two and three byte forms of UTF-8, and the emoji needs four bytes and a
    // surrogate pair.
    const QString texts[] = { u""_s, u"a"_s, u"ab"_s, u"abc"_s, u"abcd"_s, u"caf\u00e9"_s,
        u"\u05e9\u05dc\u05d5\u05dd 1"_s, u"\u4f60\u597d"_s, u"\u007f\u0080\u07ff\u0800\uffff"_s,
        u"smile \U0001F600 ok"_s, u"pa_speechtext=a=b;c"_s };
    for (const QString& text : texts) {
        const QString expected = QString::fromLatin1(EncodeSixBitText(text.toUtf8()));
        EXPECT_EQ(EncodeSixBitUserText(text), expected) << text.toStdString();
        // Starts with text in the string to show that appending keeps it and adds the same code
        // that EncodeSixBitUserText returns.
        QString appended = u"Key="_s;
        AppendSixBitUserText(appended, text);
        EXPECT_EQ(appended, u"Key="_s + expected) << text.toStdString();
        EXPECT_EQ(DecodeSixBitUserText(expected), text) << text.toStdString();
        // A character outside the code ends it.
        for (const QString& tail : { u"!rest"_s, u"\u00ffAB"_s, u"\u4e2dAB"_s })
            EXPECT_EQ(DecodeSixBitUserText(QString(expected + tail)), text)
                << text.toStdString() << " + " << tail.toStdString();
    }
    // An unpaired surrogate is coded as the UTF-8 converter writes it.
    const QString lone = u"x"_s + QChar(0xD800) + u"y"_s;
    // Only the coding is compared here: a lone surrogate has no UTF-8 form, so the original text
    // cannot be read back.
    EXPECT_EQ(EncodeSixBitUserText(lone), QString::fromLatin1(EncodeSixBitText(lone.toUtf8())));
}

} // namespace
