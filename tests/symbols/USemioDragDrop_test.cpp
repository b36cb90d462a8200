/*
 * Checks the text and byte formats in which semios travel in a drag, and the classes that write
 * and read them. A drag is a list of strings: a header naming the sender, its handle and a sheet
 * id, followed by one line per semio. EncodeSemioDropList packs the list into a block of bytes,
 * TSemioDataFormat puts that block into a QMimeData, and TDropSemioTarget reads it back together
 * with dropped files and HTML. The tests go from single lines through header and block to the full
 * trip, and feed each decoder damaged input as well.
 */
#include "source/symbols/USemioDragDrop.h"

#include "source/foundation/UGuoidFactory.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

// Character code 8 separates the fields of an item line. Names are written as plain text between
// these separators.
const QChar Sep(8);

// Writes each UTF-16 unit with its low byte first, so the euro sign, U+20AC, becomes AC 20. An
// emoji is two units in a QString and gives four bytes.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Spells a 32-bit number out low byte first, whatever the byte order of the machine: 20 becomes 14
// 00 00 00 in hexadecimal.
QByteArray Le32(quint32 v)
{
    const char bytes[4]
        = { char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24) };
    return QByteArray(bytes, 4);
}

} // namespace

TEST(SemioDragItem, EncodesTheFieldsInOrder)
{
    QString line;
    // The name is trimmed but the last field keeps its spaces. The empty extra information still
    // takes its place, which gives two separators in a row.
    EncodeSemioDragItem(12, QStringLiteral("  Cat "), QString(), QStringLiteral(" ex "), line);
    EXPECT_EQ(line,
        QStringLiteral("12") + Sep + QStringLiteral("Cat") + Sep + Sep + QStringLiteral(" ex "));

    EncodeSemioDragItem(-3, QStringLiteral("Boom"), QStringLiteral(" רחוב "), QString(), line);
    // Extra information is trimmed and carried as UTF-8 in base64, so every script survives.
    EXPECT_EQ(line,
        QStringLiteral("-3") + Sep + QStringLiteral("Boom") + Sep
            + QString::fromLatin1(QByteArray("רחוב").toBase64()) + Sep);
}

TEST(SemioDragItem, RoundTripsNamesAndExtraInformation)
{
    struct Case
    {
        int nr;
        QString name, extra, extraEx;
    };
    // The cases cover zero, a negative number and the largest 32-bit one, and extra information
    // with line breaks, an equals sign and characters outside Latin script.
    const Case cases[] = {
        { 0, QStringLiteral("Zero"), QString(), QString() },
        { 12, QStringLiteral("Mère & fils"), QStringLiteral("a=b\r\nc"),
            QStringLiteral("{\"k\":1}") },
        { -7, QStringLiteral("кошка"), QStringLiteral("日本語 😀"), QStringLiteral("x") },
        { 2147483647, QStringLiteral("max"), QStringLiteral("="), QStringLiteral("y") },
    };
    for (const Case& c : cases) {
        QString line;
        EncodeSemioDragItem(c.nr, c.name, c.extra, c.extraEx, line);
        // Starts from a value that no case uses, so a decoder that left the number alone would be
        // noticed.
        int nr = 99;
        QString name, extra, extraEx;
        ASSERT_TRUE(DecodeSemioDragItem(line, nr, name, extra, extraEx)) << line.toStdString();
        EXPECT_EQ(nr, c.nr);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extra, c.extra);
        EXPECT_EQ(extraEx, c.extraEx);
    }
}

TEST(SemioDragItem, RefusesShortLinesAndUnreadableNumbers)
{
    int nr = 5;
    QString name = QStringLiteral("old"), extra = QStringLiteral("old"),
            extraEx = QStringLiteral("old");
    // Two fields are one too few. The outputs are reset and do not keep their old values: the
    // number becomes -1 and the strings empty.
    EXPECT_FALSE(DecodeSemioDragItem(
        QStringLiteral("12") + Sep + QStringLiteral("Cat"), nr, name, extra, extraEx));
    EXPECT_EQ(nr, -1);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(extra.isEmpty());
    EXPECT_TRUE(extraEx.isEmpty());

    // Here the field count is right and only the number is unreadable. The name is filled in all
    // the same, so a caller has to go by the return value and not by the name.
    EXPECT_FALSE(DecodeSemioDragItem(
        QStringLiteral("1a2") + Sep + QStringLiteral("Cat") + Sep, nr, name, extra, extraEx));
    EXPECT_EQ(nr, -1);
    EXPECT_EQ(name, QStringLiteral("Cat"));

    // Three fields are enough; the extended extra information is trimmed when read.
    EXPECT_TRUE(DecodeSemioDragItem(
        QStringLiteral("4") + Sep + QStringLiteral(" Dog ") + Sep, nr, name, extra, extraEx));
    EXPECT_EQ(nr, 4);
    EXPECT_EQ(name, QStringLiteral("Dog"));
    // With a fourth field present, an empty name and empty extra information are accepted.
    EXPECT_TRUE(DecodeSemioDragItem(
        QStringLiteral("4") + Sep + Sep + Sep + QStringLiteral("  e  "), nr, name, extra, extraEx));
    EXPECT_EQ(extraEx, QStringLiteral("e"));
}

TEST(SemioDragHeader, EncodesAndDecodes)
{
    const TGuoidString sheet = TGuoidFactory::NewGuoidString();
    QString line;
    // The handle is larger than a signed 32-bit number can hold, so it shows that the full value
    // is written and read. The sender name loses its outer spaces.
    EncodeSemioDragHeader(QStringLiteral(" TfrmSemioSheet "), 4000000000ULL, sheet, line);
    EXPECT_EQ(line, QStringLiteral("TfrmSemioSheet=4000000000=") + sheet.ToString());

    QString name;
    TSemioSenderHandle handle = 0;
    TGuoidString id;
    ASSERT_TRUE(DecodeSemioDragHeader(line, name, handle, id));
    EXPECT_EQ(name, QStringLiteral("TfrmSemioSheet"));
    EXPECT_EQ(handle, 4000000000ULL);
    EXPECT_EQ(id, sheet);

    // A sender that is not a sheet passes a default id, which must come back equal to a default
    // id.
    EncodeSemioDragHeader(QString::fromLatin1(SemioSenderList), 7, TGuoidString(), line);
    ASSERT_TRUE(DecodeSemioDragHeader(line, name, handle, id));
    EXPECT_EQ(id, TGuoidString());
}

TEST(SemioDragHeader, RefusesWrongFieldsZeroHandleEmptyNameAndPartialSheetIds)
{
    // In turn: a field too many, a field too few, a zero handle, a handle that is no number and a
    // blank name. Then come sheet ids that are too short, empty and too long, and last an empty
    // line.
    const char* bad[] = {
        "TfrmSemioList=5=AAAAAAAAAAAAAAAAAAAAAA=extra",
        "TfrmSemioList=5",
        "TfrmSemioList=0=AAAAAAAAAAAAAAAAAAAAAA",
        "TfrmSemioList=abc=AAAAAAAAAAAAAAAAAAAAAA",
        "  =5=AAAAAAAAAAAAAAAAAAAAAA",
        // sheet ids that are not whole would not survive their own re-encoding
        "TfrmSemioSheet=5=abc",
        "TfrmSemioSheet=5=",
        "TfrmSemioSheet=5=AAAAAAAAAAAAAAAAAAAAAAA",
        "",
    };
    for (const char* text : bad) {
        QString name;
        TSemioSenderHandle handle = 1;
        TGuoidString id;
        EXPECT_FALSE(DecodeSemioDragHeader(QString::fromLatin1(text), name, handle, id)) << text;
    }
}

TEST(SemioDropList, HasTheFileDropLayoutByteForByte)
{
    const QStringList strings { QStringLiteral("H=1=AAAAAAAAAAAAAAAAAAAAAA"),
        QStringLiteral("ä€😀") };
    // The header is five 32-bit numbers, 20 bytes in all. The first is the offset at which the
    // strings start, here right behind the header, and the last is 1 for strings of two-byte
    // characters.
    QByteArray expected = Le32(20) + Le32(0) + Le32(0) + Le32(0) + Le32(1);
    for (const QString& s : strings)
        expected += Utf16Le(s) + QByteArray(2, '\0');
    // Each string ends with a two-byte zero; one more of these, an empty string in effect, ends
    // the list.
    expected += QByteArray(2, '\0');
    const QByteArray block = EncodeSemioDropList(strings);
    EXPECT_EQ(block, expected);
    EXPECT_EQ(DecodeSemioDropList(block), strings);
}

TEST(SemioDropList, CutOrBrokenBlocksGiveWhatCanBeRead)
{
    const QByteArray block = EncodeSemioDropList({ QStringLiteral("one"), QStringLiteral("two") });
    // One byte short of the 20-byte header, so not even the offset and the character width can be
    // relied on.
    EXPECT_TRUE(DecodeSemioDropList(block.left(19)).isEmpty());
    EXPECT_TRUE(DecodeSemioDropList(QByteArray()).isEmpty());
    // Cut inside the second string: only the first is whole.
    EXPECT_EQ(DecodeSemioDropList(block.left(20 + 8 + 4)), QStringList { QStringLiteral("one") });
    // An odd last byte is ignored.
    EXPECT_EQ(DecodeSemioDropList(block + 'x'),
        (QStringList { QStringLiteral("one"), QStringLiteral("two") }));
    // Overwrites only the first number, the offset. The first value points far beyond the end of
    // the block and the second into the header itself; both must give an empty list and not a read
    // at a wrong place.
    QByteArray badOffset = block;
    badOffset.replace(0, 4, Le32(0xFFFFFFF0));
    EXPECT_TRUE(DecodeSemioDropList(badOffset).isEmpty());
    badOffset.replace(0, 4, Le32(4));
    EXPECT_TRUE(DecodeSemioDropList(badOffset).isEmpty());

    // A block of single-byte strings from an older writer.
    const QByteArray ansi
        = Le32(20) + Le32(0) + Le32(0) + Le32(0) + Le32(0) + QByteArray("caf\xE9\0x\0\0", 8);
    // The last header number is 0 here, so each character is one byte and a single zero byte ends
    // a string. The length 8 is passed along because the literal has zero bytes inside it.
    EXPECT_EQ(
        DecodeSemioDropList(ansi), (QStringList { QStringLiteral("café"), QStringLiteral("x") }));
}

TEST(SemioDataFormat, RoundTripsThroughMimeDataByteForByte)
{
    TSemioDataFormat out;
    out.SenderName = QString::fromLatin1(SemioSenderSheet);
    // The handle comes from the token function because a header with handle zero is refused when
    // read.
    out.SenderHandle = NewSemioSenderToken();
    out.SemioSheetID = TGuoidFactory::NewGuoidString();
    QString line;
    EncodeSemioDragItem(12, QStringLiteral("Cat"), QString(), QStringLiteral("ex"), line);
    out.Semios.append(line);
    EncodeSemioDragItem(-2, QStringLiteral("Tekst"), QStringLiteral("info"), QString(), line);
    out.Semios.append(line);

    QMimeData mime;
    out.AssignTo(mime);
    const QByteArray bytes = mime.data(QString::fromLatin1(SemioMimeType));
    // Both forms of AssignTo must give the same block, whether it goes into the mime data or is
    // returned.
    EXPECT_EQ(bytes, out.AssignTo());

    TDropSemioTarget target;
    ASSERT_TRUE(target.ReadMimeData(&mime));
    EXPECT_EQ(target.Semios(), out.Semios);
    EXPECT_EQ(target.SenderName(), out.SenderName);
    EXPECT_EQ(target.SenderHandle(), out.SenderHandle);
    EXPECT_EQ(target.SemioSheetID(), out.SemioSheetID);
    // The block has the layout of a file drop, yet its strings must not turn up as files.
    EXPECT_TRUE(target.Files().isEmpty());
    EXPECT_TRUE(target.HTML().isEmpty());

    // Written again from what was read, the bytes are the same.
    TSemioDataFormat again;
    ASSERT_TRUE(again.Assign(bytes));
    EXPECT_EQ(again.AssignTo(), bytes);
}

TEST(SemioDataFormat, AnInvalidHeaderDropsEveryLine)
{
    QString item;
    EncodeSemioDragItem(1, QStringLiteral("A"), QString(), QString(), item);
    // The first header has a zero handle; the second is an item line standing where the header
    // belongs. In both cases the good item behind it is dropped too, because its sender is
    // unknown.
    for (const QString& header :
        { QStringLiteral("TfrmSemioList=0=AAAAAAAAAAAAAAAAAAAAAA"), item }) {
        TSemioDataFormat format;
        EXPECT_FALSE(format.Assign(EncodeSemioDropList({ header, item })));
        EXPECT_TRUE(format.Semios.isEmpty());
        EXPECT_FALSE(format.HasData());
    }
    // A valid header without items has no data.
    TSemioDataFormat format;
    // Assign returns false here although the header was read and its handle kept, so false does
    // not mean that the fields are empty.
    EXPECT_FALSE(format.Assign(
        EncodeSemioDropList({ QStringLiteral("TfrmSemioList=3=AAAAAAAAAAAAAAAAAAAAAA") })));
    EXPECT_EQ(format.SenderHandle, 3u);
}

TEST(DropSemioTarget, ReadsFilesAndHtmlAndClearsOldData)
{
    TDropSemioTarget target;
    QMimeData semios;
    TSemioDataFormat out;
    out.SenderName = QString::fromLatin1(SemioSenderList);
    out.SenderHandle = 9;
    // Written by hand with three fields, the fewest that an item line may have.
    out.Semios = { QStringLiteral("1") + Sep + QStringLiteral("a") + Sep };
    out.AssignTo(semios);
    ASSERT_TRUE(target.ReadMimeData(&semios));

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
        QUrl(QStringLiteral("https://x.org/b.png")),
        QUrl::fromLocalFile(QStringLiteral("/tmp/c.zip")) });
    files.setHtml(QStringLiteral("<img src=\"x.png\" alt=\"Ünï\">"));
    // The same target is read a second time without clearing it, so the semios and the sender of
    // the first drop must be gone.
    ASSERT_TRUE(target.ReadMimeData(&files));
    EXPECT_TRUE(target.Semios().isEmpty());
    EXPECT_EQ(target.SenderHandle(), 0u);
    // Only local files are listed; the web address between them is left out and the order is kept.
    EXPECT_EQ(target.Files(),
        (QStringList { QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/c.zip") }));
    EXPECT_EQ(target.HTML(), QStringLiteral("<img src=\"x.png\" alt=\"Ünï\">"));
    EXPECT_TRUE(CanDropSemioData(&files));

    QMimeData text;
    text.setText(QStringLiteral("plain"));
    EXPECT_FALSE(target.ReadMimeData(&text));
    EXPECT_FALSE(CanDropSemioData(&text));
    // A null pointer counts as data without anything to drop.
    EXPECT_FALSE(target.ReadMimeData(nullptr));
}

TEST(SemioSenderToken, IsNeverZeroAndNeverRepeated)
{
    std::set<TSemioSenderHandle> seen;
    for (int i = 0; i < 1000; ++i) {
        const TSemioSenderHandle token = NewSemioSenderToken();
        // Zero would make the header unreadable for the receiver.
        EXPECT_NE(token, 0u);
        // The second part of the result of insert is false when the token was already in the set.
        EXPECT_TRUE(seen.insert(token).second);
    }
}
