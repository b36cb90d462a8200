/*
 * Manages the custom semios of a database: rows show the entries of FList, and the selected one is
 * previewed. Each row and FCurrentSemio hold plain pointers to objects owned by FList, so they are
 * cleared before the list is reloaded and after an entry's deletion no row may refer to it.
 * FillList reloads and rebuilds everything, while selection changes update the preview first and
 * the buttons after it. Creating, copying and editing are handed to the callbacks in
 * CustomSemioCreatorServices, after which the window closes. Import and export go through custom
 * semio files.
 */
#include "source/symbols/ui/UfrmManageCustomSemios.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/UDB_Storage.h"
#include "source/db/UDB_Synchronize.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/db/ui/UfrmSyncComparer.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UStringLogicalComparer.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UManageCustomSemios.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Data role under which column 0 keeps the address of the row's semio; SemioOf reads it back.
constexpr int SemioRole = Qt::UserRole + 1;
const QString FileFilter = QStringLiteral("Ordanix custom semio (*.oxsemio)");

// Rows sort by the natural order of the text of the sorted column.
class TSemioRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The natural order puts "Semio 2" before "Semio 10". A row that is not in a tree has no sort
    // column and is compared by its name in column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return CompareTextLogical(text(column), other.text(column)) < 0;
    }
};

// Identifier to initials of the users of the database.
QHash<QByteArray, QString> UserInitials(TDB_Interface& db)
{
    TUserList users;
    db.UsersFillList(users);
    QHash<QByteArray, QString> initials;
    for (const auto& user : users)
        initials.insert(user.Object->ID().ToByteArray(), user.Object->Initials());
    // Keyed by the bytes of the user's identifier, the same form FillList builds from a semio's
    // USERID.
    return initials;
}

} // namespace

// One shared object, created at the first call. Its members may be empty functions, so the callers
// here test each one before using it, and a button without its callback stays disabled.
TCustomSemioCreatorServices& CustomSemioCreatorServices()
{
    static TCustomSemioCreatorServices services;
    return services;
}

// Storage and list are kept as references and have to outlive the window.
TfrmManageCustomSemios::TfrmManageCustomSemios(
    TDB_Storage& storage, TCustomSemios& list, QWidget* parent)
    : QDialog(parent)
    , FStorage(storage)
    , FList(list)
{
    setObjectName(QStringLiteral("frmManageCustomSemios"));
    setWindowTitle(_("Manage Custom Semios"));

    lvCustomSemios = new QTreeWidget(this);
    lvCustomSemios->setObjectName(QStringLiteral("lvCustomSemios"));
    lvCustomSemios->setColumnCount(2);
    lvCustomSemios->setHeaderLabels({ _("Name"), _("Owner") });
    lvCustomSemios->setRootIsDecorated(false);
    lvCustomSemios->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sections have to be clickable for sectionClicked to be emitted. The tree's built-in sorting
    // stays off, and SortByColumn does the work.
    lvCustomSemios->header()->setSectionsClickable(true);
    lvCustomSemios->setColumnWidth(0, 220);

    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(150, 150);
    Image1->setAlignment(Qt::AlignCenter);
    lbCategories = new QListWidget(this);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so without this the Enter key could trigger
        // one of them, Delete included.
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("btnAdd", _("Add"));
    btnEdit = button("btnEdit", _("Edit"));
    btnDelete = button("btnDelete", _("Delete"));
    btnCopy = button("btnCopy", _("Copy"));
    btnExport = button("btnExport", _("Export"));
    btnImport = button("btnImport", _("Import"));
    btnClose = button("btnClose", _("Close"));

    auto* preview = new QVBoxLayout;
    preview->addWidget(lblName);
    preview->addWidget(Image1);
    preview->addWidget(lbCategories);
    auto* top = new QHBoxLayout;
    top->addWidget(lvCustomSemios, 1);
    top->addLayout(preview);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnAdd, btnEdit, btnDelete, btnCopy, btnExport, btnImport })
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(620, 420);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmManageCustomSemios::AddSemio);
    connect(btnCopy, &QPushButton::clicked, this, &TfrmManageCustomSemios::CopySemio);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmManageCustomSemios::EditSemio);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmManageCustomSemios::DeleteSelected);
    connect(btnExport, &QPushButton::clicked, this, &TfrmManageCustomSemios::ExportSelected);
    connect(btnImport, &QPushButton::clicked, this, &TfrmManageCustomSemios::ImportFile);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvCustomSemios, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem*, int) { EditSemio(); });
    connect(lvCustomSemios->header(), &QHeaderView::sectionClicked, this,
        &TfrmManageCustomSemios::SortByColumn);
    connect(lvCustomSemios, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem* current = lvCustomSemios->currentItem();
        // The current row need not be selected, for example after Ctrl and a click took it out of
        // the selection. The preview then moves to the first selected row, or is emptied when none
        // is left.
        if (!current || !current->isSelected()) {
            const auto rows = lvCustomSemios->selectedItems();
            current = rows.isEmpty() ? nullptr : rows.constFirst();
        }
        // The preview goes first, because UpdateButtons reads FCurrentSemio for the Copy button.
        SetCurrentSemio(SemioOf(current));
        UpdateButtons();
    });

    ChooseExportFile = [this] { return AskFile(true); };
    ChooseImportFile = [this] { return AskFile(false); };
    Message = [this](const QString& text) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
        ExecDialog(box);
    };
    UpdateButtons();
}

TfrmManageCustomSemios::~TfrmManageCustomSemios() = default;

void TfrmManageCustomSemios::showEvent(QShowEvent* event)
{
    const auto& creator = CustomSemioCreatorServices();
    // If a semio is open in the creator, its pending changes are saved before FillList reads the
    // storage, so the list shows the latest state.
    if (creator.OpenSemio && creator.OpenSemio() && creator.SavePending)
        creator.SavePending();
    SetCurrentSemio(nullptr);
    FillList();
    QDialog::showEvent(event);
}

void TfrmManageCustomSemios::hideEvent(QHideEvent* event)
{
    // FCurrentSemio does not own its object, so it is dropped while the window is hidden and the
    // list may change elsewhere.
    SetCurrentSemio(nullptr);
    QDialog::hideEvent(event);
}

// Gives nullptr for no row. The address stays valid only as long as FList keeps that object, so it
// must not be held across a Reload.
TCustomSemio* TfrmManageCustomSemios::SemioOf(const QTreeWidgetItem* row)
{
    return row ? reinterpret_cast<TCustomSemio*>(row->data(0, SemioRole).value<quintptr>())
               : nullptr;
}

// Walks the rows from top to bottom instead of taking selectedItems, so the result is in the order
// shown on screen; an export receives the semios in that order.
std::vector<TCustomSemio*> TfrmManageCustomSemios::SelectedSemios() const
{
    std::vector<TCustomSemio*> semios;
    for (int i = 0; i < lvCustomSemios->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvCustomSemios->topLevelItem(i);
        if (row->isSelected())
            semios.push_back(SemioOf(row));
    }
    return semios;
}

void TfrmManageCustomSemios::FillList()
{
    // Clearing and selecting would otherwise run the selection handler on a half-built list.
    // Because it is silenced, the preview and the buttons are set by hand below.
    const QSignalBlocker blocker(lvCustomSemios);
    lvCustomSemios->clear();
    // Rows and preview are emptied before Reload, which renews the objects they point to.
    SetCurrentSemio(nullptr);
    FList.Reload(FStorage);
    const auto initials = UserInitials(FStorage.DB());

    QTreeWidgetItem* preselected = nullptr;
    for (int i = 0; i < FList.Count(); ++i) {
        TCustomSemio& semio = FList.Items(i);
        auto* row = new TSemioRow(lvCustomSemios);
        row->setText(0, semio.SemioName());
        // An owner who is not among the database's users gives an empty cell.
        row->setText(1, initials.value(semio.USERID().ToByteArray()));
        row->setData(0, SemioRole, QVariant::fromValue(quintptr(&semio)));
        if (semio.ID() == FPreSelectSemio)
            preselected = row;
    }
    // Sorted after all rows are in, with the column chosen last, so a reload keeps the user's
    // order.
    lvCustomSemios->sortItems(FSortColumnIndex, Qt::AscendingOrder);
    // Taken after sorting, so the fallback is the row shown at the top. An empty list gives
    // nullptr here and leaves the preview empty.
    if (!preselected)
        preselected = lvCustomSemios->topLevelItem(0);
    if (preselected) {
        lvCustomSemios->setCurrentItem(preselected);
        // Leaves exactly this row selected, whatever setCurrentItem did to the selection.
        lvCustomSemios->clearSelection();
        preselected->setSelected(true);
        lvCustomSemios->scrollToItem(preselected);
        SetCurrentSemio(SemioOf(preselected));
    }
    UpdateButtons();
}

// The order is ascending at every click, so a second click on the same header does not reverse it.
// The column is remembered for the next FillList.
void TfrmManageCustomSemios::SortByColumn(int column)
{
    FSortColumnIndex = column;
    lvCustomSemios->sortItems(column, Qt::AscendingOrder);
}

// Empties the preview before anything else, so nothing of the semio shown before can remain when
// semio is null or its picture fails to load.
void TfrmManageCustomSemios::SetCurrentSemio(TCustomSemio* semio)
{
    FCurrentSemio = semio;
    lblName->clear();
    Image1->clear();
    lbCategories->clear();
    if (!semio)
        return;
    lblName->setText(semio->SemioName());
    try {
        // The full data is loaded when a semio is previewed, not when the list is filled. The
        // picture is then fitted into the 150 by 150 label with its proportions kept: 300 by 200
        // becomes 150 by 100.
        semio->CheckFullLoad(FStorage);
        if (!semio->SemioPNG().isNull())
            Image1->setPixmap(QPixmap::fromImage(semio->SemioPNG().scaled(
                Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const Exception&) {
        // A picture that cannot be read leaves the preview empty; the name still shows.
    }
    // Placed after the catch, so the categories are listed even when the picture could not be
    // read.
    QStringList categories;
    TCustomSemio::CategoriesToList(categories, semio->SemioCategories());
    lbCategories->addItems(categories);
}

void TfrmManageCustomSemios::UpdateButtons()
{
    const auto selected = SelectedSemios();
    const auto& creator = CustomSemioCreatorServices();
    // A vector of plain pointers does not convert to a vector of pointers to const, so the
    // selection is copied for CanDeleteCustomSemios.
    std::vector<const TCustomSemio*> semios(selected.begin(), selected.end());
    btnAdd->setEnabled(bool(creator.NewCustomSemio));
    btnEdit->setEnabled(selected.size() == 1 && creator.EditCustomSemio);
    // The test for a logged-in user has to come first, as the right side asks for that user's
    // identifier.
    btnDelete->setEnabled(IsLoggedinUserAssigned()
        && CanDeleteCustomSemios(semios, GetLoggedinUser().ID(), IsLoggedinUserAdministrator()));
    // Copy follows the previewed semio, so it is also available with several rows selected,
    // whereas Edit needs exactly one.
    btnCopy->setEnabled(FCurrentSemio && creator.NewCustomSemio);
    btnExport->setEnabled(!selected.empty());
}

void TfrmManageCustomSemios::AddSemio()
{
    if (!CustomSemioCreatorServices().NewCustomSemio)
        return;
    // A null semio asks for a new one without a model; CopySemio passes the previewed semio
    // instead.
    CustomSemioCreatorServices().NewCustomSemio(nullptr);
    accept();
}

void TfrmManageCustomSemios::CopySemio()
{
    if (!FCurrentSemio || !CustomSemioCreatorServices().NewCustomSemio)
        return;
    CustomSemioCreatorServices().NewCustomSemio(FCurrentSemio);
    accept();
}

void TfrmManageCustomSemios::EditSemio()
{
    // A double click arrives here too, without passing the button, so its conditions are tested
    // again.
    const auto selected = SelectedSemios();
    if (selected.size() != 1 || !CustomSemioCreatorServices().EditCustomSemio)
        return;
    CustomSemioCreatorServices().EditCustomSemio(*selected.front());
    accept();
}

// The order matters: the storage comes first, so an exception there leaves row and list intact.
// Then the preview and the row let go of the semio, and the list entry is removed last, because
// its identifier is still needed to find the index.
void TfrmManageCustomSemios::DeleteRow(QTreeWidgetItem* row)
{
    TCustomSemio* semio = SemioOf(row);
    semio->Delete(FStorage);
    if (semio == FCurrentSemio)
        SetCurrentSemio(nullptr);
    delete row; // a Qt item: the tree forgets it
    const int index = FList.GetIndexOfId(semio->ID());
    if (index >= 0)
        FList.Delete(index);
}

void TfrmManageCustomSemios::DeleteSelected()
{
    const auto selected = SelectedSemios();
    // The enabled state of the button carries the result of the rights check in UpdateButtons, so
    // a direct call of this method is held to the same rule.
    if (selected.empty() || !btnDelete->isEnabled())
        return;
    const QString question = selected.size() == 1
        ? Delphi::Format(
            _("Are you sure you want to delete semio %s"), { selected.front()->SemioName() })
        : _("Are you sure you want to delete selected semios");
    if (AskYesNoCancel(question) != 2)
        return;
    // The index moves on only past rows that stay, since a deletion shifts the next row into its
    // place. With A and B selected out of A, B, C: A goes at 0, B moves to 0 and goes, then C is
    // kept and the loop ends at 1.
    for (int i = 0; i < lvCustomSemios->topLevelItemCount();) {
        QTreeWidgetItem* row = lvCustomSemios->topLevelItem(i);
        if (row->isSelected())
            DeleteRow(row);
        else
            ++i;
    }
    UpdateButtons();
}

// Returns an empty string when the dialog is cancelled. The const_cast is there because a dialog's
// parent must be non-const.
QString TfrmManageCustomSemios::AskFile(bool save) const
{
    QFileDialog dialog(const_cast<TfrmManageCustomSemios*>(this));
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setWindowTitle(save ? _("Export") : _("Import"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(FileFilter);
    dialog.setDefaultSuffix(QStringLiteral("oxsemio"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TfrmManageCustomSemios::ExportSelected()
{
    const auto selected = SelectedSemios();
    if (selected.empty())
        return;
    const QString fileName = ChooseExportFile();
    if (fileName.isEmpty())
        return;
    try {
        WriteCustomSemioFile(fileName, selected);
    } catch (const Exception& error) {
        ShowMessageDlg(error.Message(), mtError, { mbOK }, 0);
        return;
    }
    // Reached only when the file was written; a failure has shown its own message and returned.
    Message(_("Export ready"));
}

void TfrmManageCustomSemios::ImportFile()
{
    const QString fileName = ChooseImportFile();
    if (fileName.isEmpty())
        return;
    std::vector<std::unique_ptr<TCustomSemio>> semios;
    try {
        // The file is read completely before the rows or FList are touched, so an unreadable file
        // changes nothing in the window.
        semios = ReadCustomSemioFile(fileName);
    } catch (const Exception& error) {
        ShowMessageDlg(error.Message(), mtError, { mbOK }, 0);
        return;
    }
    TCustomSemioImportResult result;
    if (!semios.empty()) {
        std::vector<TGuoidString> users;
        {
            // The inner block ends the life of the user list once the identifiers are copied out
            // of it.
            TUserList list;
            FStorage.DB().UsersFillList(list);
            for (const auto& user : list)
                users.push_back(user.Object->ID());
        }
        // Shows an existing and an imported semio when a decision is needed. The callback below
        // holds it by reference, so it has to live until ImportCustomSemios returns.
        TfrmSyncComparer comparer(this);
        comparer.UseForImport();
        comparer.SetOverwriteCustomSemioInfo(opAsk);
        // The rows point into the list, which the reload below renews.
        {
            const QSignalBlocker blocker(lvCustomSemios);
            lvCustomSemios->clear();
        }
        SetCurrentSemio(nullptr);
        // The imported semios are compared with the current state of the storage and not with the
        // list as it was when the window opened. Ownership of them then passes to
        // ImportCustomSemios.
        FList.Reload(FStorage);
        result
            = ImportCustomSemios(std::move(semios), FStorage, FList, users, GetLoggedinUser().ID(),
                [&comparer](const TSyncRecord& existing, const TSyncRecord& imported) {
                    return comparer.CompareCustomSemios(existing, imported);
                });
        // An error does not end the method: semios stored before it still count, so the error can
        // be followed by "Import ready".
        if (!result.Error.isEmpty())
            ShowMessageDlg(result.Error, mtError, { mbOK }, 0);
    }
    if (result.Stored > 0) {
        Message(_("Import ready"));
    } else {
        Message(_("Nothing imported"));
    }
    // Needed whatever the outcome, because the rows were cleared before the import.
    FillList();
}

void ShowManageCustomSemios(QWidget* parent)
{
    // Declared before the form, so it is destroyed after it; the form keeps only a reference.
    auto storage = NewCustomSemioStorage(GetDB_Interface());
    TfrmManageCustomSemios form(*storage, CustomSemiosInstance(), parent);
    const auto& creator = CustomSemioCreatorServices();
    TCustomSemio* open = creator.OpenSemio ? creator.OpenSemio() : nullptr;
    // The semio open in the creator is preselected, so the user finds it again at once. FillList
    // falls back to the first row when no identifier matches.
    form.SetPreSelectSemio(open ? open->ID() : EmptyGuoid);
    ExecDialog(form);
}
