#pragma once

// A document of printed pages: each page is recorded once, in the document's units, on the
// paper and orientation set when it was begun, and can then be shown, printed, written as PDF
// or turned into a picture any number of times. The pages are what a print preview shows.
//
//     TPageDocument document;
//     document.SetUnits(mmLoMetric);              // draw in tenths of a millimetre
//     QPainter& painter = document.BeginPage();
//     painter.drawText(QPointF(200, 300), u"Page 1"_s);
//     document.EndPage();
//     SaveAsPDF(document, fileName);             // PageOutput.h

#include "platform/print/PaperTypes.h"
#include "platform/print/Units.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QRectF;
class TPageRecording;
class TRecordedPictures;

class TPageDocument
{
public:
    TPageDocument();
    ~TPageDocument();
    TPageDocument(const TPageDocument&) = delete;
    TPageDocument& operator=(const TPageDocument&) = delete;

    // Paper and units of the pages begun from now on; recorded pages keep theirs.
    [[nodiscard]] TPaperType PaperType() const { return FPaperType; }
    void SetPaperType(TPaperType paper);
    // A paper of its own size (portrait, tenths of a millimetre); the type becomes pCustom.
    void SetCustomPaperSize(QSize tenthsMillimetre);
    [[nodiscard]] TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation orientation) { FOrientation = orientation; }
    [[nodiscard]] TUnits Units() const { return FUnits; }
    void SetUnits(TUnits units) { FUnits = units; }
    // The screen resolution that mmPixel stands for (96 unless set).
    [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int pixelsPerInch);
    // The current paper, oriented, in tenths of a millimetre and in the document's units.
    [[nodiscard]] QSize PaperSize() const;
    [[nodiscard]] QSizeF PageSize() const;

    // Title of the document: PDF title and print job name.
    [[nodiscard]] const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }

    // What the user is told about the pages before they are printed, each notice once (the
    // paper a page needs); not printed. Clear forgets them with the pages.
    [[nodiscard]] const QStringList& Notices() const { return FNotices; }
    void AddNotice(const QString& notice);

    // Starts a new last page (ending one still open) and returns the painter that draws on it,
    // in the document's units with (0, 0) at the paper's top left corner. The painter lives
    // until EndPage, the next BeginPage, Clear or the document's end.
    QPainter& BeginPage();
    void EndPage();
    [[nodiscard]] bool PageOpen() const { return FPainter != nullptr; }

    [[nodiscard]] int PageCount() const { return int(FPages.size()); }
    [[nodiscard]] const TPageRecording& Page(int index) const;
    // The paper of a page, oriented, in tenths of a millimetre.
    [[nodiscard]] QSize PagePaperSize(int index) const;
    [[nodiscard]] TPrinterOrientation PageOrientation(int index) const;
    // Removes one page (0-based; out of range does nothing) or all pages.
    void DeletePage(int index);
    void Clear();

    // Draws a page into target of painter, scaled to fill it.
    void PaintPage(int index, QPainter& painter, const QRectF& target) const;
    // The page as an opaque picture (RGB32) at the resolution, on white.
    [[nodiscard]] QImage PageImage(int index, double dotsPerInch) const;
    // The same into picture, whose pixels are used again when it has the page's size and
    // format already (the pages of one print, one after the other): only what the page's
    // opaque pictures do not cover is cleared. Returns false (picture untouched) where the
    // other form returns a null image.
    bool PageImage(int index, double dotsPerInch, QImage& picture) const;

    // The pictures drawn on the pages, each distinct one kept once for the whole document.
    [[nodiscard]] const TRecordedPictures& Pictures() const { return *FPictures; }

private:
    struct TPage;

    std::vector<std::unique_ptr<TPage>> FPages;
    std::shared_ptr<TRecordedPictures> FPictures;
    std::unique_ptr<QPainter> FPainter;
    TPaperType FPaperType = pA4;
    QSize FCustomPaper;
    TPrinterOrientation FOrientation = poPortrait;
    TUnits FUnits = mmLoMetric;
    int FPixelsPerInch = 96;
    QString FTitle;
    QStringList FNotices;
};
