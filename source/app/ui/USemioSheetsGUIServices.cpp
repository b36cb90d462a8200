#include "source/app/ui/USemioSheetsGUIServices.h"

#include "source/app/ui/UfrmSemioSheets.h"

#include "source/app/UMainMessages.h"

#include "source/board/ui/UfrmSemioSheetActions.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/UFrameDrawObjBase.h"
#include "source/creator/ui/USemioCreatorOpen.h"
#include "source/creator/ui/UfrmSemioCreatorWorkSpace.h"

#include "source/editforms/templates/ui/UfrmExtFontPicker.h"
#include "source/foundation/threads/UThreadFeedback.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/USheetServicesUI.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QPointer>

namespace {

// The progress window of the controller's long loads, above the main window.
class TMainWindowFeedback : public ISyncFeedback
{
public:
    explicit TMainWindowFeedback(QWidget& mainWindow)
        : FForm(new TFeedbackForm(&mainWindow))
    { }
    ~TMainWindowFeedback() override { delete FForm.data(); }
    TMainWindowFeedback(const TMainWindowFeedback&) = delete;
    TMainWindowFeedback& operator=(const TMainWindowFeedback&) = delete;

    void SyncFeedbackStart(const QString& message, int maximum) override
    {
        if (!FForm)
            return;
        FForm->SetMessageString(message);
        FForm->SetPB_Max(maximum);
    }
    void SyncFeedbackPosition(int position) override
    {
        if (!FForm)
            return;
        FForm->SetPB_Position(position);
        FForm->show();
        FForm->raise();
    }
    void SyncFeedbackEnd() override
    {
        if (FForm)
            FForm->hide();
    }

private:
    // Owned: the main window only parents it (and frees it should it go first).
    QPointer<TFeedbackForm> FForm;
};

} // namespace

void InstallSemioSheetsGUIServices(TfrmSemioSheets& window)
{
    const QPointer<TfrmSemioSheets> guard(&window);
    // Each hook finds the window again: once it is gone the hooks do nothing.
    const auto controller
        = [guard]() -> TSemioSheetsGUIHelper* { return guard ? guard->Controller() : nullptr; };
    const auto list
        = [guard]() -> TframeSemioSheetsList* { return guard ? guard->SheetList() : nullptr; };

    TSheetServices& sheets = SheetServices();
    // The question and the logon checks belong to the sheets' own user interface; where it has
    // not installed them, they are filled here (without them a changed sheet could never be
    // closed).
    InstallSheetQuestions(sheets, true);
    // A sheet's changed mark decides what Save and Reload can do: the menus and their keys
    // follow it as soon as it changes, not only at the next change of focus (Ctrl+S right
    // after an object was deleted on the drawing page).
    sheets.RepaintSheetList = [list, guard] {
        if (TframeSemioSheetsList* l = list())
            l->RepaintList();
        if (guard)
            guard->ScheduleCommandUpdate();
    };
    sheets.PostOpenSheet = [controller](TSheetBase& sheet) {
        if (TSemioSheetsGUIHelper* c = controller())
            c->PostOpenSheet(sheet);
    };
    // A sheet saved or deleted elsewhere reloads or closes its windows once the current event
    // is handled, through the main window's messages.
    sheets.PostReloadSheet = [controller](TSheetBase& sheet) {
        if (TSemioSheetsGUIHelper* c = controller())
            c->Messages().PostReloadSemioSheet(sheet);
    };
    sheets.PostCloseSheet = [controller](TSheetBase& sheet) {
        if (TSemioSheetsGUIHelper* c = controller())
            c->Messages().PostCloseSheet(sheet);
    };
    sheets.AddSheet = [list](std::unique_ptr<TSheetBase> sheet) {
        if (TframeSemioSheetsList* l = list())
            l->AddSheet(std::move(sheet));
    };
    sheets.SelectSheet = [list](const TGuoidString& id) {
        if (TframeSemioSheetsList* l = list())
            l->SelectSheet(id);
    };
    sheets.ListedSheets = [list] {
        QList<TSheetBase*> listed;
        if (TframeSemioSheetsList* l = list())
            l->FillSheetList(listed, false, false);
        return listed;
    };

    TSemioListSheetServices& browser = SemioListSheetServices();
    browser.CurrentSemioSheet = [controller]() -> ISemioListSheet* {
        TSemioSheetsGUIHelper* c = controller();
        return c ? c->GetCurrentSemioSheet() : nullptr;
    };
    browser.FillOwnSheetList = [list](QList<ISemioListSheet*>& own) {
        own.clear();
        TframeSemioSheetsList* l = list();
        if (!l)
            return;
        QList<TSheetBase*> sheetList;
        l->FillSheetList(sheetList, false, true);
        for (TSheetBase* sheet : sheetList)
            own.append(sheet);
    };
    browser.CreateNewSemioSheet = [controller]() -> ISemioListSheet* {
        TSemioSheetsGUIHelper* c = controller();
        TSemioSheet* sheet = c ? c->CreateNewSemioSheetForm() : nullptr;
        if (sheet) {
            sheet->ShowForm();
            sheet->SetChanged(true);
        }
        return sheet;
    };

    if (TSemioSheetsGUIHelper* c = controller())
        c->Environment().NewFeedbackWindow = [guard]() -> std::unique_ptr<ISyncFeedback> {
            if (!guard)
                return nullptr;
            return std::make_unique<TMainWindowFeedback>(*guard);
        };

    // Editors open inside the main window; without it, as windows of their own.
    InstallSemioSheetEditor([guard](QWidget& form) {
        if (guard)
            guard->AddChildWindow(form);
    });

    // Pages and custom semios open in the creator window, inside the main window.
    InstallSemioCreator([guard](QWidget& form) {
        if (guard)
            guard->AddChildWindow(form);
    });
    InstallSemioCreatorDialogs();
    DrawObjDialogServices().PickIcon
        = [](QWidget* owner, QString& glyph) { return TfrmExtFontPicker::Execute(owner, glyph); };
    // Drawing objects carry item actions like sheet items: the board's dialog edits them.
    DrawObjDialogServices().EditActions
        = [](QWidget* owner, QString& text) { return TfrmSemioSheetActions::Execute(owner, text); };
    ObjInspectorProgramServices().EditActions = [](QString& text) {
        return TfrmSemioSheetActions::Execute(QApplication::activeWindow(), text);
    };
    TSemioCreatorWindowServices& creator = SemioCreatorWindowServices();
    creator.SavePage = [controller](TSemioPage& page) {
        if (TSemioSheetsGUIHelper* c = controller())
            (void)c->SemioSheetSave(page, false);
        else
            page.Save(false);
    };
    creator.RepaintSheetList = [list] {
        if (TframeSemioSheetsList* l = list())
            l->RepaintList();
    };
    creator.DropNewPage = [controller](TSemioPage& page) {
        if (TSemioSheetsGUIHelper* c = controller())
            c->DropNewPage(page);
        else if (ISheetForm* form = page.Form())
            form->CloseForm();
    };

    TSemioSheetEditorServices& editor = SemioSheetEditorServices();
    editor.SaveSheet = [controller](TSemioSheet& sheet) {
        if (TSemioSheetsGUIHelper* c = controller())
            (void)c->SemioSheetSave(sheet, false);
        else
            sheet.Save(false);
    };
    editor.ShowSemios = [] { (void)TfrmSemioList::ShowList(); };
    // An edited sheet or page is drawn again in the list's preview, even when it is the one
    // shown.
    const auto redraw = [list](TSheetBase& sheet) {
        TframeSemioSheetsList* l = list();
        if (!l || !l->GetShowPrintPreview())
            return;
        l->SetPreviewSheet(nullptr);
        l->SetPreviewSheet(&sheet);
    };
    editor.UpdatePreview = redraw;
    creator.PageRedrawn = redraw;
}

void UninstallSemioSheetsGUIServices()
{
    TSheetServices& sheets = SheetServices();
    sheets.RepaintSheetList = {};
    sheets.PostOpenSheet = {};
    sheets.PostReloadSheet = {};
    sheets.PostCloseSheet = {};
    sheets.AddSheet = {};
    sheets.SelectSheet = {};
    sheets.ListedSheets = {};
    TSemioListSheetServices& browser = SemioListSheetServices();
    browser.CurrentSemioSheet = {};
    browser.FillOwnSheetList = {};
    browser.CreateNewSemioSheet = {};
    InstallSemioSheetEditor();
    UninstallSemioCreator();
    SemioCreatorWindowServices() = {};
    TSemioSheetEditorServices& editor = SemioSheetEditorServices();
    editor.SaveSheet = {};
    editor.ShowSemios = {};
    editor.UpdatePreview = {};
}
