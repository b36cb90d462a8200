#pragma once

// The print preview: a page document shown one page at a time on a grey desk, at a zoom, with
// the pages-per-sheet setting used when it prints. The owner draws the pages into Document()
// (directly, or through BeginPage/EndPage here, which signal the change) and the preview
// shows them; it prints them, writes them as PDF or turns the current page into a picture.

#include "platform/print/NUp.h"
#include "platform/print/PageDocument.h"

#include <QAbstractScrollArea>

class QPrinter;

enum TZoomState
{
    zsZoomOther, // Zoom percent of the page's real size on screen
    zsZoomToWidth,
    zsZoomToHeight,
    zsZoomToFit
};

class TPrintPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TPrintPreview(QWidget* parent = nullptr);
    ~TPrintPreview() override;

    [[nodiscard]] TPageDocument& Document() { return FDocument; }
    [[nodiscard]] const TPageDocument& Document() const { return FDocument; }

    // Adds a page at the end and returns its painter (see TPageDocument::BeginPage).
    QPainter& BeginPage();
    void EndPage();
    // Removes every page.
    void Clear();
    // Removes the page (1-based); the current page stays at the same place or the last page.
    void DeletePage(int page);
    [[nodiscard]] int TotalPages() const { return FDocument.PageCount(); }

    // The shown page, 1-based (0 without pages).
    [[nodiscard]] int CurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(int page);

    [[nodiscard]] TZoomState ZoomState() const { return FZoomState; }
    void SetZoomState(TZoomState state);
    [[nodiscard]] int Zoom() const { return FZoom; }
    // Percent, 10 to 1000.
    void SetZoom(int percent);
    // The percentage the page is shown at now.
    [[nodiscard]] double EffectiveZoom() const;

    [[nodiscard]] TPrintFine PrintFine() const { return FPrintFine; }
    void SetPrintFine(TPrintFine fine) { FPrintFine = fine; }

    // Pixels per inch of the screen: the size of a page at 100% and of page pictures.
    [[nodiscard]] int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int pixelsPerInch);

    // Prints pages from..to (1-based, 0 = last) copies times with the pages-per-sheet setting;
    // progress is told before each sheet (see TPageOutputOptions).
    int Print(QPrinter& printer, int fromPage = 1, int toPage = 0, int copies = 1,
        const std::function<void(int done, int total)>& progress = {});
    [[nodiscard]] bool CanSaveAsPDF() const { return true; }
    void SaveAsPDF(const QString& fileName);
    // The current page as a picture at PixelsPerInch, on white; null without pages.
    [[nodiscard]] QImage CurrentPageImage() const;

Q_SIGNALS:
    // Pages were added or removed, or the current page changed.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The zoom the page is shown at and the scroll bars it needs.
    struct TFit
    {
        double Zoom = 100;
        bool HorizontalBar = false;
        bool VerticalBar = false;
    };
    // Found from the room the preview has without scroll bars, never from the room the scroll
    // bars shown at the moment leave: a fit that made a bar appear, which made the fit smaller,
    // which made the bar go, would lay the preview out again and again.
    [[nodiscard]] TFit Fit() const;
    [[nodiscard]] QSizeF PageSizeOnScreen() const;
    void UpdateScrollBars();
    void NotifyChanged();

    TPageDocument FDocument;
    int FCurrentPage = 0;
    TZoomState FZoomState = zsZoomToFit;
    int FZoom = 100;
    TPrintFine FPrintFine = pfNormal;
    int FPixelsPerInch = 96;
};
