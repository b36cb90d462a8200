/*
 * Builds the agenda archive of a sheet: filling turns each recorded item into an entry with a
 * number and, where there is one, a text and a PNG picture, and saving writes the entries as JSON
 * followed by the pictures. The entries live in FInfo, which filling empties first, so a second
 * fill replaces the first. An entry's filename links the two halves, since it stands in the JSON
 * and names the picture inside the zip.
 */
#include "source/sheets/export/USemiogramAgenda.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/UDelphi.h"
#include "platform/archive/ZipArchive.h"
#include "platform/files/SafeFile.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/graphics/UBitmap32Ops.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "platform/i18n/Gettext.h"

using nlohmann::ordered_json;

ordered_json TSemioInfo::AsJSonObject() const
{
    ordered_json json;
    json["position"] = position;
    json["filename"] = filename.toStdString();
    json["crossed"] = crossed;
    json["text"] = text.toStdString();
    json["number"] = number;
    return json;
}

void TSemioInfo::SetAsJSonObject(const ordered_json* json)
{
    if (!json || !json->is_object())
        return;
    // A number with a fraction part, such as 2.0, is no integer to the JSON library and gives 0 as
    // well.
    auto integer = [&](const char* key) {
        const auto it = json->find(key);
        return it != json->end() && it->is_number_integer() ? int(it->get<std::int64_t>()) : 0;
    };
    auto string = [&](const char* key) {
        const auto it = json->find(key);
        return it != json->end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : QString();
    };
    position = integer("position");
    number = integer("number");
    filename = string("filename");
    text = string("text");
    const auto it = json->find("crossed");
    crossed = it != json->end() && it->is_boolean() && it->get<bool>();
}

void TSemiogramInfo::Clear()
{
    semiograms_array.clear();
    file_version = QStringLiteral("#SemiogramAgenda 2.0 - AGENDA FILE");
    current_semiogram = -1;
    next_semiogram = 0;
}

ordered_json TSemiogramInfo::AsJSonObject() const
{
    ordered_json json;
    json["file-version"] = file_version.toStdString();
    json["current-semiogram"] = current_semiogram;
    json["next-semiogram"] = next_semiogram;
    ordered_json array = ordered_json::array();
    for (const auto& info : semiograms_array)
        array.push_back(info->AsJSonObject());
    json["semiograms-array"] = std::move(array);
    // Counted from the list at writing time, so it cannot differ from the array above.
    json["number-of-semiograms"] = semiograms_array.size();
    return json;
}

void TSemiogramAgenda::FillSemiogramInfo(TSemioSheet& sheet, const TOPSemioPages& pages)
{
    FInfo.Clear();
    sheet.CheckFullLoad();
    const TPrintSemioNames names = sheet.PrintSemioNames();
    const TFontData font = sheet.PrintSemioNameFont();
    const int shrink = names == pnInBorderTop ? 20 : names == pnInBorderBottom ? -20 : 0;
    // Runs on across the pages: with 4 items on page one, the first item of page two gets position
    // 4, filename 4.png and number 5.
    int p = 0;
    for (int page = 0; page < pages.Count(); ++page)
        for (const TOPSemioInfo& recorded : pages[page].SemioInfos) {
            auto info = std::make_unique<TSemioInfo>();
            info->position = p;
            info->filename = QStringLiteral("%1.png").arg(p);
            info->number = p + 1;
            // An index the sheet does not have still yields an entry, only without text and
            // picture, so the numbers after it stay in step with the recording.
            if (recorded.index >= 0 && recorded.index < sheet.SemioSheetItemCount()) {
                const std::unique_ptr<TSemioSheetItem> item
                    = sheet.GetSemioSheetItem(recorded.index);
                // Names printed above or below the symbol travel as text; names inside the symbol
                // or its border are painted into the picture instead, and with pnNone neither
                // happens.
                if (names == pnBelowSymbol || names == pnAboveSymbol)
                    info->text = item->Name;
                if (auto bitmap = RenderSheetItem(sheet, *item, shrink);
                    bitmap && !bitmap->Empty()) {
                    if (names == pnInSymbolTop || names == pnInSymbolBottom
                        || names == pnInBorderTop || names == pnInBorderBottom)
                        AddTitleToBitmap32(
                            *bitmap, item->Name, font, clTransparent32, names, false, false);
                    info->png = Bitmap32ToPngImage(*bitmap, false, false, 0, 9, clWhite32);
                }
            }
            FInfo.Add(std::move(info));
            ++p;
        }
}

QString TSemiogramAgenda::GetAsJSONString() const
{
    return QString::fromStdString(FInfo.AsJSonObject().dump());
}

void TSemiogramAgenda::SaveToFile(const QString& fileName) const
{
    // A new archive (nothing of an old file of that name is kept), which takes the old file's
    // place only once it is whole: a full disk or a crash leaves the old agenda.
    WriteFileSafely(fileName, [&](QIODevice& file) {
        ox::archive::ZipWriter zip(file, fileName);
        zip.Add(QStringLiteral("agenda.json"), GetAsJSONString().toUtf8());
        // An entry without a picture keeps its filename in the JSON but has no file in the zip.
        for (const auto& info : FInfo.semiograms_array)
            if (info->png)
                zip.Add(info->filename, *info->png);
        zip.Close();
    });
}

QString TSemiogramAgenda::GetValidFileName(const QString& title)
{
    return MakeSheetFileName(title, _("Ordanix Semio Sheet"));
}
