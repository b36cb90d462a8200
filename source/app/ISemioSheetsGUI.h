#pragma once

// The sheet list of the main window as the controller sees it: the controller fills the list
// between LoadBegin and LoadEnd, hands it every new sheet, and asks it what is selected.
//
// The list owns the sheets handed to it (AddSheet) until the next LoadBegin; RemoveSheet
// frees the sheet. A sheet with several tags is listed once per tag but owned once.

#include "source/app/UMainCommands.h"
#include "source/foundation/UGuoid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TOXUserInfo;
class TSheetBase;
class TPageDocument;

class ISemioSheetsGUI
{
public:
    virtual ~ISemioSheetsGUI() = default;

    // Every listed sheet once (of the selected nodes only, of the logged-in user only).
    virtual void FillSheetList(QList<TSheetBase*>& list, bool onlySelected, bool onlyOwn) = 0;
    // The text of every tag node (of the selected ones); the same tag under two owners twice.
    virtual void FillTagList(QStringList& list, bool onlySelected) = 0;
    virtual void FillUserList(QList<TOXUserInfo*>& list, bool onlySelected) = 0;
    [[nodiscard]] virtual TSheetBase* FindSheet(const TGuoidString& id) = 0;
    // Reads the sheet again from the database; found: every node shows the new object, the
    // old one is freed and sheet points to the new one. Not found: nothing changes.
    virtual void ReloadSheet(TSheetBase*& sheet) = 0;
    // Selects every node of the sheet and scrolls it into view.
    virtual void SelectSheet(const TGuoidString& id) = 0;
    // Empties the list (freeing the sheets) and adds the logged-in user's node.
    virtual void LoadBegin() = 0;
    // Takes over the sheet: one leaf under every tag of it.
    virtual void AddSheet(std::unique_ptr<TSheetBase> sheet) = 0;
    // Takes the sheet out of the list and frees it.
    virtual void RemoveSheet(TSheetBase* sheet) = 0;
    virtual void LoadEnd() = 0;
    virtual void ExpandSheetGroup(
        const TGuoidString& userId, const QString& windowsLoginUser, const QString& tag)
        = 0;
    virtual void RepaintList() = 0;
    [[nodiscard]] virtual TSelectionCounts GetSelectionCounts() = 0;
    // Chooses the controller's print sheet and reports whether Save and Reload make sense.
    virtual void SelectPrintSheet(bool& canSave, bool& canReload) = 0;
    // The preview of the selected sheet; nullptr while it is hidden.
    [[nodiscard]] virtual TPageDocument* GetPrintPreview() = 0;
    virtual void ClearPrintPreview() = 0;
    [[nodiscard]] virtual bool GetShowPrintPreview() = 0;
    virtual void SetShowPrintPreview(bool show) = 0;
};
