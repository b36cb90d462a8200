/*
 * Writes drawing objects as blocks of text lines and reads them back. A block is a header with the
 * class name in brackets, lines for geometry and picture, one name=value line per stored property,
 * and an empty line. Saving walks the property table of an object and goes down into nested
 * objects with a dotted prefix. Loading shares one TStoreLineReader among its routines, and a
 * routine that meets a line belonging to the next one pushes it back. Damaged input is reported
 * and skipped or kept, not thrown, and numbers are rounded to what the writer stores, so repeated
 * saving gives the same text.
 */
#include "source/creator/UDrawObjStore.h"

#include "source/creator/UPictureBlockCache.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <QSet>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Stands for a line break inside a stored text, because a property has to fit on one line.
constexpr char EscapeChar = char(27);
// A full line is two blanks, 64 digits and a line feed, 67 characters. The reader also takes other
// lengths, up to MaxPictureLineBytes.
constexpr int PictureLineBytes = 32;
// Arrays of numbers other than fill colours are read up to this many elements.
constexpr int MaxArrayElements = 4096;

bool IsBlank(char c)
{
    // Without the cast, bytes from 128 up would be negative where char is signed, and the letters
    // of UTF-8 text would be trimmed away as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

QByteArrayView TrimView(QByteArrayView v)
{
    qsizetype a = 0;
    qsizetype b = v.size();
    while (a < b && IsBlank(v[a]))
        ++a;
    while (b > a && IsBlank(v[b - 1]))
        --b;
    return v.sliced(a, b - a);
}

bool IsHeader(QByteArrayView trimmed)
{
    // The caller trims first. At least one character has to stand between the brackets, so "[]" is
    // no header.
    return trimmed.size() >= 3 && trimmed.front() == '[' && trimmed.back() == ']';
}

QString Latin(QByteArrayView v)
{
    return QString::fromLatin1(v.data(), v.size());
}

// The messages of a reader: numbered lines, only when someone listens.
class TReporter
{
public:
    explicit TReporter(TStoreReadReport* report)
        : FReport(report)
    { }
    void Add(int line, const char* text, std::initializer_list<Delphi::FormatArg> args = {})
    {
        if (!FReport)
            return;
        // The constant text is the key for the translation, so it is looked up before the
        // arguments are put in.
        const QString what = args.size() == 0 ? _(text) : Delphi::Format(_(text), args);
        FReport->Messages.append(Delphi::Format(_("Line %d: %s"), { line, what }));
    }

private:
    TStoreReadReport* FReport;
};

// ---- numbers ------------------------------------------------------------------------------

double ReadFloat(QByteArrayView text)
{
    // Text that is no number counts as 0, which keeps a damaged piece in its place in a list.
    double value = 0;
    if (!Delphi::TryStrToFloat(Latin(text), value))
        return 0;
    return value;
}

std::int64_t ReadInteger(QByteArrayView text)
{
    // The value has to fit an int; anything else gives 0. The wider return type is what SetOrdinal
    // takes.
    int value = 0;
    if (!Delphi::TryStrToInt(Latin(TrimView(text)), value))
        return 0;
    return value;
}

// ---- hexadecimal ----------------------------------------------------------------------------

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A picture line: two blanks and an even number of hex digits, at most MaxPictureLineBytes.
bool IsPictureLine(QByteArrayView line)
{
    // PictureLines asks this while it collects a block, so damage is known before any bytes are
    // unpacked. Four characters are the two blanks and a single byte.
    if (line.size() < 4 || line[0] != ' ' || line[1] != ' ')
        return false;
    const QByteArrayView hex = line.sliced(2);
    if (hex.size() % 2 != 0 || hex.size() > 2 * MaxPictureLineBytes)
        return false;
    return std::all_of(hex.begin(), hex.end(), [](char c) { return HexValue(c) >= 0; });
}

// Appends the bytes of a picture line ("  " and hex digits); false for a damaged line.
bool AppendHexLine(QByteArrayView line, QByteArray& out)
{
    if (line.size() < 4 || line[0] != ' ' || line[1] != ' ')
        return false;
    const QByteArrayView hex = line.sliced(2);
    if (hex.size() % 2 != 0 || hex.size() > 2 * MaxPictureLineBytes)
        return false;
    // The old size is remembered so that a bad digit in the middle of a line leaves out as it was.
    // The write pointer is taken after the resize, which may move the buffer.
    const qsizetype start = out.size();
    out.resize(start + hex.size() / 2);
    char* d = out.data() + start;
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            out.resize(start);
            return false;
        }
        *d++ = char((hi << 4) | lo);
    }
    return true;
}

// ---- zlib ---------------------------------------------------------------------------------

// Inflates data into out (outSize bytes at most); counts every byte the stream holds. False
// when the stream is damaged or holds more than limit bytes.
class TInflater
{
public:
    explicit TInflater(QByteArrayView data)
    {
        // The stream reads straight from data, so the bytes have to outlive this object. The cast
        // only satisfies the type of the field; inflate does not write to its input.
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        FStream.avail_in = uInt(data.size());
        // FStarted records that inflateEnd is due, while FOk may turn false later when the data
        // prove damaged. One flag for both would leak the state of a broken stream.
        FStarted = inflateInit(&FStream) == Z_OK;
        FOk = FStarted;
    }
    ~TInflater()
    {
        if (FStarted)
            inflateEnd(&FStream);
    }
    // A z_stream owns internal state that is tied to its address, and a copy would release it
    // twice.
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // Fills out completely; false when the stream ends or breaks before.
    bool Read(char* out, std::size_t size)
    {
        while (size > 0) {
            if (!FOk || FEnded)
                return false;
            // The output counter of zlib is narrower than size_t, so a large request is served in
            // portions of at most 1 GiB.
            const uInt chunk = uInt(std::min<std::size_t>(size, 1u << 30));
            FStream.next_out = reinterpret_cast<Bytef*>(out);
            FStream.avail_out = chunk;
            // One call may fill less than it was offered, so the loop goes on with the rest. A
            // call that yields nothing with no input left marks the stream as broken; a cut-off
            // stream thus ends the loop.
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            const std::size_t got = chunk - FStream.avail_out;
            out += got;
            size -= got;
            if (rc == Z_STREAM_END)
                FEnded = true;
            else if (rc != Z_OK)
                FOk = false;
            else if (got == 0 && FStream.avail_in == 0)
                FOk = false;
        }
        return true;
    }
    // Whether the stream ends exactly here (no byte more).
    bool AtEnd()
    {
        if (!FOk)
            return false;
        char probe;
        if (FEnded)
            return true;
        // After the last wanted byte, zlib may still have the end of the stream to process. One
        // more call with room for a single byte shows it: the end must be reported with that byte
        // unused.
        FStream.next_out = reinterpret_cast<Bytef*>(&probe);
        FStream.avail_out = 1;
        const int rc = inflate(&FStream, Z_NO_FLUSH);
        return rc == Z_STREAM_END && FStream.avail_out == 1;
    }
    // Reads and drops up to limit bytes; the number dropped, or -1 when the stream breaks.
    std::int64_t Skip(std::int64_t limit)
    {
        std::array<char, 65536> scratch;
        std::int64_t total = 0;
        // The test is <= and not <, because at exactly limit bytes the end of the stream still has
        // to be seen. A stream with one byte more, 401 for a limit of 400, leaves the loop with a
        // total above the limit, which the caller sees as unequal. The excess is at most one
        // scratch buffer.
        while (total <= limit) {
            if (!FOk)
                return -1;
            if (FEnded)
                return total;
            FStream.next_out = reinterpret_cast<Bytef*>(scratch.data());
            FStream.avail_out = uInt(scratch.size());
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            total += std::int64_t(scratch.size() - FStream.avail_out);
            if (rc == Z_STREAM_END)
                FEnded = true;
            else if (rc != Z_OK || (FStream.avail_out == scratch.size() && FStream.avail_in == 0))
                FOk = false;
        }
        return total;
    }

private:
    z_stream FStream {};
    bool FStarted = false;
    bool FOk = false;
    bool FEnded = false;
};

// The unpacked data start with width and height as 32-bit little-endian numbers, so this has to be
// the first read from an inflater.
bool ReadPictureSize(TInflater& inflater, std::int32_t& width, std::int32_t& height)
{
    char header[8];
    if (!inflater.Read(header, sizeof header))
        return false;
    width = qFromLittleEndian<std::int32_t>(header);
    height = qFromLittleEndian<std::int32_t>(header + 4);
    // The sides are multiplied in 64 bits, so the product cannot overflow before it is compared
    // with the pixel limit. Zero and negative sides are refused.
    return width >= 1 && height >= 1 && width <= MaxPictureSide && height <= MaxPictureSide
        && std::int64_t(width) * height <= MaxPicturePixels;
}

} // namespace

// ---- line and text routines ---------------------------------------------------------------

bool TStoreLineReader::ReadLine(QByteArrayView& line)
{
    // The start is noted even at the end of the data, so that a PushBack after a failed read
    // changes nothing.
    FLastPos = FPos;
    FTooLong = false;
    if (FPos >= FData.size())
        return false;
    qsizetype end = FData.indexOf('\n', FPos);
    // The last line may lack its line feed; it then ends with the data.
    const qsizetype next = end < 0 ? FData.size() : end + 1;
    if (end < 0)
        end = FData.size();
    qsizetype stop = end;
    if (stop > FPos && FData[stop - 1] == '\r')
        --stop;
    ++FLineNumber;
    if (stop - FPos > MaxStoreLineLength) {
        // A line that is too long still counts and returns true with an empty view. Callers have
        // to ask TooLong() first, or they would take it for the empty line that ends a block.
        FTooLong = true;
        line = QByteArrayView();
    } else {
        // The view points into the data given to the reader and is valid only as long as those
        // bytes are.
        line = FData.sliced(FPos, stop - FPos);
    }
    FPos = next;
    return true;
}

void TStoreLineReader::PushBack()
{
    // One line can be given back; a second call in a row finds both positions equal and does
    // nothing. The line number goes back too, so messages stay right when the line is read again.
    if (FPos != FLastPos) {
        FPos = FLastPos;
        --FLineNumber;
    }
}

void WriteStreamLine(QByteArrayView line, QByteArray& stream)
{
    stream.append(line);
    stream.append('\n');
}

QString EscapeLineBreaks(const QString& text)
{
    // A line break of two characters is one; a lone carriage return breaks a line too (it
    // parts words, as on the printed sheet).
    QString result = text;
    // The pair has to be replaced first: turning '\r' into '\n' before it would make two line
    // feeds, and so two escapes, out of one break.
    result.replace(u"\r\n"_s, u"\n"_s);
    result.replace(u'\r', u'\n');
    result.replace(u'\n', QChar(EscapeChar));
    return result;
}

QString UnescapeLineBreaks(const QString& text)
{
    QString result = text;
    // A break comes back as a line feed whatever it was before, so "a\r\nb" returns as "a\nb".
    result.replace(QChar(EscapeChar), u'\n');
    return result;
}

namespace {

void CompressPictureBlock(const TBitmap32& picture, QByteArray& stream)
{
    // Four bytes per pixel follow the eight bytes of the size.
    const std::int64_t pixelBytes = picture.PixelCount() * 4;
    QByteArray raw;
    raw.resize(qsizetype(8 + pixelBytes));
    qToLittleEndian<std::int32_t>(picture.Width(), raw.data());
    qToLittleEndian<std::int32_t>(picture.Height(), raw.data() + 4);
    // On a little-endian machine the pixels already lie in memory as they are stored and can be
    // copied in one go; elsewhere each one is converted.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(raw.data() + 8, picture.Bits(), std::size_t(pixelBytes));
    } else {
        for (std::int64_t i = 0; i < picture.PixelCount(); ++i)
            qToLittleEndian<std::uint32_t>(picture.Bits()[i], raw.data() + 8 + 4 * i);
    }
    // This is the largest size the result can need. compress2 then puts the real size into the
    // same variable, and the lines below use that one, not packed.size().
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray packed;
    packed.resize(qsizetype(size));
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9)
        != Z_OK)
        throw Exception(u"The picture could not be compressed."_s);
    static constexpr char Digits[] = "0123456789ABCDEF";
    // The division rounds up: 70 bytes take three lines of 32, 32 and 6 bytes. With two digits a
    // byte and three more characters a line, that is 140 + 9 = 149 characters to reserve.
    const qsizetype lines = (qsizetype(size) + PictureLineBytes - 1) / PictureLineBytes;
    stream.reserve(stream.size() + qsizetype(size) * 2 + lines * 3);
    for (qsizetype at = 0; at < qsizetype(size); at += PictureLineBytes) {
        const qsizetype n = std::min<qsizetype>(PictureLineBytes, qsizetype(size) - at);
        char line[2 + 2 * PictureLineBytes + 1];
        line[0] = ' ';
        line[1] = ' ';
        for (qsizetype i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(packed[at + i]);
            line[2 + 2 * i] = Digits[b >> 4];
            line[3 + 2 * i] = Digits[b & 15];
        }
        line[2 + 2 * n] = '\n';
        stream.append(line, 3 + 2 * n);
    }
}

} // namespace

void WritePictureBlock(const TBitmap32& picture, QByteArray& stream)
{
    // With a cache in force, the text of the block comes from the cache, and the function passed
    // along tells it how to make one. Without a cache, the picture is compressed at each call.
    if (TPictureBlockCache* cache = TPictureBlockCache::Current()) {
        stream.append(cache->Block(
            picture, [&picture](QByteArray& block) { CompressPictureBlock(picture, block); }));
        return;
    }
    CompressPictureBlock(picture, stream);
}

// The lines are joined to one compressed stream and unpacked twice, first to count and then to
// fill the bitmap. Damage of whatever kind gives an empty bitmap, which callers test with Empty().
TBitmap32 ReadPictureBlock(const std::vector<QByteArrayView>& lines)
{
    QByteArray packed;
    for (const QByteArrayView line : lines)
        if (!AppendHexLine(line, packed))
            return {};
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::int64_t pixelBytes = [&] {
        TInflater inflater(packed);
        if (!ReadPictureSize(inflater, width, height))
            return std::int64_t(-1);
        // A first pass only counts, so that nothing is allocated for a stream that holds more
        // or less than its size says.
        const std::int64_t expected = std::int64_t(width) * height * 4;
        // For a picture of 10 by 10, exactly 400 bytes have to follow the size; 399 or 401 are
        // refused.
        return inflater.Skip(expected) == expected ? expected : std::int64_t(-1);
    }();
    if (pixelBytes < 0)
        return {};
    // The pixels need no initial value, because Read either fills the whole buffer or fails, and
    // then the bitmap is dropped.
    TBitmap32 picture = TBitmap32::Uninitialized(width, height);
    // A new inflater starts at the beginning again, so the size is read a second time merely to
    // get past its eight bytes.
    TInflater inflater(packed);
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (!ReadPictureSize(inflater, w, h)
        || !inflater.Read(reinterpret_cast<char*>(picture.Bits()), std::size_t(pixelBytes))
        || !inflater.AtEnd())
        return {};
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
        for (std::int64_t i = 0; i < picture.PixelCount(); ++i)
            picture.Bits()[i] = qFromLittleEndian(picture.Bits()[i]);
    }
    return picture;
}

bool SplitNameValueLine(QByteArrayView line, QByteArrayView& name, QByteArrayView& value)
{
    // The first '=' divides the line, so a value may hold more of them: "Text=a=b" gives "Text"
    // and "a=b". A line without '=' or without a name is refused, and name and value stay
    // untouched.
    const qsizetype eq = line.indexOf('=');
    if (eq <= 0)
        return false;
    name = line.first(eq);
    value = line.sliced(eq + 1);
    return true;
}

namespace {

// Calls take(piece) for every piece of text cut at ',' and ';' (an empty last piece is none),
// until take returns false.
template <typename Take> void ForEachPiece(QByteArrayView text, Take take)
{
    // Comma and semicolon count alike, so pairs of coordinates come from the order of the pieces
    // and not from the separators. An empty piece in the middle is passed on: "1,,2" gives three
    // pieces.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != ',' && text[end] != ';')
            ++end;
        if (!take(text.sliced(start, end - start)))
            return;
        start = end + 1;
    }
}

} // namespace

TArrayOfFloatPoint TextToFloatPoints(QByteArrayView text, int maxPoints, bool* truncated)
{
    TArrayOfFloatPoint points;
    if (truncated)
        *truncated = false;
    bool haveX = false;
    double x = 0;
    ForEachPiece(text, [&](QByteArrayView piece) {
        const double v = ReadFloat(piece);
        if (!haveX) {
            // The limit is tested when a further x turns up, so truncated is set only if more
            // numbers follow and not when the list ends exactly at the limit.
            if (int(points.size()) >= maxPoints) {
                if (truncated)
                    *truncated = true;
                return false;
            }
            x = v;
            haveX = true;
            return true;
        }
        // A point is added once its y is there, and an x left over at the end is dropped. In
        // "1,?;3,4" the unreadable piece becomes 0 and the points are (1, 0) and (3, 4).
        points.emplace_back(ClampCoordinate(x), ClampCoordinate(v));
        haveX = false;
        return true;
    });
    return points;
}

std::uint32_t ValIntDef(QByteArrayView text, std::uint32_t defaultValue)
{
    std::int64_t value = 0;
    // The range covers signed and unsigned 32-bit notation, so -1 and 4294967295 both give the
    // same bits. Anything outside it gives the default.
    if (!Delphi::TryStrToInt64(Latin(TrimView(text)), value) || value < INT32_MIN
        || value > std::int64_t(UINT32_MAX))
        return defaultValue;
    return std::uint32_t(value);
}

std::vector<std::uint32_t> TextToIntegerArray(QByteArrayView text, int maxCount)
{
    std::vector<std::uint32_t> result;
    ForEachPiece(text, [&](QByteArrayView piece) {
        if (int(result.size()) >= maxCount)
            return false;
        // An unreadable element becomes 0 instead of vanishing, so the ones after it keep their
        // index.
        result.push_back(ValIntDef(piece, 0));
        return true;
    });
    return result;
}

namespace {

// Whether value is the double nearest to a number with no more decimals than scale has zeros
// (100, 10000), of a size far below the 15 digits a double keeps. Such a number is written
// with those decimals exactly and reads back as the same double. Checked with whole numbers,
// both exact here: the quotient is the double nearest to the decimal.
bool IsOnStoreGrid(double value, double scale)
{
    // With the larger scale of 10000 the limit gives 1e15 steps, still below 2^53, up to which a
    // double holds whole numbers exactly. The negated comparison also turns away values that are
    // not numbers.
    constexpr double Limit = 1e11;
    if (!(std::abs(value) < Limit))
        return false;
    // At scale 100, 12.34 gives 1234 steps and divides back to itself. 12.345 has to be rounded to
    // whole steps and does not come back equal.
    return std::nearbyint(value * scale) / scale == value;
}

// The text of a number on the grid of scale: its whole number of steps with the point put in,
// the digits the general routine would write for it, without its work.
QByteArray GridText(double value, double scale, int decimals)
{
    // Traced with two decimals: 12.34 has the digits "1234" and two places before the point. -0.05
    // has 5 steps, so whole is 1 - 2 = -1, and sign, "0", point, one filling zero and "5" make
    // "-0.05".
    const auto steps = static_cast<std::int64_t>(std::nearbyint(value * scale));
    std::array<char, 24> digits {};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(),
        steps < 0 ? std::uint64_t(0) - std::uint64_t(steps) : std::uint64_t(steps));
    (void)ec;
    const QByteArrayView all(digits.data(), end);
    const qsizetype whole = all.size() - decimals;
    QByteArray text;
    text.reserve(all.size() + 3);
    if (steps < 0)
        text.append('-');
    if (whole > 0)
        text.append(all.first(whole));
    else
        text.append('0');
    text.append('.');
    if (whole < 0)
        text.append(-whole, '0');
    text.append(all.sliced(std::max<qsizetype>(whole, 0)));
    return text;
}

QByteArray StoreText(double value, double scale, int decimals)
{
    // The value has to be on the grid for the short way, because GridText would otherwise round by
    // its own rule instead of the general routine's.
    return IsOnStoreGrid(value, scale) ? GridText(value, scale, decimals)
                                       : Delphi::FloatToText(value, decimals).toLatin1();
}

} // namespace

QByteArray StoreFloat2(double value)
{
    return StoreText(value, 100, 2);
}

QByteArray StoreFloat4(double value)
{
    return StoreText(value, 10000, 4);
}

double OnStoreGrid2(double value)
{
    // The store never writes "-0.00"; minus zero reads back as zero.
    if (IsOnStoreGrid(value, 100))
        return value == 0 ? 0.0 : value;
    // A value off the grid is rounded by writing and reading it, so that memory holds exactly what
    // a later load will give.
    return ReadFloat(StoreFloat2(value));
}

double OnStoreGrid4(double value)
{
    if (IsOnStoreGrid(value, 10000))
        return value == 0 ? 0.0 : value;
    double onGrid = value;
    // When the written text does not read back as a number, the value stays as it is, whereas
    // OnStoreGrid2 gives 0 in that case.
    return Delphi::TryStrToFloat(Latin(StoreFloat4(value)), onGrid) ? onGrid : value;
}

// ---- writing ----------------------------------------------------------------------------------

namespace {

void WriteProperty(const TPublishedObject& object, const TPropertyInfo& p, const QByteArray& prefix,
    QByteArray& stream)
{
    const auto line = [&](QByteArrayView value) {
        stream.append(prefix);
        stream.append(p.Name.toLatin1());
        stream.append('=');
        stream.append(value);
        stream.append('\n');
    };
    // Integers, cardinals and enumerations are left out when they equal their default, so the
    // constructor has to supply that value on loading. Sets, strings and arrays are left out when
    // empty, the latter two unless StoreEmpty asks for the line. Floats are written whatever their
    // value.
    switch (p.Kind) {
    case TPropertyKind::pkInteger: {
        const std::int64_t v = p.GetOrdinal(object);
        if (!p.Default || v != *p.Default)
            line(QByteArray::number(v));
        break;
    }
    case TPropertyKind::pkCardinal: {
        const std::int64_t v = p.GetOrdinal(object);
        // Cardinals are written as '$' and eight hex digits, such as $00FF0000, a form ValIntDef
        // reads back.
        if (!p.Default || v != *p.Default)
            line(QByteArray('$' + Delphi::IntToHex(std::uint32_t(v), 8).toLatin1()));
        break;
    }
    case TPropertyKind::pkEnumeration: {
        const std::int64_t v = p.GetOrdinal(object);
        if (!p.Default || v != *p.Default)
            line(p.Type->MemberName(v).toLatin1());
        break;
    }
    case TPropertyKind::pkSet: {
        const std::int64_t bits = p.GetOrdinal(object);
        QByteArray text;
        // At most 63 members are looked at, so the shifted bit stays clear of the sign; SetValue
        // accepts ordinals up to 62 to match.
        for (std::size_t i = 0; i < p.Type->Members().size() && i < 63; ++i)
            if (bits & (std::int64_t(1) << i)) {
                if (!text.isEmpty())
                    text.append(',');
                text.append(p.Type->Members()[i].toLatin1());
            }
        if (!text.isEmpty())
            line(text);
        break;
    }
    case TPropertyKind::pkFloat:
        line(StoreFloat4(p.GetFloat(object)));
        break;
    case TPropertyKind::pkAnsiString: {
        const QByteArray v = p.GetBytes(object);
        if (!v.isEmpty() || p.StoreEmpty)
            line(v);
        break;
    }
    case TPropertyKind::pkUnicodeString: {
        // The breaks are escaped before the text is encoded, since a line feed left in would cut
        // the property into two lines.
        const QByteArray v = EscapeLineBreaks(p.GetString(object)).toUtf8();
        if (!v.isEmpty() || p.StoreEmpty)
            line(v);
        break;
    }
    case TPropertyKind::pkIntegerArray: {
        const std::vector<std::uint32_t> values = p.GetArray(object);
        if (values.empty() && !p.StoreEmpty)
            break;
        QByteArray text;
        for (std::uint32_t v : values) {
            if (!text.isEmpty())
                text.append(',');
            text.append(QByteArray('$' + Delphi::IntToHex(v, 8).toLatin1()));
        }
        line(text);
        break;
    }
    case TPropertyKind::pkClass:
        // A nested object adds its name and a dot to the prefix: a property Size inside an object
        // Font is written as "Font.Size=", which PropertyLine takes apart again. A null object
        // writes nothing.
        if (p.Name != u"Properties"_s)
            if (const TPublishedObject* nested = p.GetObject(object))
                SaveDrawObjectProperties(
                    *nested, QString::fromLatin1(prefix) + p.Name + u'.', stream);
        break;
    case TPropertyKind::pkMethod:
        break;
    }
}

} // namespace

void SaveDrawObjectProperties(
    const TPublishedObject& object, const QString& prefix, QByteArray& stream)
{
    const QByteArray latinPrefix = prefix.toLatin1();
    for (const TPropertyInfo& p : object.ClassInfo().Properties())
        if (p.Stored)
            WriteProperty(object, p, latinPrefix, stream);
}

void SaveDrawObjectToStream(const TDrawObjLayerBase& layer, QByteArray& stream)
{
    stream.append('[');
    stream.append(layer.ClassInfo().Name().toLatin1());
    stream.append("]\n");
    // The class decides through UnpublishedProps which of these special lines it has and in what
    // order.
    for (const QString& name : layer.UnpublishedProps()) {
        if (name == u"ControlBtns"_s) {
            stream.append("ControlBtns=");
            // Every point ends with a semicolon, the last one too, as in
            // "10.00,20.00;30.50,40.00;". ForEachPiece makes no extra piece of that ending.
            for (const QPointF& p : layer.ControlBtnsAsFloat()) {
                stream.append(StoreFloat2(p.x()));
                stream.append(',');
                stream.append(StoreFloat2(p.y()));
                stream.append(';');
            }
            stream.append('\n');
        } else if (name == u"RotationPoint"_s) {
            stream.append("RotationPoint=");
            stream.append(StoreFloat2(layer.RotationPoint().x()));
            stream.append(',');
            stream.append(StoreFloat2(layer.RotationPoint().y()));
            stream.append('\n');
        } else if (name == u"PictureData"_s) {
            // A picture in memory wins over unread data. With neither, the line stays empty, and
            // reading it gives the object an empty picture.
            const TBitmap32* picture = layer.StorePicture();
            if (picture && !picture->Empty()) {
                stream.append("PictureData={\n");
                WritePictureBlock(*picture, stream);
                stream.append("}\n");
            } else if (!layer.UnreadPictureData().isEmpty()) {
                // Data this program could not read goes back as it came: another version
                // may read it.
                stream.append("PictureData={\n");
                AppendKeptLines(stream, layer.UnreadPictureData());
                stream.append("}\n");
            } else {
                stream.append("PictureData=\n");
            }
        } else {
            // A class that names a special property without a branch here fails at once instead of
            // saving incomplete blocks. The stream then already holds the start of the block.
            throw Exception(u"Unknown property type: "_s + name);
        }
    }
    SaveDrawObjectProperties(layer, QString(), stream);
    // The empty line is where ReadBlock stops.
    stream.append('\n');
}

void SaveDrawObjectsToStream(const TLayerCollection& collection, QByteArray& stream)
{
    // Layers that are not drawing objects are passed over; the others are written in the order of
    // the collection.
    for (int i = 0; i < collection.Count(); ++i)
        if (const auto* object = dynamic_cast<const TDrawObjLayerBase*>(&collection.Items(i)))
            SaveDrawObjectToStream(*object, stream);
}

// ---- reading ----------------------------------------------------------------------------------

namespace {

class TObjectReader
{
public:
    TObjectReader(TStoreLineReader& lines, TReporter& reporter)
        : FLines(lines)
        , FReporter(reporter)
    { }

    // One property line into object (nested names go into the objects they name).
    void PropertyLine(TPublishedObject& object, QByteArrayView line);
    // Picture lines after "PictureData={" up to "}"; a damaged line ends the block there and
    // is read again as an ordinary line. A block that gives no picture goes into unread as it
    // stands, each line with a line feed. While references are read (an undo step), the block
    // may be one reference line.
    TBitmap32 PictureLines(QByteArray& unread);
    // Lines up to the next header (which is read again) or the end.
    // kept (when given) takes the skipped lines, each with a line feed.
    void SkipToHeader(QByteArray* kept = nullptr);
    // The next line that is not too long (those are reported and skipped); false at the end.
    bool NextLine(QByteArrayView& line);
    // The class name of the next block's header; lines before it that start no block are
    // reported and skipped. False at the end.
    bool NextHeader(QString& name);

    [[nodiscard]] int Line() const { return FLines.LineNumber(); }
    TReporter& Reporter() { return FReporter; }

private:
    void SetValue(TPublishedObject& object, const TPropertyInfo& p, QByteArrayView value);

    TStoreLineReader& FLines;
    TReporter& FReporter;
};

void TObjectReader::PropertyLine(TPublishedObject& object, QByteArrayView line)
{
    TPublishedObject* current = &object;
    QByteArrayView rest = line;
    // Each round takes one name before a dot and steps into that object: "Font.Size=12" goes into
    // Font and leaves "Size=12". The limit bounds the depth of nesting; a name with still more
    // dots then fails the lookup below as unknown.
    for (int depth = 0; depth < 16; ++depth) {
        const qsizetype eq = rest.indexOf('=');
        if (eq <= 0)
            return; // no name: not a property line
        // The search for a dot covers just the part before '=', so a value such as 1.5 is not
        // taken for a nested name.
        const qsizetype dot = rest.first(eq).indexOf('.');
        if (dot < 0)
            break;
        const QString prefix = Latin(rest.first(dot));
        const TPropertyInfo* p = current->ClassInfo().FindProperty(prefix);
        TPublishedObject* nested = p && p->Kind == TPropertyKind::pkClass && p->GetMutableObject
            ? p->GetMutableObject(*current)
            : nullptr;
        if (!nested) {
            FReporter.Add(Line(),
                "\"%s\" names no object of this drawing object; the line was skipped.",
                { Latin(rest.first(eq)) });
            return;
        }
        current = nested;
        rest = rest.sliced(dot + 1);
    }
    QByteArrayView name;
    QByteArrayView value;
    if (!SplitNameValueLine(rest, name, value))
        return;
    const TPropertyInfo* p = current->ClassInfo().FindProperty(Latin(name));
    // An unknown or read-only property costs its own line and a message, and the rest of the block
    // is still read.
    if (!p || p->IsReadOnly()) {
        FReporter.Add(
            Line(), "The property \"%s\" is unknown; the line was skipped.", { Latin(name) });
        return;
    }
    SetValue(*current, *p, value);
}

void TObjectReader::SetValue(TPublishedObject& object, const TPropertyInfo& p, QByteArrayView value)
{
    switch (p.Kind) {
    case TPropertyKind::pkCardinal:
        p.SetOrdinal(object, ValIntDef(value, 0));
        break;
    case TPropertyKind::pkInteger:
        p.SetOrdinal(object, ReadInteger(value));
        break;
    case TPropertyKind::pkEnumeration: {
        const int ordinal = p.Type->MemberOrdinal(Latin(TrimView(value)));
        if (ordinal < 0) {
            FReporter.Add(Line(), "\"%s\" is no value of %s; the property keeps its value.",
                { QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 100))), p.Name });
            return;
        }
        p.SetOrdinal(object, ordinal);
        break;
    }
    case TPropertyKind::pkSet: {
        // The bits are collected first and set once all names are known, so one unknown member
        // leaves the whole property as it was. Empty pieces are passed over, and an empty value
        // therefore clears the set.
        std::int64_t bits = 0;
        bool known = true;
        ForEachPiece(value, [&](QByteArrayView piece) {
            const QByteArrayView member = TrimView(piece);
            if (member.isEmpty())
                return true;
            const int ordinal = p.Type->MemberOrdinal(Latin(member));
            if (ordinal < 0 || ordinal > 62) {
                known = false;
                return false;
            }
            bits |= std::int64_t(1) << ordinal;
            return true;
        });
        if (!known) {
            FReporter.Add(Line(), "\"%s\" is no value of %s; the property keeps its value.",
                { QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), 100))), p.Name });
            return;
        }
        p.SetOrdinal(object, bits);
        break;
    }
    case TPropertyKind::pkFloat:
        // A number read with more decimals keeps only those the store writes: what an object
        // makes of it (the margin a border or an arrow head takes, rounded up to whole pixels)
        // is then the same after the first save as after the second.
        (p.ReadFloat ? p.ReadFloat : p.SetFloat)(object, OnStoreGrid4(ReadFloat(value)));
        break;
    case TPropertyKind::pkAnsiString:
        p.SetBytes(object, value.toByteArray());
        break;
    case TPropertyKind::pkUnicodeString:
        // The reverse of writing: decode first, then turn the escapes into line feeds.
        p.SetString(object, UnescapeLineBreaks(QString::fromUtf8(value)));
        break;
    case TPropertyKind::pkIntegerArray:
        p.SetArray(object,
            TextToIntegerArray(
                value, p.Name == u"FillColors"_s ? MaxFillColors : MaxArrayElements));
        break;
    case TPropertyKind::pkClass:
    case TPropertyKind::pkMethod:
        break;
    }
}

namespace {

// The picture of a block an undo step keeps: the one the cache wrote it from, else decoded.
TBitmap32 ReferencedPicture(const QByteArray& block, TPictureBlockCache* cache)
{
    // A picture the cache still has spares the unpacking; an empty answer means the block has to
    // be decoded.
    if (cache) {
        TBitmap32 kept = cache->PictureOfBlock(block);
        if (!kept.Empty())
            return kept;
    }
    std::vector<QByteArrayView> lines;
    // The block is cut into views without copying. They point into block, which has to stay
    // unchanged until the picture is read.
    for (qsizetype at = 0; at < block.size();) {
        qsizetype end = block.indexOf('\n', at);
        end = end < 0 ? block.size() : end;
        if (end > at)
            lines.push_back(QByteArrayView(block).sliced(at, end - at));
        at = end + 1;
    }
    TBitmap32 picture = ReadPictureBlock(lines);
    // The decoded picture is handed to the cache, and only if decoding worked, so that a later
    // request for the same block can find it.
    if (cache && !picture.Empty())
        cache->KeepPictureOfBlock(block, picture);
    return picture;
}

void KeepLines(const std::vector<QByteArrayView>& lines, QByteArray& kept)
{
    for (const QByteArrayView line : lines)
        TReadPictureReferences::AppendKeptLine(kept, line);
}

} // namespace

TBitmap32 TObjectReader::PictureLines(QByteArray& unread)
{
    static constexpr const char* Unreadable
        = "The picture data could not be read; it is kept as it is and the object shows no "
          "picture.";
    std::vector<QByteArrayView> lines;
    QByteArrayView line;
    // The message is to name the line that opened the block, so its number is kept before reading
    // goes on.
    const int first = FLines.LineNumber();
    const TReadPictureReferences* references = TReadPictureReferences::Current();
    const QByteArray* referenced = nullptr;
    bool damaged = false;
    while (FLines.ReadLine(line)) {
        if (!FLines.TooLong() && TrimView(line) == "}")
            break;
        // Just the first line of a block can be a reference. Once one is found, nothing but the
        // closing "}" may follow, otherwise the block counts as damaged.
        if (references && !referenced && lines.empty() && !FLines.TooLong()) {
            referenced = references->Block(line);
            if (referenced)
                continue;
        }
        // Picture lines start with two blanks; any other line means the block ended without
        // its "}", and it is read again as an ordinary line.
        if (referenced || FLines.TooLong() || !line.startsWith("  ")) {
            FLines.PushBack();
            damaged = true;
            break;
        }
        // A malformed line that still starts with two blanks does not end the block. Collecting
        // goes on, so that the damaged block can be kept with its remaining lines.
        damaged = damaged || !IsPictureLine(line);
        lines.push_back(line);
    }
    if (referenced && !damaged)
        return ReferencedPicture(*referenced, references->Cache());
    // A block known to be damaged is not decoded. Data that end without "}" are still tried, since
    // the compressed stream itself shows whether it is complete.
    TBitmap32 picture = damaged ? TBitmap32() : ReadPictureBlock(lines);
    if (picture.Empty()) {
        FReporter.Add(first, Unreadable);
        KeepLines(lines, unread);
    }
    return picture;
}

void TObjectReader::SkipToHeader(QByteArray* kept)
{
    QByteArrayView line;
    while (FLines.ReadLine(line)) {
        if (FLines.TooLong())
            continue;
        // Empty lines do not stop the skipping, only a header does. It is pushed back because
        // NextHeader has to read it.
        if (IsHeader(TrimView(line))) {
            FLines.PushBack();
            return;
        }
        if (kept)
            TReadPictureReferences::AppendKeptLine(*kept, line);
    }
}

// A point as it reads back after it was stored ("%1.2f").
QPointF OnStoreGrid(const QPointF& p)
{
    return { OnStoreGrid2(p.x()), OnStoreGrid2(p.y()) };
}

bool TObjectReader::NextLine(QByteArrayView& line)
{
    while (FLines.ReadLine(line)) {
        if (!FLines.TooLong())
            return true;
        FReporter.Add(Line(), "The line is too long; it was skipped.");
    }
    return false;
}

bool TObjectReader::NextHeader(QString& name)
{
    QByteArrayView line;
    while (NextLine(line)) {
        const QByteArrayView trimmed = TrimView(line);
        if (trimmed.isEmpty())
            continue;
        if (IsHeader(trimmed)) {
            name = Latin(trimmed.sliced(1, trimmed.size() - 2));
            return true;
        }
        FReporter.Add(
            Line(), "No drawing object starts here; the lines up to the next one were skipped.");
        // Passing over the whole run of stray lines here gives one message for the run instead of
        // one for each line.
        SkipToHeader();
    }
    return false;
}

// Reads one block's lines into object: the special lines, then the property lines, up to an
// empty line, the next header or the end.
void ReadBlock(TObjectReader& reader, TStoreLineReader& lines, TDrawObjLayerBase& object)
{
    std::optional<TArrayOfFloatPoint> points;
    std::optional<QPointF> rotation;
    bool picture = false;
    // The number of the header line is kept for the message about missing control points, which
    // comes after the whole block has been read.
    const int header = lines.LineNumber();
    const bool hasPicture = object.UnpublishedProps().contains(u"PictureData"_s);
    QByteArrayView line;
    while (reader.NextLine(line)) {
        const QByteArrayView trimmed = TrimView(line);
        if (trimmed.isEmpty())
            break;
        if (IsHeader(trimmed)) {
            lines.PushBack();
            break;
        }
        // The first line of each special kind is taken; a repeated one falls through to
        // PropertyLine. The numbers given to sliced are the lengths of the names with their '='.
        if (!points && line.startsWith("ControlBtns=")) {
            bool truncated = false;
            points = TextToFloatPoints(line.sliced(12), MaxControlBtns, &truncated);
            if (truncated)
                reader.Reporter().Add(
                    lines.LineNumber(), "Only the first %d points were read.", { MaxControlBtns });
            continue;
        }
        if (!rotation && line.startsWith("RotationPoint=")) {
            const TArrayOfFloatPoint p = TextToFloatPoints(line.sliced(14), 1);
            if (!p.empty())
                rotation = p.front();
            continue;
        }
        if (hasPicture && !picture && line.startsWith("PictureData=")) {
            picture = true;
            QByteArray unread;
            object.SetStorePicture(
                TrimView(line.sliced(12)) == "{" ? reader.PictureLines(unread) : TBitmap32());
            // Unread data are set even when empty, so that a picture that was read leaves no old
            // data behind.
            object.SetUnreadPictureData(std::move(unread));
            continue;
        }
        reader.PropertyLine(object, line);
    }
    // The stored geometry wins over what the property setters made of it. Geometry that does
    // not come from the block is put on the grid of the stored numbers too, so that the object
    // is stored again as it is now.
    object.SetRotationPoint(OnStoreGrid(rotation.value_or(object.RotationPoint())));
    // A count the class does not allow, such as seven points for a block arrow, is treated like a
    // missing line.
    const bool usable = points && object.IsValidControlBtnCount(int(points->size()));
    if (!usable)
        reader.Reporter().Add(header,
            "The object \"%s\" has no usable control points; it keeps the shape it starts with.",
            { object.ClassInfo().Name() });
    TArrayOfFloatPoint geometry = usable ? *points : object.ControlBtnsAsFloat();
    for (QPointF& p : geometry)
        p = OnStoreGrid(p);
    // This has to come after the property lines, because setters such as SetPointCount and
    // SetRegular of a polygon lay out the points anew.
    object.SetStoredControlBtns(geometry);
}

} // namespace

int LoadDrawObjectsFromStream(TLayerCollection& collection, QByteArrayView stream,
    const TObjectLoadedEvent& onObjectLoaded, TStoreReadReport* report)
{
    TReporter reporter(report);
    TStoreLineReader lines(stream);
    TObjectReader reader(lines, reporter);
    QSet<const TClassInfo*> once;
    int count = 0;
    QString name;
    // A skipped block is kept as it was read, for the writer to put back.
    const auto skipBlock = [&] {
        // NextHeader has already consumed the header line, so it is rebuilt from the name before
        // the rest of the block is added.
        QByteArray block = '[' + name.toLatin1() + "]\n";
        reader.SkipToHeader(&block);
        if (report)
            report->UnreadBlocks.push_back(std::move(block));
    };
    bool full = false;
    while (reader.NextHeader(name)) {
        // Reaching the limit does not end the loop: the remaining blocks still pass through
        // skipBlock, so that a report can keep them. The message is given once, guarded by full.
        if (count >= MaxDrawObjects) {
            if (!full)
                reporter.Add(lines.LineNumber(),
                    "The drawing holds more than %d objects; the objects from here on were not "
                    "read.",
                    { MaxDrawObjects });
            full = true;
            skipBlock();
            continue;
        }
        const TDrawObjClass* drawObjClass = DrawObjClasses().Find(name);
        if (!drawObjClass) {
            reporter.Add(lines.LineNumber(),
                "The drawing object \"%s\" is unknown; it was skipped.", { name.left(100) });
            skipBlock();
            continue;
        }
        if (drawObjClass->OnePerDrawing && once.contains(drawObjClass->Info)) {
            reporter.Add(lines.LineNumber(), "A second \"%s\" was skipped.", { name });
            skipBlock();
            continue;
        }
        // The class is noted before its block is read, so a first object with damaged contents
        // also bars a second one.
        once.insert(drawObjClass->Info);
        TDrawObjLayerBase& object = drawObjClass->Create(collection);
        // The object is in an update from here until its geometry is set, so the single setters do
        // not act on a half-read object one by one.
        object.BeginUpdate();
        ReadBlock(reader, lines, object);
        // The object is painted when it is first shown, at the scale it is shown at.
        object.EndUpdateUnpainted();
        // Created objects are counted, not blocks; skipped blocks are missing from the result.
        ++count;
        if (onObjectLoaded)
            onObjectLoaded(object);
    }
    return count;
}

void LoadDrawObjectProperties(
    TPublishedObject& object, QByteArrayView stream, TStoreReadReport* report)
{
    TReporter reporter(report);
    TStoreLineReader lines(stream);
    TObjectReader reader(lines, reporter);
    QByteArrayView line;
    // The lines here have no block header, as SaveDrawObjectProperties writes them, and the first
    // empty line ends them.
    while (reader.NextLine(line)) {
        if (TrimView(line).isEmpty())
            return;
        reader.PropertyLine(object, line);
    }
}

// ---- scanning ---------------------------------------------------------------------------------

bool TStoreValueList::Contains(QStringView name) const
{
    return std::any_of(
        FItems.begin(), FItems.end(), [&](const auto& item) { return item.first == name; });
}

QString TStoreValueList::Value(QStringView name) const
{
    // The first of several equal names wins. An unknown name gives an empty string just like an
    // empty value, so Contains is needed to tell them apart.
    for (const auto& item : FItems)
        if (item.first == name)
            return item.second;
    return {};
}

void ScanDrawObjectsToLists(QByteArrayView stream,
    const std::function<void(const TStoreValueList& list)>& callback, TStoreReadReport* report)
{
    // These classes get their picture block joined to one value. For another class the opening
    // line becomes an ordinary value "{", and the hex lines, having no '=', are dropped.
    static const QStringList PictureClasses
        = { u"TDrawObjGraphic"_s, u"TDrawObjectMetaData"_s, u"TDrawObjectsSemioPhoto"_s };
    TReporter reporter(report);
    TStoreLineReader lines(stream);
    TObjectReader reader(lines, reporter);
    // One list serves all blocks and is cleared for the next, so a callback has to copy what it
    // wants to keep.
    TStoreValueList list;
    QByteArrayView line;
    QString name;
    while (reader.NextHeader(name)) {
        list.Clear();
        list.Add(u"_classname_"_s, name);
        const bool picture = PictureClasses.contains(name);
        bool pictureRead = false;
        while (reader.NextLine(line)) {
            const QByteArrayView t = TrimView(line);
            if (t.isEmpty())
                break;
            if (IsHeader(t)) {
                lines.PushBack();
                break;
            }
            if (picture && !pictureRead && TrimView(line) == "PictureData={") {
                pictureRead = true;
                QByteArray joined;
                QByteArrayView hex;
                // This loop reads from lines directly, so an overlong line ends the picture
                // without a message. The closing "}" is consumed, while a line without two leading
                // blanks is given back.
                while (lines.ReadLine(hex) && !lines.TooLong() && TrimView(hex) != "}") {
                    if (!hex.startsWith("  ")) {
                        lines.PushBack();
                        break;
                    }
                    // The lines are joined as they stand, so the value keeps the two blanks in
                    // front of each one.
                    joined.append(hex);
                }
                list.Add(u"PictureData"_s, QString::fromLatin1(joined));
                continue;
            }
            QByteArrayView key;
            QByteArrayView value;
            // Values are passed on as stored text: line breaks are still escaped, and nested names
            // keep their dots.
            if (SplitNameValueLine(line, key, value))
                list.Add(QString::fromUtf8(key), QString::fromUtf8(value));
        }
        // The callback runs for each block with a header, whether or not its class is registered,
        // because no object is created here.
        callback(list);
    }
}
