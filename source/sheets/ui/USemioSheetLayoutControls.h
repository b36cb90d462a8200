#pragma once

// The editor's layout-template and fill-order controls: the template drop-down (the sheet's
// own layout, the built-in dynamic and card templates, the page templates and the fixed
// templates), the fill order of page templates and the Change Layout button. The chosen
// template decides which sheet-setting controls the editor shows and how many columns its
// list has.
//
// Showing a sheet never writes it: an identifier no list holds shows as unknown and stays in
// the sheet, and a dynamic template's default sheet values are applied only when the user
// picks that template.

#include "source/sheets/editor/USemioSheetLayoutRules.h"
#include "source/foundation/graphics/UUtilsDPI.h"

#include <QObject>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class TfrmSemioSheet;
class THtDropdownList;

class TSemioSheetLayoutControls : public QObject
{
public:
    // Adds the controls to row of the editor's toolbar; the editor owns this object.
    TSemioSheetLayoutControls(TfrmSemioSheet& editor, QBoxLayout& row);

    // The entries of the template drop-down (again after the template lists changed).
    void FillLayoutTemplateList();
    // Shows the template; byUser also stores it in the sheet and applies its default values.
    void SetLayoutTemplate(const QString& id, bool byUser);
    void SetInsertActionId(const QString& name, bool byUser);
    // The drop-downs' choices, each one undo step.
    void ChooseLayoutTemplate(const QString& id);
    void ChooseFillOrder(const QString& name);
    // The layout templates changed: the list is filled again and the sheet's template shown.
    void RefreshLayoutTemplates();

    [[nodiscard]] const QString& LayoutTemplate() const { return FLayoutTemplate; }
    [[nodiscard]] const QString& InsertActionId() const { return FInsertActionId; }
    [[nodiscard]] bool LayoutTemplateKnown() const { return FKnown; }
    [[nodiscard]] const TLayoutControls& Controls() const { return FControls; }

    QLabel* Label1 = nullptr;
    THtDropdownList* ddlLayoutTemplates = nullptr;
    THtDropdownList* pnlInsertAction = nullptr;
    QPushButton* btnChangeLayout = nullptr;

private:
    void FillInsertActionList();
    void ApplyControls();

    TfrmSemioSheet& FEditor;
    QString FLayoutTemplate;
    QString FInsertActionId;
    bool FKnown = true;
    TLayoutControls FControls;
    TPngImageListNamedIndexes FFillOrderImages;
};
