#pragma once

// The viewer export of a sheet: one ".semioview" document per recorded page. The documents
// are written from what the sheet gives (title, where names are printed, item names and
// pictures), so that this header needs neither the sheet's nor the view's classes.

#include "source/sheets/export/UOPSemioPage.h"
#include "source/foundation/graphics/UPrintSemioNames.h"
#include "platform/graphics/Bitmap32.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TSemioSheet;

struct TSemioViewSource
{
    QString Title;
    TPrintSemioNames Names = pnNone;
    std::function<bool(int index)> HasItem;
    std::function<QString(int index)> ItemName;
    // nullptr when the item has no picture.
    std::function<std::unique_ptr<TBitmap32>(int index)> ItemPicture;
};

// One document per recorded page, in the folder, named title + " - " + page number +
// ".semioview" (the title made safe for a file name). Items are the recorded items in
// recording order with their rectangle in percent of the page, the name as description and
// the picture as Base64 PNG text. Returns the files written.
QStringList SaveSemioViews(
    const TSemioViewSource& source, const TOPSemioPages& pages, const QString& folder);

// The same for a sheet, into the folder.
QStringList ExportSemioViews(TSemioSheet& sheet, const TOPSemioPages& pages, const QString& folder);
