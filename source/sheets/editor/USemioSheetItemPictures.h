#pragma once

// How the semiosheet editor gets the thumbnail of one item: a job that carries copies of
// everything the picture needs (the item's values, the sheet's border and ink settings, the
// resolved picture file), and the painter that turns a job into a picture on a worker thread.
//
// The painter is replaceable (SetSemioSheetItemPainter); the built-in one draws the finished
// picture of the item (the sheet output's item rendering: colouring, image operation, fade,
// border). A semio whose picture is missing gets a visible placeholder: the item stays in the
// sheet. PaintSemioSheetItemSimple is a fast stand-in (a semio's picture fitted on white, a
// labelled card for special items) for tools and tests.

#include "source/sheets/output/USemioSheetRender.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/sheets/USheetList.h"
#include "platform/graphics/Color32.h"

#include <QImage>
#include <QString>

#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSemioSheet;
class TTextPictureCache;

struct TSemioSheetItemPictureJob
{
    int Nr = 0;
    QString Name;
    QString ExtraInfo;
    QString ExtraInfoEx;
    // The picture file of a catalogue semio; empty when the catalogue does not know it or its
    // file is missing.
    QString FileName;
    // Semios of the UN OCHA set are drawn black.
    bool Black = false;
    // Width and height of the picture.
    int Size = 150;
    // Where the semio's background is flood-filled (read in the GUI thread).
    std::vector<QPoint> FillLocations;
    std::int32_t FillTolerance = 0;
    // The sheet's values at the time of the request.
    TSemioRenderSettings Settings;
    TPrintSemioNames PrintSemioNames = pnNone;
    // The sheet's print draws no item frames (its layout template prints none).
    bool IgnoreBorder = false;
    // The pictures of an HTML item's text kept between its paints; shared with the worker that
    // draws the item.
    std::shared_ptr<TTextPictureCache> TextPictures;
};

// The sheet's part of a job (borders, inks, font, names) and the semio's fill points; GUI
// thread.
void FillSheetValues(TSemioSheet& sheet, TSemioSheetItemPictureJob& job);

// Makes the picture of a job; runs on worker threads. A null image shows the caption only.
using TSemioSheetItemPainter = std::function<QImage(const TSemioSheetItemPictureJob&)>;

// Installs the painter; an empty one brings back the built-in painter.
void SetSemioSheetItemPainter(TSemioSheetItemPainter painter);
// The picture of a job through the installed painter. Safe on any thread once installed.
[[nodiscard]] QImage PaintSemioSheetItem(const TSemioSheetItemPictureJob& job);

// The built-in painter: the finished item picture scaled to Size.
[[nodiscard]] QImage PaintSemioSheetItemFinished(const TSemioSheetItemPictureJob& job);
// The fast stand-in.
[[nodiscard]] QImage PaintSemioSheetItemSimple(const TSemioSheetItemPictureJob& job);
