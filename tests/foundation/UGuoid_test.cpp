/*
 * Tests GUID values and their text forms: 22 Base64 characters without padding, 32 hex digits, and
 * 36 characters with dashes. The Base64 form encodes the 16 bytes in Windows memory order, and
 * Compare follows that same byte order. TGuidID wraps one GUID, converts between the forms and
 * raises when it is used before a value is set. The 22-character type also carries padded setting
 * names, so not every value of it is an encoded GUID.
 */
#include "source/foundation/UGuidID.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UGuoidFactory.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Takes the text unchecked, so tests can also build values with characters outside the Base64
// alphabet, such as = or -.
TGuoidString G(const char* text)
{
    return TGuoidString::FromRaw(text);
}

TGuid GuidFromText(const char* braced)
{
    // QUuid::fromString returns the null UUID for malformed text, so a typing error in a literal
    // would turn into the zero GUID without any message.
    return TGuid::FromQUuid(QUuid::fromString(QLatin1String(braced)));
}

} // namespace

TEST(Guoid, FixedValues)
{
    EXPECT_EQ(EmptyGuoid.ToByteArray(), QByteArray(22, 'A'));
    // 22 characters hold 132 bits but a GUID has 128, so the last character carries the final 2
    // bits followed by 4 zero bits. A last byte of 1 ends in 01, which gives 010000, or 16, the
    // letter Q.
    EXPECT_EQ(RootGuoid.ToByteArray(), QByteArray(21, 'A') + 'Q');
    EXPECT_EQ(TGuoidString(), EmptyGuoid);
    EXPECT_EQ(TGuoidFactory::Encode(TGuid {}), EmptyGuoid);
    EXPECT_EQ(
        TGuoidFactory::Encode(GuidFromText("{00000000-0000-0000-0000-000000000001}")), RootGuoid);
}

TEST(Guoid, EncodesTheWindowsMemoryOrder)
{
    // Data1..Data3 little-endian, then Data4: bytes 33 22 11 00 55 44 77 66 88 99 AA BB ...
    const TGuid guid = GuidFromText("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    const auto bytes = guid.ToBytes();
    const QByteArray expectedBytes = QByteArray::fromHex("33221100554477668899AABBCCDDEEFF");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 16), expectedBytes);
    const TGuoidString g = TGuoidFactory::Encode(guid);
    // Base64 of 16 bytes is 24 characters long and ends in two = signs, which the cut to 22
    // removes.
    EXPECT_EQ(g.ToByteArray(), expectedBytes.toBase64().left(22));
    // The literal has _ where the standard alphabet has /, and the replace restores it.
    EXPECT_EQ(g.ToString(), QStringLiteral("MyIRAFVEd2aImaq7zN3u_w").replace(u'_', u'/'));
    EXPECT_EQ(TGuoidFactory::Decode(g), guid);
    EXPECT_EQ(
        TGuoidFactory::AsString(guid), QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    EXPECT_EQ(TGuid::FromBytes(bytes.data()), guid);
    EXPECT_EQ(TGuid::FromQUuid(guid.ToQUuid()), guid);
}

TEST(Guoid, NewGuoidsAreWellFormedAndRoundTrip)
{
    QSet<QByteArray> seen;
    for (int i = 0; i < 200; ++i) {
        const TGuoidString g = TGuoidFactory::NewGuoidString();
        EXPECT_TRUE(TGuoidFactory::IsEncodedGuoid(g.View()));
        // With its low 4 bits zero, the last character can just be 0, 16, 32 or 48, which are A,
        // Q, g and w. Another letter there would not survive decoding and encoding again.
        EXPECT_TRUE(QByteArrayView("AQgw").contains(g[21])) << g.ToString().toStdString();
        EXPECT_EQ(TGuoidFactory::Encode(TGuoidFactory::Decode(g)), g);
        seen.insert(g.ToByteArray());
    }
    EXPECT_EQ(seen.size(), 200);
}

TEST(Guoid, DecodeSkipsForeignCharacters)
{
    // In memory this GUID starts with FB FF FF FF, which makes its Base64 text contain both + and
    // /, the two characters that the URL-safe alphabet replaces.
    const TGuid guid = GuidFromText("{FFFFFFFB-0000-0000-0000-000000000000}");
    const TGuoidString standard = TGuoidFactory::Encode(guid);
    EXPECT_EQ(standard.ToString(), QStringLiteral("+////wAAAAAAAAAAAAAAAA"));
    const TGuoidString urlSafe = G("-____wAAAAAAAAAAAAAAAA");
    // Decode drops - and _ instead of reading them as + and /, so the remaining characters move up
    // and give another GUID. URL-safe text must therefore go through Normalize first.
    EXPECT_NE(TGuoidFactory::Decode(urlSafe), guid);
    EXPECT_EQ(TGuoidFactory::Normalize(urlSafe), standard);
    EXPECT_EQ(TGuoidFactory::Decode(TGuoidFactory::Normalize(urlSafe)), guid);
    EXPECT_EQ(TGuoidFactory::Normalize(RootGuoid), RootGuoid);
    // Nothing decodable: the null GUID.
    EXPECT_TRUE(TGuoidFactory::IsNullGuoid(TGuoidFactory::Decode(G("======================"))));
}

TEST(Guoid, CompareUsesMemoryOrderNotText)
{
    const TGuid low = GuidFromText("{00000001-0000-0000-0000-000000000000}");
    const TGuid high = GuidFromText("{00000100-0000-0000-0000-000000000000}");
    // As text, low < high; in memory, low's first byte is 01 and high's is 00.
    EXPECT_EQ(TGuoidFactory::Compare(low, high), 1);
    EXPECT_EQ(TGuoidFactory::Compare(high, low), -1);
    EXPECT_EQ(TGuoidFactory::Compare(low, low), 0);
    const TGuid lastByte = GuidFromText("{00000000-0000-0000-0000-0000000000FF}");
    // As a signed byte FF would be -1 and sort below 0. Read as 255 it puts the null GUID first.
    EXPECT_EQ(TGuoidFactory::Compare(TGuid {}, lastByte), -1); // unsigned bytes
    EXPECT_TRUE(TGuoidFactory::IsSameGuoid(low, low));
    EXPECT_FALSE(TGuoidFactory::IsSameGuoid(low, high));
    EXPECT_TRUE(TGuoidFactory::IsNullGuoid(TGuid {}));
    EXPECT_FALSE(TGuoidFactory::IsNullGuoid(lastByte));
}

TEST(Guoid, TextChecks)
{
    // This check looks at the characters alone, so empty text passes. The padding sign = is not in
    // the alphabet and fails.
    EXPECT_TRUE(TGuoidFactory::IsBase64String(QByteArrayView("")));
    EXPECT_TRUE(TGuoidFactory::IsBase64String(QByteArrayView("Az09+/")));
    EXPECT_FALSE(TGuoidFactory::IsBase64String(QByteArrayView("AB=")));
    EXPECT_TRUE(TGuoidFactory::IsEncodedGuoid(QByteArrayView("AAAAAAAAAAAAAAAAAAAAAQ")));
    // An encoded GUID must also have 22 characters. This text has the right length but uses the
    // URL-safe signs, while the next one uses valid letters and is two too long.
    EXPECT_FALSE(TGuoidFactory::IsEncodedGuoid(QByteArrayView("AAAAAAAAAAAAAAAAAAAA-_")));
    EXPECT_FALSE(TGuoidFactory::IsEncodedGuoid(QByteArrayView("AAAAAAAAAAAAAAAAAAAAAAAA")));
    EXPECT_TRUE(TGuoidFactory::IsEncodedGuoid(QStringView(u"AAAAAAAAAAAAAAAAAAAAAQ")));
    EXPECT_FALSE(TGuoidFactory::IsEncodedGuoid(QStringView(u"AAAAAAAAAAAAAAAAAAAAAÄ")));
}

TEST(Guoid, SettingNamesArePaddedOrCut)
{
    EXPECT_EQ(
        TGuoidFactory::StringToGuoidString(QByteArrayView("")).ToByteArray(), QByteArray(22, '='));
    // LastDate has 8 characters, so 14 padding signs fill it up to 22.
    EXPECT_EQ(TGuoidFactory::StringToGuoidString(QByteArrayView("LastDate")).ToByteArray(),
        QByteArray("LastDate") + QByteArray(14, '='));
    // Characters after the 22nd are lost, so two long names that differ only beyond that point
    // become the same key.
    EXPECT_EQ(TGuoidFactory::StringToGuoidString(QByteArrayView("abcdefghijklmnopqrstuvwxyz0123"))
                  .ToByteArray(),
        QByteArray("abcdefghijklmnopqrstuv"));
    EXPECT_EQ(TGuoidFactory::StringToGuoidString(QStringView(u"SelectedSets")).ToString(),
        QStringLiteral("SelectedSets=========="));
}

TEST(Guoid, ArraysKeepOneOfEach)
{
    const TGuoidString a = G("aaaaaaaaaaaaaaaaaaaaaa");
    const TGuoidString b = G("bbbbbbbbbbbbbbbbbbbbbb");
    const TGuoidString upperA = G("AAAAAAAAAAAAAAAAAAAAAa");
    TGuoidStrings list;
    TGuoidFactory::AddToArray(list, a);
    TGuoidFactory::AddToArray(list, b);
    TGuoidFactory::AddToArray(list, a);
    TGuoidFactory::AddToArray(list, upperA); // case matters
    EXPECT_EQ(list, (TGuoidStrings { a, b, upperA }));
    // The value a stands at places 0, 2 and 4, so removal has to take out every match and keep the
    // order of the others.
    TGuoidStrings three { a, b, a, upperA, a };
    TGuoidFactory::RemoveFromArray(three, a);
    EXPECT_EQ(three, (TGuoidStrings { b, upperA }));
}

TEST(Guoid, HexForms)
{
    // Each character becomes two hex digits with the low one first: A is 41 and turns into 14, and
    // Q is 51 and turns into 15.
    EXPECT_EQ(GuoidToHexString(EmptyGuoid), QStringLiteral("14").repeated(22));
    EXPECT_EQ(
        GuoidToHexString(RootGuoid), QStringLiteral("14").repeated(21) + QStringLiteral("15"));
    EXPECT_EQ(StringToNibbleHex(u"A/z"), QStringLiteral("14F2A7"));
    // Of 1234 the low byte 34 remains, and its digits are swapped to 43.
    EXPECT_EQ(
        StringToNibbleHex(QString(QChar(0x1234))), QStringLiteral("43")); // higher bits ignored
    EXPECT_EQ(StringToNibbleHex(u""), QString());
}

TEST(Guoid, ValueTypeFromBytes)
{
    EXPECT_EQ(TGuoidString::FromBytes(QByteArrayView("AAAAAAAAAAAAAAAAAAAAAQ")), RootGuoid);
    EXPECT_THROW((void)TGuoidString::FromBytes(QByteArrayView("short")), EConvertError);
    EXPECT_EQ(TGuoidString::FromString(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAQ")), RootGuoid);
    EXPECT_LT(EmptyGuoid, RootGuoid);
    QHash<TGuoidString, int> hash;
    hash.insert(RootGuoid, 1);
    EXPECT_EQ(hash.value(RootGuoid), 1);
    // QHash::value returns 0 for a missing key, so this shows that EmptyGuoid is not mistaken for
    // RootGuoid.
    EXPECT_EQ(hash.value(EmptyGuoid), 0);
}

TEST(GuidID, NotValidUntilSet)
{
    // Not being set differs from holding the null GUID, which is a valid value and reads as 32
    // zeros once it has been assigned.
    const TGuidID id;
    EXPECT_FALSE(id.IsValid());
    try {
        (void)id.AsString();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("GuidId is not valid"));
    }
    EXPECT_THROW((void)id.AsBase64String(), Exception);
    EXPECT_THROW((void)id.AsGuid(), Exception);
    EXPECT_THROW((void)id.ToString(), Exception);
    // Equals raises as well when its own side is not set, instead of answering false.
    EXPECT_THROW((void)id.Equals(TGuidID::CreateNew()), Exception);
}

TEST(GuidID, HexTextForms)
{
    // The digits follow the printed order of the GUID, not its memory order. Lower case is
    // accepted, and reading gives upper case.
    TGuidID id(QStringLiteral("00112233445566778899aabbccddeeff"));
    EXPECT_TRUE(id.IsValid());
    EXPECT_EQ(id.AsString(), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    EXPECT_EQ(id.ToString(), id.AsString());
    EXPECT_EQ(id.AsGuid(), GuidFromText("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    EXPECT_EQ(id.AsBase64String(), TGuoidFactory::Encode(id.AsGuid()).ToString());

    try {
        id.SetAsString(QStringLiteral("0011223344556677889AABBCCDDEEFF")); // 31
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("'0011223344556677889AABBCCDDEEFF' is not a valid GUID value"));
    }
    // The refused text must leave the previous value untouched.
    EXPECT_EQ(id.AsString(), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    EXPECT_THROW(id.SetAsString(QStringLiteral("0011223344556677889XAABBCCDDEEFF")), EConvertError);
    EXPECT_TRUE(TGuidID::IsValidGuidIDString(QStringLiteral("00112233445566778899aabbccddEEFF")));
    // The text still has 32 characters, so it is the brace that must cause the refusal.
    EXPECT_FALSE(TGuidID::IsValidGuidIDString(QStringLiteral("{0112233445566778899aabbccddEEFF")));
}

TEST(GuidID, Base64TextForms)
{
    TGuidID id = TGuidID::CreateBase64(RootGuoid.ToString());
    EXPECT_EQ(id.AsString(), QStringLiteral("00000000000000000000000000000001"));
    // One text is too short and the next has the right length but URL-safe signs. After both
    // failures the old value must still be there.
    EXPECT_THROW(id.SetAsBase64String(QStringLiteral("AAAA")), EConvertError);
    EXPECT_THROW(id.SetAsBase64String(QStringLiteral("AAAAAAAAAAAAAAAAAAAA-_")), EConvertError);
    EXPECT_EQ(id.AsBase64String(), RootGuoid.ToString());
    EXPECT_TRUE(TGuidID::IsValidBase64String(RootGuoid.ToString()));
    EXPECT_FALSE(TGuidID::IsValidBase64String(QStringLiteral("AAAAAAAAAAAAAAAAAAAAA=")));
}

TEST(GuidID, CachesFollowEveryWrite)
{
    TGuidID id = TGuidID::CreateNew();
    // Both texts are read before the first write, so a copy kept from here would show up as stale
    // later. Each way of writing, SetAsGuid, SetAsString, SetAsBase64String and Renew, is then
    // followed by reading a text form it did not receive.
    const QString oldHex = id.AsString();
    const QString oldBase64 = id.AsBase64String();
    id.SetAsGuid(TGuid {});
    EXPECT_EQ(id.AsString(), QString(32, u'0'));
    EXPECT_EQ(id.AsBase64String(), EmptyGuoid.ToString());
    id.SetAsString(oldHex);
    EXPECT_EQ(id.AsBase64String(), oldBase64);
    id.SetAsBase64String(RootGuoid.ToString());
    EXPECT_EQ(id.AsString(), QStringLiteral("00000000000000000000000000000001"));
    id.Renew();
    EXPECT_NE(id.AsString(), QStringLiteral("00000000000000000000000000000001"));
    EXPECT_EQ(id.AsBase64String(), TGuoidFactory::Encode(id.AsGuid()).ToString());
}

TEST(GuidID, EqualsComparesValues)
{
    const TGuidID a(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    const TGuidID b(QStringLiteral("00112233445566778899aabbccddeeff"));
    const TGuidID c = TGuidID::CreateNew();
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
}

TEST(GuidText, ThirtySixUpperCaseCharactersReadInEitherCase)
{
    const TGuid g = GuidFromText("{5c42d085-4fd1-47aa-8bfc-7c629c55d6cd}");
    EXPECT_EQ(GuidToText(g), QStringLiteral("5C42D085-4FD1-47AA-8BFC-7C629C55D6CD"));
    // Either letter case is accepted, mixed case too, with or without a pair of braces.
    for (const char* text :
        { "5C42D085-4FD1-47AA-8BFC-7C629C55D6CD", "5c42d085-4fd1-47aa-8bfc-7c629c55d6cd",
            "{5C42D085-4FD1-47AA-8BFC-7C629C55D6CD}", "{5c42d085-4Fd1-47aA-8bfc-7c629c55d6cd}" }) {
        TGuid read;
        EXPECT_TRUE(TryTextToGuid(QString::fromLatin1(text), read)) << text;
        EXPECT_EQ(read, g) << text;
    }
    // The last three texts have the full 36 characters, so length alone cannot reject them: one
    // holds the letter G, one has a dash in the wrong place and one starts with a space.
    for (const char* text :
        { "", "5C42D0854FD147AA8BFC7C629C55D6CD", "{5C42D085-4FD1-47AA-8BFC-7C629C55D6CD",
            "(5C42D085-4FD1-47AA-8BFC-7C629C55D6CD)", "5C42D085-4FD1-47AA-8BFC-7C629C55D6CG",
            "5C42D085-4FD147AA-8BFC-7C629C55D6CD-", " 5C42D085-4FD1-47AA-8BFC-7C629C55D6C" }) {
        TGuid read;
        EXPECT_FALSE(TryTextToGuid(QString::fromLatin1(text), read)) << text;
        // The same text makes TryTextToGuid return false and TextToGuid raise, so callers choose
        // how they learn of bad input.
        EXPECT_THROW((void)TextToGuid(QString::fromLatin1(text)), EConvertError) << text;
    }
}
