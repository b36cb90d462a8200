/*
 * Converts a view to and from JSON and writes recorded sheet pages as view files, one per page.
 * Saving walks the pages in order, adds a view item for each recorded place, converts its location
 * to percentages and asks the source for name and picture. Reading is tolerant about single fields
 * but strict about the text as a whole, which must be a JSON object.
 */
#include "source/sheets/export/USemioView.h"

#include "source/sheets/export/USemioSheetExport.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UBase64.h"
#include "source/foundation/UUtils.h"
#include "platform/base/UException.h"
#include "source/foundation/UUtilsJSON.h"
#include "platform/i18n/Gettext.h"

#include <QDir>
#include <QFile>

using nlohmann::ordered_json;

// These words are compared literally in SetAsJSonObject, so both places must change together.
// Values without a case of their own are written as Fixed.
QString ItemOrganizationToText(TSemioViewItemOrganization value)
{
    switch (value) {
    case poFlowLtoR:
        return QStringLiteral("FlowLtoR");
    case poFlowRtoL:
        return QStringLiteral("FlowRtoL");
    case poFixed:
        break;
    }
    return QStringLiteral("Fixed");
}

ordered_json TSemioView::AsJSonObject() const
{
    // The base class fills the object first; ordered_json keeps insertion order, so the fields of
    // this class follow the base's.
    ordered_json json = TSemioViewBase::AsJSonObject();
    json["FlowColumns"] = FlowColumns;
    json["FlowRows"] = FlowRows;
    json["FlowSpace"] = FlowSpace;
    json["ItemOrganization"] = ItemOrganizationToText(ItemOrganization).toStdString();
    json["BackgroundColor"] = BackgroundColor;
    return json;
}

void TSemioView::SetAsJSonObject(const ordered_json* json)
{
    // json must not be null, as it is dereferenced below.
    TSemioViewBase::SetAsJSonObject(json);
    // A key that is missing or holds no number leaves the field at its current value.
    auto readInt = [&](const char* key, auto& field) {
        const auto it = json->find(key);
        if (it == json->end() || !it->is_number())
            return;
        // Fractions are cut off: 2.9 is read as 2.
        const std::int64_t value
            = it->is_number_float() ? std::int64_t(it->get<double>()) : it->get<std::int64_t>();
        // Only the low 32 bits are kept, so a colour reads the same whether written signed or
        // unsigned: -16777216 and 4278190080 both give the bits FF000000.
        field = static_cast<std::remove_reference_t<decltype(field)>>(
            static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    };
    readInt("FlowColumns", FlowColumns);
    readInt("FlowRows", FlowRows);
    readInt("FlowSpace", FlowSpace);
    readInt("BackgroundColor", BackgroundColor);
    // Differs from the numbers: a missing key keeps the current value, but one that is present
    // with an unknown word or another type resets it to poFixed.
    const auto it = json->find("ItemOrganization");
    if (it != json->end()) {
        const QString text
            = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
        if (text == u"FlowLtoR")
            ItemOrganization = poFlowLtoR;
        else if (text == u"FlowRtoL")
            ItemOrganization = poFlowRtoL;
        else
            ItemOrganization = poFixed;
    }
}

QString TSemioView::AsJSon() const
{
    return QString::fromStdString(AsJSonObject().dump());
}

void TSemioView::SetAsJSon(const QString& text)
{
    // Parsed into a local object first, so text that is not valid JSON throws before any field of
    // the view has changed.
    ordered_json json;
    try {
        json = ordered_json::parse(text.toStdString());
    } catch (const ordered_json::exception& e) {
        throw EConvertError(QString::fromUtf8(e.what()));
    }
    // Text such as [1] parses without error but has no keys to look up, so it is refused here.
    if (!json.is_object())
        throw EConvertError(QStringLiteral("Invalid class typecast"));
    SetAsJSonObject(&json);
}

QStringList SaveSemioViews(
    const TSemioViewSource& source, const TOPSemioPages& pages, const QString& folder)
{
    QStringList files;
    const QString base = MakeSheetFileName(source.Title, _("Ordanix Semio Sheet"));
    const TPrintSemioNames names = source.Names;
    for (int p = 0; p < pages.Count(); ++p) {
        const TOPSemioPage& page = pages[p];
        TSemioView view;
        for (const TOPSemioInfo& info : page.SemioInfos) {
            // Added before the source is asked about the item, so a place without one still
            // appears in the view, with its location only.
            TSemioViewItem& item = view.AddItem();
            // A page size of zero or less is replaced by 1 to keep the divisions below defined.
            const double w = page.OrgPageWidth > 0 ? page.OrgPageWidth : 1;
            const double h = page.OrgPageHeight > 0 ? page.OrgPageHeight : 1;
            const TFloatRect& r = info.location;
            // The factor is 200 because locations are half-size. On a page 1000 wide, a box from
            // 100 to 150 becomes 20 to 30 percent.
            const float left = r.Left / w * 200;
            const float width = (r.Right - r.Left) / w * 200;
            const float top = r.Top / h * 200;
            const float height = (r.Bottom - r.Top) / h * 200;
            item.SetRelativeLocation(
                TPercentLocation::Create(left, left + width, top, top + height));
            if (!source.HasItem || !source.HasItem(info.index))
                continue;
            item.SetDescription(source.ItemName(info.index));
            // For other name positions the description is still stored, only its location is
            // dlNone.
            item.SetDescriptionLocation(names == pnBelowSymbol ? dlBelow
                    : names == pnAboveSymbol                   ? dlAbove
                                                               : dlNone);
            if (const auto bitmap = source.ItemPicture(info.index))
                item.SetPNGString(EncodeBitmap32ToBase64Png(&bitmap->Image()));
        }
        // Numbers start at 1, so the first page of a sheet with base name Plan is saved as "Plan -
        // 1.semioview".
        const QString file = QDir(folder).filePath(
            base + QStringLiteral(" - ") + QString::number(p + 1) + QStringLiteral(".semioview"));
        view.SaveToFile(file);
        // Listed after saving, in page order; without pages the list is empty.
        files << file;
    }
    return files;
}
