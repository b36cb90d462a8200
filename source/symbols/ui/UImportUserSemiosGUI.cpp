/*
 * Connects the import of user semios to the program's dialogs, settings and browser windows. The
 * installed hook builds a fresh context on each call, so changed settings count for the next
 * import, and refreshes the open browsers when the import reports success.
 */
#include "source/symbols/ui/UImportUserSemiosGUI.h"

#include "source/db/USettings.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/ui/UfrmSemioList.h"

#include <QApplication>
#include <QPointer>

#include <memory>

TImportFeedback ImportFeedbackGUI(QWidget* parent)
{
    // One progress window at a time, shared by the callbacks of one feedback.
    auto form = std::make_shared<std::unique_ptr<TFeedbackForm>>();
    // Becomes null when the parent widget is destroyed, so a later progress window opens without a
    // parent.
    QPointer<QWidget> owner(parent);
    TImportFeedback feedback;
    feedback.Message
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    feedback.AskYesNo = [](const QString& question) { return AskYesNo(question); };
    feedback.ProgressStart = [form, owner](const QString& title, const QString& text, int max) {
        *form = std::make_unique<TFeedbackForm>(owner.data());
        (*form)->setWindowTitle(title);
        (*form)->SetMessageString(text);
        (*form)->SetPB_Max(max);
        (*form)->show();
        // Lets the new window paint itself before the import goes on occupying the GUI thread.
        QApplication::processEvents();
    };
    feedback.ProgressStep = [form](int position) {
        // A step before the start or after the end finds no window and is ignored.
        if (*form)
            (*form)->SetPB_Position(position);
    };
    feedback.ProgressEnd = [form] { form->reset(); };
    return feedback;
}

TImportContext ImportContextFromSettings(ISemioSettingStore* store)
{
    TSettings& settings = SettingsInstance();
    TImportContext context;
    context.Semios = GlobalSemios();
    context.Store = store;
    context.KeyWords = &KeyWordsInstance();
    context.UserSemioDir = settings.GetFullUserSemioDir();
    context.NetworkSymbols = IsNetworkPath(context.UserSemioDir);
    context.Portable = settings.IsPortable();
    context.Feedback = ImportFeedbackGUI();
    return context;
}

void RefreshSemioBrowsersAfterImport()
{
    // Cleared before the browsers refill, so that they do not read sets built before the import.
    TSymbolSets::ClearInstance();
    for (TfrmSemioList* browser : TfrmSemioList::GetSemioLists()) {
        browser->RefillCategoryCombo();
        browser->Refilter();
    }
}

void InstallSymbolSetImport(ISemioSettingStore* store)
{
    if (!store) {
        SetImportSymbolSetPackage({});
        return;
    }
    // The hook keeps the plain store pointer, so the store must live until the hook is replaced.
    SetImportSymbolSetPackage([store](const QString& fileName) {
        if (ImportSymbolSetPackage(fileName, ImportContextFromSettings(store)))
            RefreshSemioBrowsersAfterImport();
    });
}
