#pragma once

// Reading PDF files in tests through poppler's command line tools (pdfinfo, pdftotext).

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace pdftools {

// Whether the poppler tools can be run.
[[nodiscard]] bool Available();

// Page count and page sizes in points from pdfinfo; -1 when the file cannot be read.
[[nodiscard]] int PageCount(const QString& fileName);
[[nodiscard]] QSizeF PageSizePoints(const QString& fileName, int page);
// The paper name pdfinfo gives a page ("A4", "letter"), empty when it has none.
[[nodiscard]] QString PageSizeName(const QString& fileName, int page);

struct TWord
{
    QString Text;
    QRectF Box; // points, from the top left corner of its page
};

struct TImage
{
    int Page = 0;
    int Width = 0;
    int Height = 0;
    QString Encoding; // "image" (lossless), "jpeg", ...
    int XPpi = 0;
    int YPpi = 0;
};

// Every picture of the file as pdfimages -list gives it (soft masks left out).
[[nodiscard]] QList<TImage> Images(const QString& fileName);

// Whether every picture of the file is at least minPpi in both directions and not JPEG; the
// first that is not is described in why.
[[nodiscard]] bool ImagesSharpAndLossless(const QString& fileName, int minPpi, QString* why);

// Every word of a page with its box (pdftotext -bbox).
[[nodiscard]] QList<TWord> Words(const QString& fileName, int page);
// A page (1-based) as pdftoppm draws it at the resolution; a null image when it cannot.
[[nodiscard]] QImage PageImage(const QString& fileName, int page, int dotsPerInch);
// The plain text of the whole file.
[[nodiscard]] QString Text(const QString& fileName);

} // namespace pdftools
