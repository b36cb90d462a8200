/*
 * Exports a sheet's recorded pages by wrapping the sheet in a source of callbacks that look items
 * up by index. The callbacks hold the sheet by reference, so the source must not outlive this
 * call.
 */
#include "source/sheets/export/USemioViewExport.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/USemioSheet.h"

QStringList ExportSemioViews(TSemioSheet& sheet, const TOPSemioPages& pages, const QString& folder)
{
    TSemioViewSource source;
    source.Title = sheet.Title();
    source.Names = sheet.PrintSemioNames();
    source.HasItem = [&](int index) { return index >= 0 && index < sheet.SemioSheetItemCount(); };
    source.ItemName = [&](int index) { return sheet.GetSemioSheetItem(index)->Name; };
    source.ItemPicture
        = [&](int index) { return RenderSheetItem(sheet, *sheet.GetSemioSheetItem(index), 0); };
    return SaveSemioViews(source, pages, folder);
}
