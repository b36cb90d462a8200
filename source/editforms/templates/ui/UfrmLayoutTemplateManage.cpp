/*
 * Runs the dialog that lists the layout templates and lets the user create, copy, edit, rename,
 * delete, import and export them. Rows hold a template's GUID rather than a pointer, and each
 * action looks the template up again in the shared list before working on it. Changes made through
 * the wizard or the editor happen on a separate object, so cancelling leaves the listed template
 * as it was. After the button actions that change templates, the list is loaded again from storage
 * and the rows are rebuilt, while a flag keeps the rebuild from being taken for a rename by the
 * user.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateManage.h"

#include "source/editforms/templates/ULayoutTemplateImport.h"
#include "source/editforms/templates/ui/UfrmLayoutTemplateEditor.h"
#include "source/editforms/templates/ui/UfrmLayoutTemplateWizard.h"
#include "source/db/UDB_Storage.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/base/UAssert.h"
#include "platform/i18n/Gettext.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data slot on column 0 that holds the template's GUID, the key for FTemplates.Find.
constexpr int TemplateRole = Qt::UserRole;

QPushButton* Button(QWidget* parent, QLayout* row, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter from the Close button.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The name serves as both the suggested text and the result. It changes only when the dialog is
// accepted, so a caller can prompt again with the last text typed.
bool AskName(QWidget* parent, QString& name)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("NameDialog"));
    dialog.setWindowTitle(_("Layout Template"));
    dialog.setLabelText(_("Enter a unique layout template name"));
    dialog.setTextValue(name);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    name = dialog.textValue();
    return true;
}

// Returns an empty string on cancel, which both callers take as "do nothing". The preset name is
// used only when saving.
QString ChooseFile(QWidget* parent, bool save, const QString& presetName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(save ? QStringLiteral("ExportDialog") : QStringLiteral("ImportDialog"));
    // Set before the other properties, because Qt expects this option to be chosen before the
    // dialog is configured.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(save ? _("Export Layout Template") : _("Import Layout Template"));
    dialog.setNameFilter(_("Layout Templates files (*.oxlt)"));
    // A name typed without an extension gets this one, so "plan" becomes "plan.oxlt".
    dialog.setDefaultSuffix(QStringLiteral("oxlt"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !presetName.isEmpty())
        dialog.selectFile(presetName);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TfrmLayoutTemplateManage::TfrmLayoutTemplateManage(
    TDB_Storage& storage, TLayoutTemplates& list, QWidget* parent)
    : QDialog(parent)
    , FStorage(storage)
    , FTemplates(list)
{
    setObjectName(QStringLiteral("frmLayoutTemplateManage"));
    setWindowTitle(_("Manage Layout Templates"));
    auto* main = new QHBoxLayout(this);
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvTemplates"));
    FList->setColumnCount(2);
    FList->setHeaderLabels({ _("Name"), _("Original") });
    FList->setRootIsDecorated(false);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    FList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FList->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    FList->header()->resizeSection(1, 70);
    FList->header()->setStretchLastSection(false);
    // Only the visual order changes. The logical numbers stay, so column 0 is still the name
    // wherever text or data is read.
    if (QApplication::layoutDirection() == Qt::RightToLeft)
        FList->header()->moveSection(1, 0);
    main->addWidget(FList, 1);
    auto* buttons = new QVBoxLayout;
    main->addLayout(buttons);
    QPushButton* close = Button(this, buttons, "btnClose", _("Close"));
    close->setDefault(true);
    QPushButton* create = Button(this, buttons, "btnNew", _("New"));
    FCopy = Button(this, buttons, "btnCopy", _("Copy..."));
    FDelete = Button(this, buttons, "btnDelete", _("Delete"));
    FEdit = Button(this, buttons, "btnEdit", _("Edit..."));
    QPushButton* import = Button(this, buttons, "btnImport", _("Import..."));
    FExport = Button(this, buttons, "btnExport", _("Export..."));
    buttons->addStretch();

    // The four callables below stand between the actions and the dialogs they open. The actions
    // treat an empty callable like a cancelled dialog. Here the template takes the wizard's result
    // only after it is accepted.
    FWizardRunner = [this](TLayoutTemplate& t) {
        TfrmLayoutTemplateWizard wizard(this);
        wizard.SetLayoutTemplate(t);
        if (ExecDialog(wizard) != QDialog::Accepted)
            return false;
        t.Assign(wizard.LayoutTemplate());
        return true;
    };
    FEditorRunner = [this](TLayoutTemplate& t) { return ExecuteLayoutTemplateEditor(t, this); };
    FNamePrompt = [this](QString& name) { return AskName(this, name); };
    FFileChooser
        = [this](bool save, const QString& preset) { return ChooseFile(this, save, preset); };

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(create, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::New);
    connect(FCopy, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::Copy);
    connect(FDelete, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::Delete);
    connect(FEdit, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::Edit);
    connect(import, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::Import);
    connect(FExport, &QPushButton::clicked, this, &TfrmLayoutTemplateManage::Export);
    connect(
        FList, &QTreeWidget::itemSelectionChanged, this, &TfrmLayoutTemplateManage::UpdateButtons);
    // A double click on an original template does nothing, matching the disabled Edit button.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] {
        const TLayoutTemplate* t = SelectedTemplate();
        if (t && !t->Original())
            Edit();
    });
    // itemChanged also fires when code changes a row, so FFilling limits this to edits typed by
    // the user in the name column.
    connect(FList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!FFilling && column == 0)
            Rename(FList->indexOfTopLevelItem(item), item->text(0));
    });
    // Has to come after the buttons are created, since filling ends in UpdateButtons, which
    // dereferences them.
    FillLayoutList(QString());
    resize(600, 420);
}

// Reloads the templates and rebuilds the rows, then selects the one with the given GUID, ignoring
// case. An empty GUID leaves nothing selected.
void TfrmLayoutTemplateManage::FillLayoutList(const QString& selectGuid)
{
    FFilling = true;
    FTemplates.Load(FStorage);
    FList->clear();
    for (const auto& [name, t] : FTemplates.TemplateList()) {
        auto* item = new QTreeWidgetItem(FList, { name, t->Original() ? _("Yes") : _("No") });
        item->setData(0, TemplateRole, t->Guid());
        // Only templates that are not original can be renamed in place.
        if (!t->Original())
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (!selectGuid.isEmpty() && t->Guid().compare(selectGuid, Qt::CaseInsensitive) == 0) {
            item->setSelected(true);
            // NoUpdate moves the current row for the keyboard without touching the selection just
            // made.
            FList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    }
    FFilling = false;
    // Called explicitly so that the buttons are also right when no row was selected again.
    UpdateButtons();
}

// Gives null for no selection and for several, so the single-template actions need just one check.
TLayoutTemplate* TfrmLayoutTemplateManage::SelectedTemplate() const
{
    const QList<TLayoutTemplate*> selected = SelectedTemplates();
    return selected.size() == 1 ? selected.constFirst() : nullptr;
}

// Follows the row order from top to bottom and skips a row whose GUID is no longer found in the
// list.
QList<TLayoutTemplate*> TfrmLayoutTemplateManage::SelectedTemplates() const
{
    QList<TLayoutTemplate*> result;
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = FList->topLevelItem(i);
        if (item->isSelected())
            if (TLayoutTemplate* t = FTemplates.Find(item->data(0, TemplateRole).toString()))
                result.append(t);
    }
    return result;
}

// Copy needs exactly one template, Delete and Edit also need it not to be original, and Export
// accepts one or more.
void TfrmLayoutTemplateManage::UpdateButtons()
{
    const QList<TLayoutTemplate*> selected = SelectedTemplates();
    const bool one = selected.size() == 1;
    FCopy->setEnabled(one);
    FDelete->setEnabled(one && !selected.constFirst()->Original());
    FEdit->setEnabled(one && !selected.constFirst()->Original());
    FExport->setEnabled(!selected.isEmpty());
}

// Keeps asking until the name is neither blank nor taken. If "Plan" is taken, the prompt opens
// with "Plan"; typing spaces asks again, and a free "Plan 2" is stored. Cancelling returns false
// and leaves the template's name alone.
bool TfrmLayoutTemplateManage::CheckUniqueName(
    TLayoutTemplate& layoutTemplate, const QString& previousName)
{
    QString name = layoutTemplate.DisplayName();
    // A name that differs from the previous one at most in case is accepted without asking
    // storage. New and Copy pass an empty previous name, so they never take this way out.
    if (!name.isEmpty() && name.compare(previousName, Qt::CaseInsensitive) == 0)
        return true;
    while (name.trimmed().isEmpty() || LayoutTemplateNameTaken(FStorage, name)) {
        if (!FNamePrompt || !FNamePrompt(name))
            return false;
    }
    layoutTemplate.SetDisplayName(name);
    return true;
}

// New, Copy, Edit and Rename all save through here, so each of them writes the same user id.
void TfrmLayoutTemplateManage::SaveTemplate(TLayoutTemplate& layoutTemplate)
{
    layoutTemplate.SetUSERID(RootGuoid);
    layoutTemplate.Save(FStorage);
}

void TfrmLayoutTemplateManage::New()
{
    auto t = std::make_unique<TLayoutTemplate>();
    t->CreateNewGuid();
    if (!FWizardRunner || !FWizardRunner(*t) || !CheckUniqueName(*t, QString()))
        return;
    t->SetOriginal(false);
    t->SetVersion(DBVersionNew);
    SaveTemplate(*t);
    // Taken before the move, since t is null afterwards and the GUID is still needed to select the
    // new row.
    const QString guid = t->Guid();
    (void)FTemplates.Add(std::move(t));
    FillLayoutList(guid);
}

void TfrmLayoutTemplateManage::Copy()
{
    const TLayoutTemplate* selected = SelectedTemplate();
    if (!selected)
        return;
    std::unique_ptr<TLayoutTemplate> t = selected->Clone();
    // The clone needs its own GUID, otherwise it would share the key by which the list finds its
    // source.
    t->CreateNewGuid();
    if (!FEditorRunner || !FEditorRunner(*t))
        return;
    t->SetVersion(DBVersionNew);
    if (!CheckUniqueName(*t, QString()))
        return;
    t->SetOriginal(false);
    t->SetCreationDate(0);
    t->SetModifyDate(0);
    SaveTemplate(*t);
    const QString guid = t->Guid();
    (void)FTemplates.Add(std::move(t));
    FillLayoutList(guid);
}

void TfrmLayoutTemplateManage::Edit()
{
    TLayoutTemplate* selected = SelectedTemplate();
    if (!selected || selected->Original())
        return;
    // The editor works on a clone. Cancelling either the editor or the name prompt returns before
    // Assign, so the listed template stays unchanged.
    std::unique_ptr<TLayoutTemplate> t = selected->Clone();
    const QString oldName = selected->DisplayName();
    if (!FEditorRunner || !FEditorRunner(*t))
        return;
    t->SetModifyDate(0);
    // Changing "Plan" to "PLAN" counts as the same name and needs no check; "Plan" to "Site" does.
    if (t->DisplayName().compare(oldName, Qt::CaseInsensitive) != 0
        && !CheckUniqueName(*t, oldName))
        return;
    selected->Assign(*t);
    SaveTemplate(*selected);
    FillLayoutList(selected->Guid());
}

void TfrmLayoutTemplateManage::Delete()
{
    const TLayoutTemplate* selected = SelectedTemplate();
    if (!selected || selected->Original())
        return;
    if (!AskYesNo(
            Delphi::Format(_("Are you sure you want to delete %s?"), { selected->DisplayName() })))
        return;
    // A template still marked as new is removed from the list without a delete in storage.
    if (selected->Version() != DBVersionNew)
        FStorage.LayoutTemplatesDelete(selected->ID(), selected->Version());
    (void)FTemplates.Delete(selected->Guid());
    FillLayoutList(QString());
}

// Handles a name typed directly into a row. The row is not rebuilt, so it keeps its place and
// selection.
void TfrmLayoutTemplateManage::Rename(int row, const QString& name)
{
    QTreeWidgetItem* item = FList->topLevelItem(row);
    if (!item)
        return;
    TLayoutTemplate* t = FTemplates.Find(item->data(0, TemplateRole).toString());
    if (!t || t->Original())
        return;
    if (name.trimmed().isEmpty()) {
        // Putting the old name back fires itemChanged again; without the flag that would call
        // Rename once more and save the template for nothing.
        FFilling = true;
        item->setText(0, t->DisplayName());
        FFilling = false;
        return;
    }
    t->SetDisplayName(name);
    SaveTemplate(*t);
}

void TfrmLayoutTemplateManage::Import()
{
    const QString fileName = FFileChooser ? FFileChooser(false, QString()) : QString();
    if (fileName.isEmpty())
        return;
    try {
        (void)ImportLayoutTemplateFile(fileName, FTemplates, &FStorage);
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
    // Runs after a failed import too, so the rows show what storage holds at that point.
    FillLayoutList(QString());
}

void TfrmLayoutTemplateManage::Export()
{
    // The whole selection goes into one collection and one file. It is gathered before the file is
    // asked for, so an empty collection ends the export without a dialog.
    TLayoutTemplates collection;
    CollectLayoutTemplatesForExport(SelectedTemplates(), collection);
    if (collection.TemplateCount() == 0)
        return;
    const QList<QTreeWidgetItem*> rows = FList->selectedItems();
    // With several rows selected, the first in Qt's selection list supplies the suggested file
    // name.
    const QString preset = rows.isEmpty() ? QString() : rows.constFirst()->text(0);
    const QString fileName = FFileChooser ? FFileChooser(true, preset) : QString();
    if (fileName.isEmpty())
        return;
    try {
        collection.Save(fileName);
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void ExecuteLayoutTemplateManage(QWidget* parent)
{
    // The storage comes from a callback that may not be set. Without a storage the assertion's
    // return leaves before the form is built, because the form keeps a reference to it.
    TDB_Storage* storage
        = LayoutTemplateListServices().Storage ? LayoutTemplateListServices().Storage() : nullptr;
    OX_ASSERT(storage != nullptr, return );
    TfrmLayoutTemplateManage form(
        *storage, GetLayoutTemplates(), parent ? parent : QApplication::activeWindow());
    (void)ExecDialog(form);
}
