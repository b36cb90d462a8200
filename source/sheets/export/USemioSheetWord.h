#pragma once

// Word documents of sheets and pictures, written directly as ".docx" files: the whole sheet
// laid out like its RTF export (title, a table of pictures with names per page, the symbol
// sets in the footer), and single pictures added to a document the user chose with the
// insert options' size and placement.

#include "source/sheets/export/UDocxWriter.h"
#include "source/sheets/output/UUtilsWordAutomation.h"

#include <QString>

#include <vector>

class TSemioSheet;

void SaveSheetAsDocx(TSemioSheet& sheet, const QString& fileName);

// The shown size in points of a picture of pixelWidth x pixelHeight pixels for the insert
// options' size type and values: the picture's own size at 96 dots per inch, the values as
// points, or the values converted.
struct TWordPictureSize
{
    double WidthPt = 0;
    double HeightPt = 0;
};
[[nodiscard]] TWordPictureSize WordInsertSize(
    TWordSizeType sizeType, double width, double height, int pixelWidth, int pixelHeight);

// Adds the PNG pictures at the end of the document docxFile (created when missing), each in
// its own paragraph, sized and placed (in line or floating above the text) as the insert
// options say. This is what "Copy To Word" and "Add To Word Document" do with the document
// the user chose.
void InsertPicturesIntoWordDocument(const QString& docxFile, const std::vector<QByteArray>& pngs,
    const TWordApplicationInsertInfo& options);
