#pragma once

// Puts the pages of a document onto paper: any paged device (a PDF writer, a printer), a
// range of pages, several pages per sheet and several copies. The same routine serves
// printing and PDF files, so both show the same sheets.

#include "platform/print/NUp.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;
class TPageDocument;

struct TPageOutputOptions
{
    int FromPage = 1; // 1-based, inclusive
    int ToPage = 0; // 0 or beyond the end: the last page
    TPrintFine Fine = pfNormal;
    int Copies = 1; // the whole range this many times; 0 or less writes nothing
    // Told before each sheet is drawn: the sheets done so far and the sheets in all.
    std::function<void(int done, int total)> Progress;
};

// Renders the sheets onto the device, which must not be painted on yet; returns the number
// of sheets. The device's page layout is set for every sheet (no margins: the pages are laid
// out from the paper's edge).
int RenderPages(const TPageDocument& document, QPagedPaintDevice& device,
    const TPageOutputOptions& options = {});

// Writes the sheets of options as a PDF file (text stays text), written as SaveAsPDF writes it,
// with the title and the device pixels per inch given; returns the number of sheets. When the
// range holds no sheet nothing is written and a file of that name stays as it was. The writer
// of the "PDF file" printer: Qt's own PDF printer writes its file itself and takes no notice of
// a write that failed, so a full disk would leave a cut file in place of the user's.
int WritePdfSheets(const TPageDocument& document, const QString& fileName, const QString& title,
    int resolution, const TPageOutputOptions& options = {});

// Writes all pages as a PDF file (text stays text). The file is written beside the target
// under a temporary name, every byte checked, and renamed over it at the end, so a failure (a
// full disk, a crash) leaves an existing file untouched. Raises EFileError with the file name
// and the reason when the file cannot be written. A document without pages gives one empty
// sheet of its paper.
void SaveAsPDF(const TPageDocument& document, const QString& fileName, TPrintFine fine = pfNormal);
