#pragma once

// The previews of the sheet wizard and the template tools: a sheet printed into the embedded
// paper view on a given paper and orientation, optionally through a layout template.

#include "platform/print/PaperTypes.h"

class TLayoutTemplate;
class TPrintPreview;
class TSemioSheet;
class QWidget;

// A paper view filling parent's layout: the screen's pixels per inch, the page fit to it.
[[nodiscard]] TPrintPreview* CreateTemplatePreview(QWidget* parent);

// Clears the view and prints the sheet into it (the first page, quick pictures).
void PrintIntoPreview(TPrintPreview& preview, TSemioSheet& sheet, TPaperType paper,
    TPrinterOrientation orientation, TLayoutTemplate* layoutTemplate);

// Clears the view and gives it one empty page.
void ShowEmptyPreviewPage(TPrintPreview& preview, TPaperType paper);
