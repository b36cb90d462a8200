#pragma once

// The drawing-object store: the text form in which drawing objects leave memory (the object
// stream of pages and custom semios, ".oximage" files, the clipboard, default values of new
// objects). Lines end with one line feed; names and numbers are ASCII, text values UTF-8,
// without a byte-order mark. One block per object:
//
//     [TDrawObjRectangle]
//     ControlBtns=0.00,0.00;70.75,70.75;
//     RotationPoint=35.38,35.38
//     Font.Charset=1
//     ...
//     Top=-1.0000
//     (an empty line)
//
// Pictures add "PictureData={", lines of two blanks and 64 hexadecimal digits of a zlib stream
// (level 9) holding width, height and the non-premultiplied pixels, and "}". The property lines
// follow the published properties of the object's class (UPropertyRegistry.h). Numbers are
// written and read with '.' whatever the locale: "%1.2f" for the special lines (ties away from
// zero, never "-0.00"), "%1.4f" for floats, "%d" for integers, "$%8.8X" for colours.
//
// Reading loads what it can and reports what it skipped: a block of a class that is not
// registered is skipped up to the next header; a value that does not fit its property keeps
// the property's value; a block without usable control points keeps the shape its constructor
// made; a damaged picture stays empty. The last line needs no line feed, and one carriage
// return before a line feed is dropped.

#include "source/creator/UDrawObjLayers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Lines longer than this are skipped when read.
inline constexpr qsizetype MaxStoreLineLength = qsizetype(16) * 1024 * 1024;
// Picture lines hold at most this many bytes (twice as many hexadecimal digits).
inline constexpr int MaxPictureLineBytes = 4096;
// One drawing holds at most this many objects; blocks after them are skipped (and reported).
inline constexpr int MaxDrawObjects = 10000;

// What a reader skipped, one message per skipped line or value, for the user.
struct TStoreReadReport
{
    QStringList Messages;
    // The object blocks skipped whole (a class this program does not know, a second object of
    // a class that may occur once), header and lines as read, each line ending with a line
    // feed: written back after the objects, they survive a save.
    std::vector<QByteArray> UnreadBlocks;
    [[nodiscard]] bool Complete() const noexcept { return Messages.isEmpty(); }
};

// ---- writing ----------------------------------------------------------------------------------

// Appends one object block. Raises Exception "Unknown property type: " + name for a special
// line name the writer does not know.
void SaveDrawObjectToStream(const TDrawObjLayerBase& layer, QByteArray& stream);
// Appends the block of every drawing object of the collection, back to front.
void SaveDrawObjectsToStream(const TLayerCollection& collection, QByteArray& stream);
// Appends the property lines of any object with published properties, prefix before every
// name (empty for a top-level object): the property-only form of default values.
void SaveDrawObjectProperties(
    const TPublishedObject& object, const QString& prefix, QByteArray& stream);

// ---- reading ----------------------------------------------------------------------------------

using TObjectLoadedEvent = std::function<void(TDrawObjLayerBase& object)>;

// Reads object blocks into new objects of collection (each finished and then handed to
// onObjectLoaded; an object paints its bitmap when it is first shown). Returns the number of
// objects read. At most one object of a class registered as one per drawing is read; later
// blocks of it are skipped, as are the blocks after the first MaxDrawObjects objects.
int LoadDrawObjectsFromStream(TLayerCollection& collection, QByteArrayView stream,
    const TObjectLoadedEvent& onObjectLoaded = {}, TStoreReadReport* report = nullptr);
// Reads property lines into an existing object up to an empty line or the end.
void LoadDrawObjectProperties(
    TPublishedObject& object, QByteArrayView stream, TStoreReadReport* report = nullptr);

// The lines of one block as name and value, in the order read.
class TStoreValueList
{
public:
    void Add(QString name, QString value)
    {
        FItems.emplace_back(std::move(name), std::move(value));
    }
    void Clear() { FItems.clear(); }
    [[nodiscard]] bool Contains(QStringView name) const;
    // The value of the first line of that name; empty when there is none.
    [[nodiscard]] QString Value(QStringView name) const;
    [[nodiscard]] const std::vector<std::pair<QString, QString>>& Items() const noexcept
    {
        return FItems;
    }

private:
    std::vector<std::pair<QString, QString>> FItems;
};

// Reads object blocks without making objects: each block's lines become a list with the keys
// "_classname_", "ControlBtns", "RotationPoint", "PictureData" (the picture lines as they
// stand, for pictures and photos) and every property line's name ("Font.Name") and value.
void ScanDrawObjectsToLists(QByteArrayView stream,
    const std::function<void(const TStoreValueList& list)>& callback,
    TStoreReadReport* report = nullptr);

// ---- line and text routines --------------------------------------------------------------

// Hands out the lines of a stream: without the line feed and one carriage return before it;
// the last line needs no line feed.
class TStoreLineReader
{
public:
    explicit TStoreLineReader(QByteArrayView data)
        : FData(data)
    { }
    // False at the end. A line longer than MaxStoreLineLength comes back empty with TooLong().
    bool ReadLine(QByteArrayView& line);
    [[nodiscard]] bool TooLong() const noexcept { return FTooLong; }
    // The number of the line last read, from 1.
    [[nodiscard]] int LineNumber() const noexcept { return FLineNumber; }
    // The next ReadLine gives the line last read again.
    void PushBack();

private:
    QByteArrayView FData;
    qsizetype FPos = 0;
    qsizetype FLastPos = 0;
    int FLineNumber = 0;
    bool FTooLong = false;
};

void WriteStreamLine(QByteArrayView line, QByteArray& stream);
// Line breaks (a line feed, a carriage return and line feed, or a lone carriage return) become
// the character 27; and back, as line feeds.
[[nodiscard]] QString EscapeLineBreaks(const QString& text);
[[nodiscard]] QString UnescapeLineBreaks(const QString& text);
// Appends the picture lines (without "PictureData={" and "}").
void WritePictureBlock(const TBitmap32& picture, QByteArray& stream);
// The picture of hexadecimal lines (each two blanks and hex digits): empty when a line or the
// data is damaged, when the picture is larger than a picture may be, or when the zlib data
// holds more or less than its width and height say.
[[nodiscard]] TBitmap32 ReadPictureBlock(const std::vector<QByteArrayView>& lines);
// Name and value of "name=value" (the first '=' after the first character); false without.
[[nodiscard]] bool SplitNameValueLine(
    QByteArrayView line, QByteArrayView& name, QByteArrayView& value);
// Numbers cut at ',' and ';' (with '.' as decimal separator, invalid pieces 0), taken in
// pairs; an odd last number is dropped. At most maxPoints points; truncated tells whether
// there were more.
[[nodiscard]] TArrayOfFloatPoint TextToFloatPoints(
    QByteArrayView text, int maxPoints = MaxControlBtns, bool* truncated = nullptr);
// Numbers cut at ',' and ';', decimal or hexadecimal after '$' (invalid pieces 0).
[[nodiscard]] std::vector<std::uint32_t> TextToIntegerArray(QByteArrayView text, int maxCount);
// A 32-bit unsigned number, decimal or hexadecimal after '$'; defaultValue when invalid.
[[nodiscard]] std::uint32_t ValIntDef(QByteArrayView text, std::uint32_t defaultValue);
// "%1.2f" and "%1.4f" as the store writes them.
[[nodiscard]] QByteArray StoreFloat2(double value);
[[nodiscard]] QByteArray StoreFloat4(double value);
// A number as it reads back after StoreFloat2 or StoreFloat4 wrote it. Not a number or an
// infinity: 0 with two decimals, itself with four.
[[nodiscard]] double OnStoreGrid2(double value);
[[nodiscard]] double OnStoreGrid4(double value);
