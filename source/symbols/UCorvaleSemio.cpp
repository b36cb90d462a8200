/*
 * Loads a catalogue of part pictures from a folder or zip archive and composes layered semios from
 * it. Load and each picture's LoadBitmap read through ReadCatalogueFile, which hides the
 * difference between the two sources. The catalogue keeps an index from (category, value) to
 * picture position, built on first use and dropped whenever the pictures change. A composed semio
 * stores just texts, checks each choice against that index and looks the pictures up again when
 * drawing. It reaches the catalogue through its list, so the catalogue must outlive the list and
 * be filled before semios are added.
 */
#include "source/symbols/UCorvaleSemio.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/base/UAssert.h"
#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UFastKeysV.h"
#include "source/foundation/graphics/UGraphicsUtils.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/UUtilsZip.h"

#include <QBuffer>
#include <QDir>

namespace {

const QString ImageInfoFile = QStringLiteral("_imageinfo_.txt");
const QString DefaultImageInfoFile = QStringLiteral("_defaultimageinfo_.txt");
const QString DrawOrderFile = QStringLiteral("_draworder_.txt");
const QString ShowOrderFile = QStringLiteral("_showorder_.txt");

// Transparent white: what a missing part picture shows.
constexpr TColor32 EmptyPartColor { 0x00FFFFFFu };

// A file name from a catalogue, with '/' between folders. Names that would leave the
// catalogue (absolute, a drive, "..") give an empty text and load as missing pictures.
QString CatalogueRelativeName(const QString& name)
{
    // Separators are unified first, so the checks below see one form: "face\eyes.png" becomes
    // "face/eyes.png".
    QString result = name;
    result.replace(u'\\', u'/');
    if (result.isEmpty() || result.startsWith(u'/') || (result.size() >= 2 && result[1] == u':'))
        return QString();
    // Only a whole part ".." is refused: "x/../y.png" gives an empty text, while "a..b.png"
    // passes.
    for (const QString& part : result.split(u'/'))
        if (part == QStringLiteral(".."))
            return QString();
    return result;
}

QStringList SplitFields(const QString& line)
{
    // Empty fields are kept, so "head||a.png" still counts as three fields, with an empty value.
    return line.split(u'|');
}

} // namespace

// ---- TCorvaleSemioImage ------------------------------------------------------------------

TCorvaleSemioImage::TCorvaleSemioImage(TCorvaleSemioImages* Owner, const QString& strCatagoryName,
    const QString& strCatagoryValue, const QString& strImageFileName)
    : FCatagoryValue(strCatagoryValue)
    , FCatagoryName(strCatagoryName)
    , FImageFileName(strImageFileName)
    , FOwner(Owner)
{
    LoadBitmap();
}

TCorvaleSemioImage::TCorvaleSemioImage(TCorvaleSemioImages* Owner, const QString& strAsString)
    : FOwner(Owner)
{
    const QStringList fields = SplitFields(strAsString);
    // Fields after the third are ignored, and AsString does not write them back.
    if (fields.size() < 3)
        throw EConvertError(
            Delphi::Format(QStringLiteral("Part picture '%s' needs a category, a value and a file"),
                { strAsString }));
    FCatagoryName = fields[0];
    FCatagoryValue = fields[1];
    FImageFileName = fields[2];
    LoadBitmap();
}

QString TCorvaleSemioImage::AsString() const
{
    return FCatagoryName + u'|' + FCatagoryValue + u'|' + FImageFileName;
}

void TCorvaleSemioImage::LoadBitmap()
{
    // A complete blank picture is set up first, so every early return below leaves a bitmap that
    // can be drawn.
    FBitmap.SetResampler(TResamplerKind::rkLanczos);
    FBitmap.SetSize(CorvaleSemioSize, CorvaleSemioSize);
    FBitmap.Clear(EmptyPartColor);
    FBitmap.SetDrawMode(TDrawMode::dmOpaque);
    if (!FOwner)
        return;

    QByteArray bytes;
    if (!FOwner->ReadCatalogueFile(FImageFileName, bytes) || bytes.isEmpty())
        return;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    bool hasAlpha = false;
    ReadPngToBitmap32(FBitmap, buffer, hasAlpha);
    FBitmap.SetResampler(TResamplerKind::rkLanczos);
    // Set after decoding, because only then is it known whether the PNG has alpha. A picture
    // without alpha covers the layers below it.
    FBitmap.SetDrawMode(hasAlpha ? TDrawMode::dmBlend : TDrawMode::dmOpaque);
}

// ---- TCorvaleSemioImages -----------------------------------------------------------------

TCorvaleSemioImages::TCorvaleSemioImages(const QString& strImagePath)
    : FImagePath(strImagePath)
{
    // File names are appended directly to the path, so a folder needs its delimiter. An empty path
    // stays empty instead of turning into the root "/".
    if (!IsArchive() && !FImagePath.isEmpty() && !FImagePath.endsWith(u'/')
        && !FImagePath.endsWith(u'\\'))
        FImagePath += u'/';
}

TCorvaleSemioImages::~TCorvaleSemioImages() = default;

bool TCorvaleSemioImages::IsArchive() const
{
    // Judged by the name alone, without opening anything: "Parts.ZIP" counts as an archive.
    return FImagePath.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

bool TCorvaleSemioImages::ReadCatalogueFile(const QString& fileName, QByteArray& bytes)
{
    // Cleared before any check, so a false result comes with no bytes from an earlier read.
    bytes.clear();
    const QString name = CatalogueRelativeName(fileName);
    if (name.isEmpty())
        return false;
    if (IsArchive()) {
        // Created on the first read from an archive; a folder catalogue does without it.
        if (!FUnZipper)
            FUnZipper = std::make_unique<TUnZipper>();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FUnZipper->CopyZipToStream(FImagePath, name, buffer);
        return true;
    }
    const QString path = FImagePath + name;
    if (!FileExistsByFind(path))
        return false;
    bytes = ReadWholeFile(path);
    return true;
}

void TCorvaleSemioImages::Load()
{
    auto readLines = [this](const QString& fileName) {
        QByteArray bytes;
        if (!ReadCatalogueFile(fileName, bytes) && !IsArchive())
            throw EFileError(Delphi::Format(
                QStringLiteral("Cannot open file \"%s\"."), { QString(FImagePath + fileName) }));
        return SplitTextLines(DecodeTextBytes(bytes));
    };
    const QStringList imageLines = readLines(ImageInfoFile);
    const QStringList defaultLines = readLines(DefaultImageInfoFile);
    QStringList drawOrder = readLines(DrawOrderFile);
    QStringList showOrder = readLines(ShowOrderFile);

    // Each picture is decoded while this local list is being filled, so a broken PNG raises its
    // error while the old catalogue is still whole.
    std::vector<std::unique_ptr<TCorvaleSemioImage>> items;
    items.reserve(std::size_t(imageLines.size()));
    for (const QString& line : imageLines)
        if (SplitFields(line).size() >= 3)
            items.push_back(std::make_unique<TCorvaleSemioImage>(this, line));

    TImagesList defaults;
    for (const QString& line : defaultLines) {
        const QStringList fields = SplitFields(line);
        if (fields.size() >= 2)
            defaults.push_back({ fields[0], fields[1] });
    }

    // Everything read: only now replace the catalogue's content.
    FItems = std::move(items);
    FDefaultImages = std::move(defaults);
    FDrawOrder = std::move(drawOrder);
    FShowOrder = std::move(showOrder);
    // The index holds positions in the old picture list, so it must go together with that list.
    ClearOptions();
}

void TCorvaleSemioImages::Save() const
{
    // For a folder, the lists are written but not the pictures: the item lines carry just the
    // names of the picture files.
    if (IsArchive())
        return;
    QStringList imageLines;
    imageLines.reserve(Count());
    for (const std::unique_ptr<TCorvaleSemioImage>& item : FItems)
        imageLines.append(item->AsString());
    QStringList defaultLines;
    for (const TImageItem& item : FDefaultImages)
        defaultLines.append(item.CatagoryName + u'|' + item.CatagoryValue);

    WriteTextFileLines(FImagePath + ImageInfoFile, imageLines);
    WriteTextFileLines(FImagePath + DefaultImageInfoFile, defaultLines);
    WriteTextFileLines(FImagePath + DrawOrderFile, FDrawOrder);
    WriteTextFileLines(FImagePath + ShowOrderFile, FShowOrder);
}

TCorvaleSemioImage& TCorvaleSemioImages::Add(const QString& strCatagoryValue,
    const QString& strCatagoryName, const QString& strImageFileName)
{
    // The parameter order differs: this method takes the value before the category name, the
    // constructor takes the name first.
    FItems.push_back(std::make_unique<TCorvaleSemioImage>(
        this, strCatagoryName, strCatagoryValue, strImageFileName));
    // The next lookup rebuilds the index with the new picture. A reference obtained earlier from
    // ListAllOptions is dead from here on.
    ClearOptions();
    return *FItems.back();
}

TCorvaleSemioImage& TCorvaleSemioImages::Add(const QString& strAsString)
{
    FItems.push_back(std::make_unique<TCorvaleSemioImage>(this, strAsString));
    ClearOptions();
    return *FItems.back();
}

void TCorvaleSemioImages::AddDefaultImage(
    const QString& strCatagoryName, const QString& strCatagoryValue)
{
    // The index covers pictures, not defaults, so it stays valid here.
    FDefaultImages.push_back({ strCatagoryName, strCatagoryValue });
}

TCorvaleSemioImage* TCorvaleSemioImages::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[std::size_t(index)].get();
}

const TFastKeyValuesVVV& TCorvaleSemioImages::ListAllOptions()
{
    if (!FListAllOptions) {
        // Filled in a local object and stored when complete, so an exception halfway leaves no
        // partial index behind.
        auto options = std::make_unique<TFastKeyValuesVVV>(varString, varInteger, varString);
        for (int i = 0; i < Count(); ++i) {
            const TCorvaleSemioImage& item = *FItems[std::size_t(i)];
            options->SetValues(item.CatagoryName(), item.CatagoryValue(), i);
        }
        FListAllOptions = std::move(options);
    }
    return *FListAllOptions;
}

TCorvaleSemioImage* TCorvaleSemioImages::FindImage(
    const QString& strCatagoryName, const QString& strCatagoryValue)
{
    const TFastKeyValuesVVV& options = ListAllOptions();
    int index = -1;
    if (!options.FindKey(strCatagoryName, strCatagoryValue, index))
        return nullptr;
    // The index stores the position as its value; with pictures at 0, 1 and 2, a hit on the last
    // one gives Items(2).
    return Items(options.GetValueOfIndex(index).AsInteger());
}

// ---- TCorvaleSemio -----------------------------------------------------------------------

TCorvaleSemio::TCorvaleSemio(TCorvaleSemios* Owner)
    : FOwner(Owner)
{
    // Reads the catalogue at once, so a semio cannot be constructed without an owner that has one.
    BuildDefaultSemio();
}

TCorvaleSemio::~TCorvaleSemio() = default;

TCorvaleSemioImages& TCorvaleSemio::Catalogue() const
{
    OX_ASSERT(FOwner && FOwner->CorvaleSemioImages(),
        throw EArgumentException(QStringLiteral("Composed semio without a catalogue")));
    return *FOwner->CorvaleSemioImages();
}

void TCorvaleSemio::BuildFirstSemio()
{
    FImages.clear();
    FCurrentSemioString.clear();
    TCorvaleSemioImages& catalogue = Catalogue();
    const TFastKeyValuesVVV& options = catalogue.ListAllOptions();
    const QString piece = QStringLiteral("[%s:%s] ");
    // Walking the draw order fixes the order of FImages, and DrawTo follows it: a later category
    // is painted over an earlier one. A category without pictures gets no item, so ChangeCatagory
    // cannot choose a value for it later.
    for (const QString& category : std::as_const(catalogue.DrawOrder())) {
        std::unique_ptr<TFastKeyValuesV> values;
        if (options.GetKeysB(category, values) == 0)
            continue;
        const QString value = values->GetKeyOfIndex(0).AsString();
        FImages.push_back({ category, value });
        // With head:round and hat:none this builds "[head:round] [hat:none] ", and the trim below
        // takes off the last space.
        FCurrentSemioString += Delphi::Format(piece, { category, value });
    }
    FCurrentSemioString = Delphi::Trim(FCurrentSemioString);
}

void TCorvaleSemio::BuildDefaultSemio()
{
    BuildFirstSemio();
    const TImagesList defaults = Catalogue().DefaultImages();
    // Defaults pass through ChangeCatagory, so a default whose pair the catalogue lacks leaves the
    // first value in place. A default that differs from the first value also sets FChanged.
    for (const TImageItem& item : defaults)
        ChangeCatagory(item.CatagoryName, item.CatagoryValue);
}

void TCorvaleSemio::ChangeCatagory(const QString& strCatagoryName, const QString& strCatagoryValue)
{
    int index = -1;
    // Checking the pair before touching the items keeps choices out that have no entry in the
    // catalogue.
    if (!Catalogue().ListAllOptions().FindKey(strCatagoryName, strCatagoryValue, index))
        return;
    // The loop does not stop at the first match: a category listed twice in the draw order has
    // both its items changed. Category names are compared without regard to case, values exactly.
    for (TImageItem& item : FImages) {
        if (Delphi::SameText(item.CatagoryName, strCatagoryName)
            && item.CatagoryValue != strCatagoryValue) {
            item.CatagoryValue = strCatagoryValue;
            FChanged = true;
        }
    }
    const QString piece = QStringLiteral("[%s:%s] ");
    FCurrentSemioString.clear();
    for (const TImageItem& item : FImages)
        FCurrentSemioString += Delphi::Format(piece, { item.CatagoryName, item.CatagoryValue });
}

QString TCorvaleSemio::GetCatagoryValue(const QString& strCatagoryName) const
{
    for (const TImageItem& item : FImages)
        if (Delphi::SameText(item.CatagoryName, strCatagoryName))
            return item.CatagoryValue;
    return QString();
}

QString TCorvaleSemio::SemioInfo() const
{
    QStringList pairs;
    pairs.reserve(qsizetype(FImages.size()));
    // The pairs come out in draw order, for example "head:round;hat:none".
    for (const TImageItem& item : FImages)
        pairs.append(item.CatagoryName + u':' + item.CatagoryValue);
    return pairs.join(u';');
}

void TCorvaleSemio::SetSemioInfo(const QString& Value)
{
    // The pairs are applied on top of the current choices, so a category not named in the text
    // keeps its value. Call BuildDefaultSemio first when the result must not depend on earlier
    // choices.
    for (const QString& piece : Value.split(u';')) {
        const QStringList pair = piece.split(u':');
        if (pair.size() >= 2)
            ChangeCatagory(pair[0], pair[1]);
    }
}

void TCorvaleSemio::DrawTo(TBitmap32& oBitmap) const
{
    TCorvaleSemioImages& catalogue = Catalogue();
    for (const TImageItem& item : FImages) {
        // Tested before the lookup, so "none" draws nothing even when the catalogue lists a
        // picture for it.
        if (item.CatagoryValue == QStringLiteral("none"))
            continue;
        // The catalogue may have been reloaded since the choice was made; a pair it no longer has
        // is left out of the drawing.
        if (const TCorvaleSemioImage* image
            = catalogue.FindImage(item.CatagoryName, item.CatagoryValue))
            image->Bitmap().DrawTo(oBitmap, 0, 0);
    }
}

// ---- TCorvaleSemios ----------------------------------------------------------------------

TCorvaleSemios::TCorvaleSemios(TCorvaleSemioImages* CorvaleSemioImages)
    : FCorvaleSemioImages(CorvaleSemioImages)
{ }

TCorvaleSemio& TCorvaleSemios::Add()
{
    // The semio is built before the list grows, so a failing constructor adds nothing. Items are
    // held by pointer, and references to them survive later additions.
    FItems.push_back(std::make_unique<TCorvaleSemio>(this));
    return *FItems.back();
}

TCorvaleSemio* TCorvaleSemios::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[std::size_t(index)].get();
}

void TCorvaleSemios::Delete(int index)
{
    // An index out of range is ignored; a valid one destroys the semio, so pointers from Items to
    // it become invalid.
    if (index >= 0 && index < Count())
        FItems.erase(FItems.begin() + index);
}
