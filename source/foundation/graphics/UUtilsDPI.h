#pragma once

// The program's glyphs: PNG pictures named "OXPNG_" plus an upper-case name, installed in
// resources/glyphs, scaled at run time to the size a control has on the current screen so that
// they stay sharp at every DPI. Names are looked up without regard to case. The widget setters
// (buttons, image controls) are in UUtilsDPIWidgets.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Color32.h"
#include "platform/base/UException.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

// A glyph name that no resource has ("Resource %s not found").
class EResNotFound : public Exception
{
public:
    using Exception::Exception;
};

// The folder of the glyphs: ORDANIX_RESOURCES/glyphs when that variable is set, else
// resources/glyphs beside the program. SetGlyphFolder overrides it (empty: back to default).
[[nodiscard]] QString GlyphFolder();
void SetGlyphFolder(const QString& folder);
// The glyph file of a resource name (case ignored); empty when there is none.
[[nodiscard]] QString FindGlyphFile(const QString& resName);

// The resource picture, fully transparent pixels filled with backColor, drawn (Lanczos) into a
// new bitmap of the picture's size scaled to fit size with its proportions kept. Raises
// EResNotFound for a missing resource and EImageError for a picture that cannot be loaded.
[[nodiscard]] std::unique_ptr<TBitmap32> LoadResourceBitmap32(
    QPoint size, const QString& resName, TColor32 backColor);
// The same as a PNG-ready image (alpha kept).
[[nodiscard]] QImage LoadResourcePng(QPoint size, const QString& resName, TColor32 backColor);

// A list of equally sized glyph images (what list views and menus show).
class TPngImageList
{
public:
    TPngImageList() = default;
    virtual ~TPngImageList() = default;
    TPngImageList(const TPngImageList&) = delete;
    TPngImageList& operator=(const TPngImageList&) = delete;

    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    void SetSize(int width, int height);
    [[nodiscard]] int Count() const { return int(FImages.size()); }
    [[nodiscard]] const QImage& Image(int index) const { return FImages.at(std::size_t(index)); }
    int Add(QImage image);
    virtual void Clear();

private:
    int FWidth = 16;
    int FHeight = 16;
    std::vector<QImage> FImages;
};

// An image list that remembers which resource each image came from, so every resource is
// loaded once.
class TPngImageListNamedIndexes : public TPngImageList
{
public:
    TPngImageListNamedIndexes() = default;
    ~TPngImageListNamedIndexes() override;

    // The index of the image loaded from resName; -1 when none.
    [[nodiscard]] int IndexOfName(const QString& resName) const;
    void RememberName(const QString& resName, int index);
    void Clear() override;
    [[nodiscard]] int NameCount() const { return int(FIndexes.size()); }

private:
    QHash<QString, int> FIndexes; // upper-case resource name -> image index
};

// Empties the list (and its name map) and sets its sides to size scaled from 96 DPI to dpi.
void ResetPngImageList(TPngImageList& imageList, int size, int dpi);
// The index of the resource picture in the list; a named list returns the stored index of a
// name it holds without loading anything. The picture is fitted to the list's size; with
// transparent false its fully transparent pixels are put on opaque white.
int AddResourceToPngImageList(TPngImageList& imageList, const QString& resName, bool transparent);
// The shared list for menus and lists: made on first use, reset to 16 pixels at the primary
// screen's DPI.
[[nodiscard]] TPngImageListNamedIndexes& PngImageListInstance();
// The logical DPI of the primary screen; 96 when there is none.
[[nodiscard]] int PrimaryScreenDpi();
