#pragma once

// The rules of the editor's layout-template and fill-order controls: which template an
// identifier names, which of the sheet-setting controls a template leaves to the user, and
// the fill orders of page templates with their glyphs.

#include "source/sheets/USheetList.h"

#include <QString>

#include <utility>
#include <vector>

class TLayoutTemplate;

// The identifier of the sheet's own dynamic layout (no template).
inline constexpr const char* DefaultLayoutTemplateId = "default";

struct TLayoutTemplateChoice
{
    // nullptr for the default layout and for an identifier no list holds.
    TLayoutTemplate* Template = nullptr;
    // The template's identifier, "default" without a template.
    QString Id = QString::fromLatin1(DefaultLayoutTemplateId);
    // Found in the fixed list (not the dynamic one).
    bool Fixed = false;
    // False for an identifier that is neither empty, nor "default", nor in a list.
    bool Known = true;
};
// The fixed list first, then the dynamic list.
[[nodiscard]] TLayoutTemplateChoice ResolveLayoutTemplate(const QString& id);

// What the editor shows for a template.
struct TLayoutControls
{
    bool InsertAction = false; // the fill-order drop-down
    bool CenterOnRow = true;
    bool PrintCuttingEdges = true;
    bool ColumnRowCounts = true; // column and row counts with their labels
    bool ColumnButtons = true; // Column Add / Column Remove
    bool Alignment = false;
    bool AlignmentEnabled = true;
    bool ChangeLayout = false;
    bool ChangeLayoutEnabled = false;
    // The list's column count; -1 for the sheet's own.
    int Columns = -1;
    friend bool operator==(const TLayoutControls&, const TLayoutControls&) = default;
};
[[nodiscard]] TLayoutControls LayoutControlsFor(
    const TLayoutTemplateChoice& choice, bool advanced, bool allowEditingPageLayouts);

// The fill orders of page templates in their order, with their glyph names.
[[nodiscard]] const std::vector<std::pair<TInsertAction, QString>>& FillOrders();
// The fill order a name ("iaFillTopLeft" ...) stands for; false for any other text.
[[nodiscard]] bool FillOrderFromName(const QString& name, TInsertAction& action);
