/*
 * Turns semio drags and clipboard contents into bytes and back, in layers. The line routines pack
 * one item or the header into a text line, the drop-list routines pack such lines into a binary
 * block, and TSemioDataFormat joins the two, with the header as first string and the items after
 * it. TDropSemioTarget sits on top and gathers semios, local files and HTML from one QMimeData.
 * Blocks may come from another process, so the decoders check sizes and field counts before they
 * read.
 */
#include "source/symbols/USemioDragDrop.h"

#include "source/foundation/UBase64.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"

#include <QMimeData>
#include <QRandomGenerator>
#include <QUrl>

#include <atomic>

namespace {

constexpr QChar ItemSeparator(8);
// Five header fields of 4 bytes each: 5 * 4 = 20.
constexpr quint32 FirstStringOffset = 20;

// Sender tokens start at a random value so that two running instances of the program are
// unlikely to hand out the same token; within the process they only count up.
std::atomic<TSemioSenderHandle>& TokenCounter()
{
    // The shift leaves a start below 2^48, so counting up will not reach the end of the 64-bit
    // range in practice.
    static std::atomic<TSemioSenderHandle> counter { QRandomGenerator::system()->generate64()
        >> 16 };
    return counter;
}

void AppendUInt32(QByteArray& bytes, quint32 value)
{
    // Lowest byte first whatever the machine's own order: 20 becomes 14 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

quint32 ReadUInt32(const QByteArray& bytes, qsizetype offset)
{
    quint32 value = 0;
    // Runs from the highest byte down. The cast to quint8 keeps a byte such as 0xFF from being
    // widened as -1. The caller makes sure that offset + 3 lies inside the block.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

} // namespace

TSemioSenderHandle NewSemioSenderToken()
{
    TSemioSenderHandle token = 0;
    // Skips 0, which DecodeSemioDragHeader treats as no sender. The atomic increment gives threads
    // asking at once different tokens.
    while (token == 0)
        token = ++TokenCounter();
    return token;
}

// ---- line routines --------------------------------------------------------------------------

void EncodeSemioDragItem(int Nr, const QString& Name, const QString& ExtraInfo,
    const QString& ExtraInfoEx, QString& Line)
{
    // Base64 keeps a character 8 inside ExtraInfo from splitting the line into extra fields.
    Line = QString::number(Nr) + ItemSeparator + Delphi::Trim(Name) + ItemSeparator
        + EncodeBase64String(Delphi::Trim(ExtraInfo)) + ItemSeparator + ExtraInfoEx;
}

bool DecodeSemioDragItem(
    const QString& Line, int& Nr, QString& Name, QString& ExtraInfo, QString& ExtraInfoEx)
{
    Nr = -1;
    Name.clear();
    ExtraInfo.clear();
    ExtraInfoEx.clear();
    const QStringList fields = Line.split(ItemSeparator);
    if (fields.size() > 3)
        ExtraInfoEx = Delphi::Trim(fields[3]);
    if (fields.size() < 3)
        return false;
    // The other fields are filled even when the number is unreadable, so callers must go by the
    // result.
    Nr = Delphi::StrToIntDef(fields[0], -1);
    Name = Delphi::Trim(fields[1]);
    ExtraInfo = DecodeBase64String(fields[2]);
    return Nr != -1;
}

void EncodeSemioDragHeader(const QString& SenderName, TSemioSenderHandle SenderHandle,
    const TGuoidString& SheetID, QString& Line)
{
    Line = Delphi::Trim(SenderName) + u'=' + QString::number(SenderHandle) + u'='
        + Delphi::Trim(SheetID.ToString());
}

bool DecodeSemioDragHeader(const QString& Line, QString& SenderName,
    TSemioSenderHandle& SenderHandle, TGuoidString& SheetID)
{
    SenderName.clear();
    SenderHandle = 0;
    SheetID = TGuoidString();
    const QStringList fields = Line.split(u'=');
    if (fields.size() != 3)
        return false;
    SenderName = Delphi::Trim(fields[0]);
    bool ok = false;
    const qulonglong handle = fields[1].toULongLong(&ok, 10);
    // An unreadable number becomes 0, which makes the final test fail.
    SenderHandle = ok ? handle : 0;
    // A sheet id is always whole: a shorter one would be padded with '=' and then not fit
    // the header's own form.
    const QString sheetID = Delphi::Trim(fields[2]);
    if (sheetID.size() != qsizetype(TGuoidString::Size)) {
        // The handle and the name were set above; they are taken back so that a wrong sheet id
        // leaves no half-read header.
        SenderHandle = 0;
        SenderName.clear();
        return false;
    }
    SheetID = TGuoidFactory::StringToGuoidString(QStringView(sheetID));
    return SenderHandle != 0 && !SenderName.isEmpty();
}

// ---- the byte form --------------------------------------------------------------------------

QByteArray EncodeSemioDropList(const QStringList& Strings)
{
    QByteArray block;
    AppendUInt32(block, FirstStringOffset);
    AppendUInt32(block, 0); // drop point x
    AppendUInt32(block, 0); // drop point y
    AppendUInt32(block, 0); // non-client flag
    AppendUInt32(block, 1); // wide characters
    for (const QString& text : Strings) {
        // Goes by UTF-16 units, low byte first: "A" gives 41 00, and a character outside the basic
        // plane gives two units.
        for (const QChar c : text) {
            block.append(char(c.unicode() & 0xFF));
            block.append(char(c.unicode() >> 8));
        }
        block.append(2, '\0');
    }
    // The closing NUL is written even without strings, so an empty list takes 22 bytes. An empty
    // string in the list would read back as its end.
    block.append(2, '\0');
    return block;
}

QStringList DecodeSemioDropList(const QByteArray& Block)
{
    QStringList strings;
    if (Block.size() < qsizetype(FirstStringOffset))
        return strings;
    const quint32 offset = ReadUInt32(Block, 0);
    const bool wide = ReadUInt32(Block, 16) != 0;
    // An offset below 20 would point into the header fields, and one at or past the size would
    // leave nothing to read.
    if (offset < FirstStringOffset || offset >= quint64(Block.size()))
        return strings;
    qsizetype pos = offset;
    if (wide) {
        // Two bytes must remain for a character, so an odd byte at the end is ignored.
        while (pos + 1 < Block.size()) {
            QString text;
            bool terminated = false;
            for (; pos + 1 < Block.size(); pos += 2) {
                const char16_t c = char16_t(quint8(Block[pos]) | (quint8(Block[pos + 1]) << 8));
                if (c == 0) {
                    terminated = true;
                    pos += 2;
                    break;
                }
                text.append(QChar(c));
            }
            // An empty string ends the list, and so does an unterminated one (a cut block).
            if (!terminated || text.isEmpty())
                break;
            strings.append(text);
        }
    } else {
        while (pos < Block.size()) {
            const qsizetype end = Block.indexOf('\0', pos);
            // No NUL ahead means a cut block; a NUL right at pos is the empty string that ends the
            // list.
            if (end < 0 || end == pos)
                break;
            strings.append(Delphi::FromWindows1252(QByteArrayView(Block).sliced(pos, end - pos)));
            pos = end + 1;
        }
    }
    return strings;
}

// ---- data formats ---------------------------------------------------------------------------

void TSemioDataFormat::Clear()
{
    Semios.clear();
    SemioSheetID = TGuoidString();
    SenderHandle = 0;
    SenderName.clear();
}

bool TSemioDataFormat::Assign(const QByteArray& Block)
{
    Clear();
    const QStringList strings = DecodeSemioDropList(Block);
    if (!strings.isEmpty()
        && DecodeSemioDragHeader(strings.first(), SenderName, SenderHandle, SemioSheetID))
        Semios = strings.mid(1);
    // A valid header without items also gives false, although the sender fields are then filled.
    return !Semios.isEmpty();
}

QByteArray TSemioDataFormat::AssignTo() const
{
    QString header;
    EncodeSemioDragHeader(SenderName, SenderHandle, SemioSheetID, header);
    QStringList strings;
    strings.reserve(Semios.size() + 1);
    strings.append(header);
    strings.append(Semios);
    return EncodeSemioDropList(strings);
}

void TSemioDataFormat::AssignTo(QMimeData& Data) const
{
    Data.setData(QString::fromLatin1(SemioMimeType), AssignTo());
}

bool THTMLDataFormat::Assign(const QMimeData& Data)
{
    HTML = Data.hasHtml() ? Data.html() : QString();
    return !HTML.isEmpty();
}

bool TDropSemioTarget::ReadMimeData(const QMimeData* Data)
{
    // Cleared before the null test, so nothing of an earlier drop remains even when there is no
    // data.
    FSemioFormat.Clear();
    FFiles.clear();
    FHTMLFormat.Clear();
    if (Data == nullptr)
        return false;
    bool any = false;
    const QString semioType = QString::fromLatin1(SemioMimeType);
    if (Data->hasFormat(semioType))
        any = FSemioFormat.Assign(Data->data(semioType)) || any;
    if (Data->hasUrls()) {
        // Addresses that are not local files are passed over, so a dragged web link adds nothing
        // to the files.
        for (const QUrl& url : Data->urls())
            if (url.isLocalFile())
                FFiles.append(url.toLocalFile());
        any = any || !FFiles.isEmpty();
    }
    // Assign stands before "|| any" on purpose: the other way round, HTML would not be read once
    // semios or files were found.
    any = FHTMLFormat.Assign(*Data) || any;
    return any;
}

bool CanDropSemioData(const QMimeData* Data)
{
    // Looks only at which formats are offered, not at their contents. ReadMimeData can still
    // return false afterwards, for example when all the URLs are remote and there is no other
    // format.
    return Data != nullptr
        && (Data->hasFormat(QString::fromLatin1(SemioMimeType)) || Data->hasUrls()
            || Data->hasHtml());
}
