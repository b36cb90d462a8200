#pragma once

// The layout-template manager: the program's fixed templates with create (template wizard),
// copy and edit (template editor), rename, delete, import and export of template files.
// Built-in templates can only be copied. Templates made here belong to the administrator, so
// every user sees them. File dialogs start in the user's documents folder.

#include <QDialog>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDB_Storage;
class TLayoutTemplate;
class TLayoutTemplates;

// Shows the manager modally on the program's template list and database.
void ExecuteLayoutTemplateManage(QWidget* parent = nullptr);

class TfrmLayoutTemplateManage : public QDialog
{
    Q_OBJECT

public:
    TfrmLayoutTemplateManage(
        TDB_Storage& storage, TLayoutTemplates& list, QWidget* parent = nullptr);

    // Reloads the list (built-ins, then the administrator's stored templates) and selects the
    // row of that GUID (none when empty or absent).
    void FillLayoutList(const QString& selectGuid);
    // The name check of New, Copy and Edit: passes for an unchanged name; otherwise asks for a
    // name while the name is empty or another stored template has it. False on Cancel.
    bool CheckUniqueName(TLayoutTemplate& layoutTemplate, const QString& previousName);

    void New();
    void Copy();
    void Edit();
    void Delete();
    void Import();
    void Export();
    // In-place rename of the row's template (not for built-in ones; empty text is ignored).
    void Rename(int row, const QString& name);
    void UpdateButtons();

    [[nodiscard]] QTreeWidget& List() { return *FList; }
    [[nodiscard]] TLayoutTemplate* SelectedTemplate() const;

    // Seams the dialogs run through (defaults: the wizard, the editor, an input box and the
    // file dialogs).
    using TTemplateRunner = std::function<bool(TLayoutTemplate&)>;
    void SetWizardRunner(TTemplateRunner runner) { FWizardRunner = std::move(runner); }
    void SetEditorRunner(TTemplateRunner runner) { FEditorRunner = std::move(runner); }
    using TNamePrompt = std::function<bool(QString& name)>;
    void SetNamePrompt(TNamePrompt prompt) { FNamePrompt = std::move(prompt); }
    using TFileChooser = std::function<QString(bool save, const QString& presetName)>;
    void SetFileChooser(TFileChooser chooser) { FFileChooser = std::move(chooser); }

private:
    void SaveTemplate(TLayoutTemplate& layoutTemplate);
    [[nodiscard]] QList<TLayoutTemplate*> SelectedTemplates() const;

    TDB_Storage& FStorage;
    TLayoutTemplates& FTemplates;
    QTreeWidget* FList = nullptr;
    QPushButton* FCopy = nullptr;
    QPushButton* FDelete = nullptr;
    QPushButton* FEdit = nullptr;
    QPushButton* FExport = nullptr;
    bool FFilling = false;
    TTemplateRunner FWizardRunner;
    TTemplateRunner FEditorRunner;
    TNamePrompt FNamePrompt;
    TFileChooser FFileChooser;
};
