#include "source/editforms/templates/ui/UTemplatePreview.h"

#include "source/sheets/USemioSheet.h"
#include "platform/print/ui/PrintPreview.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

TPrintPreview* CreateTemplatePreview(QWidget* parent)
{
    auto* preview = new TPrintPreview(parent);
    preview->setObjectName(QStringLiteral("PrintPreview"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        preview->SetPixelsPerInch(int(screen->logicalDotsPerInch()));
    preview->SetZoomState(zsZoomToFit);
    if (parent && parent->layout())
        parent->layout()->addWidget(preview);
    return preview;
}

void PrintIntoPreview(TPrintPreview& preview, TSemioSheet& sheet, TPaperType paper,
    TPrinterOrientation orientation, TLayoutTemplate* layoutTemplate)
{
    preview.Clear();
    TPageDocument& document = preview.Document();
    document.SetPaperType(paper);
    document.SetOrientation(orientation);
    sheet.PrintWithLayout(document, true, layoutTemplate);
    if (document.PageOpen())
        document.EndPage();
    if (preview.TotalPages() == 0)
        ShowEmptyPreviewPage(preview, paper);
    preview.SetCurrentPage(1);
    preview.viewport()->update();
}

void ShowEmptyPreviewPage(TPrintPreview& preview, TPaperType paper)
{
    preview.Clear();
    preview.Document().SetPaperType(paper);
    preview.BeginPage();
    preview.EndPage();
    preview.SetCurrentPage(1);
}
