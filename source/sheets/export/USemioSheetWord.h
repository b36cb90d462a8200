#pragma once

// Word documents of sheets and pictures, written directly as ".docx" files: the whole sheet
// laid out like its RTF export (title, a table of pictures with names per page, the symbol
// sets in the footer), and single pictures added to a document the user chose with the
// insert options' size and placement.

#include "source/sheets/export/UDocxWriter.h"
#include "source/sheets/output/UUtilsWordAutomation.h"

#include <QString>

#include <vector>

class TBitmap32;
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

// The PNG of a picture added to a Word document with its name, as the insert options say:
// for names in the border the picture is first drawn smaller to leave a band at the top or
// bottom, then the name goes on as a caption (below, above, in the symbol or in that band).
[[nodiscard]] QByteArray WordInsertPng(
    TBitmap32& picture, const QString& name, const TWordApplicationInsertInfo& options);

// The finished pictures of sheet items (number, name, extra info, extended extra info) as
// WordInsertPng makes them; items without a picture are passed over.
struct TWordInsertItem
{
    int Nr = 0;
    QString Name;
    QString ExtraInfo;
    QString ExtraInfoEx;
};
[[nodiscard]] std::vector<QByteArray> SheetItemsWordPngs(TSemioSheet& sheet,
    const std::vector<TWordInsertItem>& items, const TWordApplicationInsertInfo& options);
