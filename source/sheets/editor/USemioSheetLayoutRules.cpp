/*
 * Decides which layout template an id stands for and which layout controls the editor offers for
 * it. ResolveLayoutTemplate produces the choice and LayoutControlsFor turns it into control
 * states, depending on whether the template is fixed, dynamic, a page or a card. A separate table
 * pairs the fill orders with their glyph names and also serves to find an order by name.
 */
#include "source/sheets/editor/USemioSheetLayoutRules.h"

#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"

// Fixed templates are searched first, so an id present in both lists gives the fixed one. Id is
// taken from the template found, not from the argument.
TLayoutTemplateChoice ResolveLayoutTemplate(const QString& id)
{
    TLayoutTemplateChoice choice;
    if (TLayoutTemplate* fixed = GetLayoutTemplates().Find(id)) {
        choice.Template = fixed;
        choice.Fixed = true;
    } else if (TLayoutTemplate* dynamic = GetDynamicLayoutTemplates().Find(id)) {
        choice.Template = dynamic;
    }
    if (choice.Template)
        choice.Id = choice.Template->Guid();
    else
        choice.Known = id.isEmpty()
            || id.compare(QLatin1String(DefaultLayoutTemplateId), Qt::CaseInsensitive) == 0;
    return choice;
}

TLayoutControls LayoutControlsFor(
    const TLayoutTemplateChoice& choice, bool advanced, bool allowEditingPageLayouts)
{
    TLayoutControls controls;
    // Both casts give null for a missing template, so a choice without one passes through to the
    // branch for non-dynamic layouts.
    auto* dynamic = dynamic_cast<TLayoutTemplateDynamic*>(choice.Template);
    auto* page = dynamic_cast<TLayoutTemplatePage*>(choice.Template);
    controls.InsertAction = page != nullptr;
    if (choice.Template && choice.Fixed) {
        // A fixed template decides everything itself.
        controls = TLayoutControls {};
        controls.InsertAction = page != nullptr;
        controls.CenterOnRow = controls.PrintCuttingEdges = false;
        controls.ColumnRowCounts = controls.ColumnButtons = false;
        controls.Alignment = controls.AlignmentEnabled = false;
        controls.ChangeLayout = controls.ChangeLayoutEnabled = false;
        controls.Columns = dynamic ? -1 : choice.Template->Columns();
        return controls;
    }
    // Reached without a template or with one that is not dynamic: there is no layout to change,
    // and the alignment shows only in advanced mode although it is enabled either way.
    if (!dynamic) {
        controls.Alignment = advanced;
        controls.AlignmentEnabled = true;
        controls.ChangeLayout = controls.ChangeLayoutEnabled = false;
        return controls;
    }
    controls.Alignment = controls.AlignmentEnabled = false;
    controls.ChangeLayoutEnabled = true;
    // Visibility needs the template's consent and, for page layouts, the caller's permission as
    // well; the enabled state above does not depend on either.
    controls.ChangeLayout = dynamic->ChangeLayoutVisible() && (!page || allowEditingPageLayouts);
    controls.ColumnRowCounts = controls.ColumnButtons = dynamic->ColumnChangeVisible();
    const bool card = dynamic_cast<TLayoutTemplateSemioCard*>(dynamic) != nullptr;
    controls.PrintCuttingEdges = controls.CenterOnRow = !card && !page;
    // Only page layouts report a column count here; other dynamic templates give -1.
    controls.Columns = page ? page->Columns() : -1;
    return controls;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::pair<TInsertAction, QString>>& FillOrders()
{
    static const std::vector<std::pair<TInsertAction, QString>> orders {
        { iaFillTopLeft, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_TOP_LEFT") },
        { iaFillTopRight, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_TOP_RIGHT") },
        { iaFillBottomLeft, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_BOTTOM_LEFT") },
        { iaFillBottomRight, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_BOTTOM_RIGHT") },
        { iaFillLeftTop, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_LEFT_TOP") },
        { iaFillLeftBottom, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_LEFT_BOTTOM") },
        { iaFillRightTop, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_RIGHT_TOP") },
        { iaFillRightBottom, QStringLiteral("OXPNG_IML_SEMIOSHEETS_4x4_RIGHT_BOTTOM") },
    };
    return orders;
}

// The name must match exactly, including case. When nothing matches, action keeps the value the
// caller gave it, so the result has to be checked before action is used.
bool FillOrderFromName(const QString& name, TInsertAction& action)
{
    for (const auto& [order, glyph] : FillOrders())
        if (InsertActionName(order) == name) {
            action = order;
            return true;
        }
    return false;
}
