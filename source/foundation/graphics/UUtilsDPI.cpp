/*
 * Finds glyph files by resource name, fits them to a wanted size and collects the images in lists.
 * Adding a resource first asks a named list for a known index; otherwise the name is resolved to a
 * file, decoded, scaled, appended and remembered. A missing file or a picture that cannot be
 * decoded raises an exception on the way. The folder is worked out anew at each lookup, so a
 * changed override affects later loads but not images already in a list.
 */
#include "source/foundation/graphics/UUtilsDPI.h"

#include "platform/graphics/ImageCodec.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/UDelphi.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// A static inside a function is made on first use, so it is ready even for calls made while other
// globals are being constructed.
QString& GlyphFolderOverride()
{
    static QString folder;
    return folder;
}

// Names the program uses for glyphs whose files are named otherwise.
struct TGlyphAlias
{
    const char* Name;
    const char* File;
};
// Names must be upper case here, because they are compared after toUpper.
constexpr TGlyphAlias GlyphAliases[] = {
    { "OXPNG_IML_PALETTE_AND_BRUSH_INV", "OXPNG_IML_PALETTE_INVERTED" },
    { "OXPNG_IML_PALETTE_AND_BRUSH_BW", "OXPNG_IML_PALETTE_BLACKWHITE" },
    { "OXPNG_IML_FLIP_HORZ", "OXPNG_IML_FLIP_HORIZONTAL" },
    { "OXPNG_IML_FLIP_VERT", "OXPNG_IML_FLIP_VERTICAL" },
};

} // namespace

QString GlyphFolder()
{
    if (!GlyphFolderOverride().isEmpty())
        return GlyphFolderOverride();
    const QString resources = qEnvironmentVariable("ORDANIX_RESOURCES");
    if (!resources.isEmpty())
        return QDir(resources).filePath(u"glyphs"_s);
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"resources/glyphs"_s);
}

void SetGlyphFolder(const QString& folder)
{
    GlyphFolderOverride() = folder;
}

QString FindGlyphFile(const QString& resName)
{
    // Folder entries are plain file names, so a name with a separator could not match one; it
    // gives an empty result before the folder is read.
    if (resName.isEmpty() || resName.contains(u'/') || resName.contains(u'\\'))
        return QString();
    const QDir dir(GlyphFolder());
    QString name = resName.toUpper();
    // No File in the table is also a Name, so at most one replacement happens although the loop
    // runs on.
    for (const TGlyphAlias& alias : GlyphAliases)
        if (name == QLatin1String(alias.Name))
            name = QString::fromLatin1(alias.File);
    const QString wanted = name + u".PNG"_s;
    // Listing the folder and comparing in upper case ignores case even on a case-sensitive file
    // system: OXPNG_IML_FLIP_HORZ finds oxpng_iml_flip_horizontal.png.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& entry : entries)
        if (entry.toUpper() == wanted)
            return dir.filePath(entry);
    return QString();
}

std::unique_ptr<TBitmap32> LoadResourceBitmap32(
    QPoint size, const QString& resName, TColor32 backColor)
{
    const QString file = FindGlyphFile(resName);
    if (file.isEmpty())
        throw EResNotFound(u"Resource %1 not found"_s.arg(resName));
    QFile stream(file);
    if (!stream.open(QIODevice::ReadOnly))
        throw EResNotFound(u"Resource %1 not found"_s.arg(resName));
    bool transparent = false;
    std::unique_ptr<TBitmap32> picture
        = LoadImageStreamToBitmap32(stream, backColor, true, transparent);
    if (!picture)
        throw EImageError(u"The picture of resource %1 cannot be loaded"_s.arg(resName));
    const QPoint fitted = ScaleSizeToFit(size, QPoint(picture->Width(), picture->Height()));
    auto result = CreateBitmap32();
    // A side that comes out below 1 is raised to 1, so the result has at least one pixel.
    result->SetSize(std::max(fitted.x(), 1), std::max(fitted.y(), 1));
    picture->DrawTo(*result, result->BoundsRect());
    return result;
}

QImage LoadResourcePng(QPoint size, const QString& resName, TColor32 backColor)
{
    return LoadResourceBitmap32(size, resName, backColor)->TakeImage();
}

void TPngImageList::SetSize(int width, int height)
{
    // Only the size for later additions changes; images already held are not rescaled.
    FWidth = std::max(width, 1);
    FHeight = std::max(height, 1);
}

int TPngImageList::Add(QImage image)
{
    FImages.push_back(std::move(image));
    return Count() - 1;
}

void TPngImageList::Clear()
{
    FImages.clear();
}

TPngImageListNamedIndexes::~TPngImageListNamedIndexes() = default;

int TPngImageListNamedIndexes::IndexOfName(const QString& resName) const
{
    return FIndexes.value(resName.toUpper(), -1);
}

void TPngImageListNamedIndexes::RememberName(const QString& resName, int index)
{
    FIndexes.insert(resName.toUpper(), index);
}

void TPngImageListNamedIndexes::Clear()
{
    // The indexes refer to positions in the image list, so both must be emptied together.
    TPngImageList::Clear();
    FIndexes.clear();
}

void ResetPngImageList(TPngImageList& imageList, int size, int dpi)
{
    // Clear is virtual, so a named list loses its names here too and each glyph is loaded again at
    // the new size.
    imageList.Clear();
    // A size of 16 at 144 DPI gives 16 * 144 / 96 = 24.
    const int scaled = Delphi::MulDiv(size, dpi, 96);
    imageList.SetSize(scaled, scaled);
}

int AddResourceToPngImageList(TPngImageList& imageList, const QString& resName, bool transparent)
{
    // A plain list gives null here and gets a new image at each call, even for a repeated name.
    auto* named = dynamic_cast<TPngImageListNamedIndexes*>(&imageList);
    if (named != nullptr) {
        const int known = named->IndexOfName(resName);
        if (known >= 0)
            return known;
    }
    // Loading may raise, so it comes before Add and RememberName: a failure leaves list and names
    // as they were.
    const QImage image = LoadResourcePng(QPoint(imageList.Width(), imageList.Height()), resName,
        transparent ? clTransparent32 : clWhite32);
    const int index = imageList.Add(image);
    if (named != nullptr)
        named->RememberName(resName, index);
    return index;
}

int PrimaryScreenDpi()
{
    // A program with only a QCoreApplication has no screens to ask and gets 96.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return int(Delphi::Round(screen->logicalDotsPerInch()));
    return 96;
}

TPngImageListNamedIndexes& PngImageListInstance()
{
    // The screen's DPI is read once, at the first call. A later change does not resize the list
    // unless ResetPngImageList is called on it, and a first call before the QGuiApplication exists
    // gives 16 pixels.
    static const std::unique_ptr<TPngImageListNamedIndexes> instance = [] {
        auto list = std::make_unique<TPngImageListNamedIndexes>();
        ResetPngImageList(*list, 16, PrimaryScreenDpi());
        return list;
    }();
    return *instance;
}
