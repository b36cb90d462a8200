/*
 * Edits a list of semios held in FModel through one set of fields: a name, a category memo and a
 * picture preview. A row number of the list widget is also the index into the model, so both must
 * hold the same rows in the same order. FOldItemIndex is the row the fields belong to, -1 for
 * none. Typed text reaches the model only through WriteBack, which the actions therefore call
 * before they touch the model. The constructor loads the package, and only StorePackage saves it.
 */
#include "source/symbols/ui/UfrmUserSemios.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/ui/UKeywordsDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "source/foundation/ui/UDialogRunner.h"

namespace {

// Side in pixels of the square preview; the label is fixed to it and ShowRow loads the picture at
// the same size.
constexpr int PreviewSize = 160;

} // namespace

TfrmUserSemios::TfrmUserSemios(
    const TUserSemiosContext& context, bool networkSymbols, QWidget* parent)
    : QDialog(parent)
    , FContext(context)
    , FModel(context, networkSymbols)
    , lblUserSemiosCount(new QLabel(this))
    , lbSemios(new QListWidget(this))
    , edtName(new QLineEdit(this))
    , mmoCategories(new QPlainTextEdit(this))
    , Image1(new QLabel(this))
    , cmbCategoryGroup(new QComboBox(this))
    , btnDeleteSelected(new QPushButton(_("Delete Selected"), this))
    , pmSemios(new QMenu(this))
{
    setObjectName(QStringLiteral("frmUserSemios"));
    // AddNewSemios and SetCategory test their callback for being empty before they call it.
    // Message is called without such a test, so a replacement must be callable.
    ChooseFolder
        = [this] { return SelectFolderDialog(this, _("Select Folder where semios are located")); };
    ChooseNewCategory = [](QString& category) { return SelectKeyword(stAllowNew, category); };
    Message = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };

    lblUserSemiosCount->setObjectName(QStringLiteral("lblUserSemiosCount"));
    lbSemios->setObjectName(QStringLiteral("lbSemios"));
    lbSemios->setSelectionMode(QAbstractItemView::ExtendedSelection);
    edtName->setObjectName(QStringLiteral("edtName"));
    mmoCategories->setObjectName(QStringLiteral("mmoCategories"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PreviewSize, PreviewSize);
    Image1->setAlignment(Qt::AlignCenter);
    cmbCategoryGroup->setObjectName(QStringLiteral("cmbCategoryGroup"));
    btnDeleteSelected->setObjectName(QStringLiteral("btnDeleteSelected"));
    // A click on the row that is already current changes no current row, so itemClicked is needed
    // beside currentRowChanged. The latter covers the keyboard, and its test against FOldItemIndex
    // skips a row whose data the fields already hold.
    connect(lbSemios, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { SelectRow(lbSemios->row(item)); });
    connect(lbSemios, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row != FOldItemIndex)
            SelectRow(row);
    });
    connect(lbSemios, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });

    QAction* deleteSelected = pmSemios->addAction(_("Delete Selected"));
    QAction* deleteAll = pmSemios->addAction(_("Delete All"));
    QAction* setCategory = pmSemios->addAction(_("Set Category"));
    QAction* removeCategory = pmSemios->addAction(_("Remove Category"));
    deleteSelected->setObjectName(QStringLiteral("mniDeleteSelected"));
    deleteAll->setObjectName(QStringLiteral("mniDeleteAll"));
    setCategory->setObjectName(QStringLiteral("mniSetCategory"));
    removeCategory->setObjectName(QStringLiteral("mniRemoveCategory"));
    connect(deleteSelected, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(deleteAll, &QAction::triggered, this, [this] { DeleteAll(); });
    connect(setCategory, &QAction::triggered, this, [this] { SetCategory(); });
    connect(removeCategory, &QAction::triggered, this, [this] { RemoveCategory(); });
    lbSemios->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu belongs to the whole list, so Delete Selected is switched at each opening. The
    // position arrives in viewport coordinates, hence the mapping through the viewport and not
    // through the list itself.
    connect(lbSemios, &QWidget::customContextMenuRequested, this,
        [this, deleteSelected](const QPoint& at) {
            deleteSelected->setEnabled(!SelectedRows().isEmpty());
            pmSemios->popup(lbSemios->viewport()->mapToGlobal(at));
        });

    auto* btnAdd = new QPushButton(_("Add New Semios"), this);
    auto* btnOK = new QPushButton(_("OK"), this);
    auto* btnCancel = new QPushButton(_("Cancel"), this);
    btnAdd->setObjectName(QStringLiteral("btnAddNewSemios"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddNewSemios(); });
    connect(btnDeleteSelected, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    // The dialog closes only when StorePackage succeeds; after a refusal it stays open with the
    // edits still in the model.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (StorePackage())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* details = new QFormLayout;
    details->addRow(_("Name"), edtName);
    details->addRow(_("Categories"), mmoCategories);
    details->addRow(QString(), Image1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lbSemios, 2);
    middle->addLayout(details, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmbCategoryGroup);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDeleteSelected);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblUserSemiosCount);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    resize(760, 480);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);

    setWindowTitle(networkSymbols ? _("Network Semios") : _("User Semios"));
    FModel.Load();
    // The item data carries the group number that AddNewSemios passes on: 0 for no group, then 1
    // to CategoryGroupCount.
    cmbCategoryGroup->addItem(_("<No Category groep>"), 0);
    for (int group = 1; group <= CategoryGroupCount; ++group)
        cmbCategoryGroup->addItem(_(TCategoryGroups::GetName(group)) + QStringLiteral(" : ")
                + TCategoryGroups::GetNiceName(group),
            group);
    cmbCategoryGroup->setCurrentIndex(0);
    FillList();
}

void TfrmUserSemios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    UpdateControls();
}

QList<int> TfrmUserSemios::SelectedRows() const
{
    return SelectedListRows(*lbSemios);
}

// The fields depend on the row being edited, the delete button on the selection. With extended
// selection these differ: a row can be current while none is selected.
void TfrmUserSemios::UpdateControls()
{
    const bool current = FOldItemIndex >= 0;
    edtName->setEnabled(current);
    mmoCategories->setEnabled(current);
    btnDeleteSelected->setEnabled(!SelectedRows().isEmpty());
}

// Copies the fields into the row they were filled from, which is not necessarily the list's
// current row. Without a valid row it does nothing. Each memo line is one category and empty lines
// are dropped, so "a", an empty line and "b" give two categories; a line holding only spaces is
// kept.
void TfrmUserSemios::WriteBack()
{
    if (FOldItemIndex < 0 || FOldItemIndex >= FModel.Count())
        return;
    QStringList categories = mmoCategories->toPlainText().split(u'\n');
    categories.removeAll(QString());
    FModel.SetItem(FOldItemIndex, edtName->text(), categories);
}

// Fills the fields from the model, replacing what was typed, so edits must be written back first.
// A row out of range, such as -1, empties them. A picture that gives no bitmap clears the preview,
// so that the previous row's picture does not remain.
void TfrmUserSemios::ShowRow(int row)
{
    if (row < 0 || row >= FModel.Count()) {
        edtName->clear();
        mmoCategories->clear();
        Image1->clear();
        return;
    }
    edtName->setText(FModel.Name(row));
    mmoCategories->setPlainText(FModel.Categories(row).join(u'\n'));
    const auto bitmap = LoadImageFileToSquareBitmap32(FModel.ImageFile(row), PreviewSize, false);
    if (bitmap)
        Image1->setPixmap(QPixmap::fromImage(bitmap->Image()));
    else
        Image1->clear();
}

// The order matters: WriteBack still needs the old FOldItemIndex to store the text under the row
// being left. If the index changed first, the old row's name and categories would overwrite those
// of the new row.
void TfrmUserSemios::SelectRow(int row)
{
    WriteBack();
    FOldItemIndex = row;
    if (lbSemios->currentRow() != row) {
        // Blocked signals keep setCurrentRow from calling SelectRow again; they also hold back
        // itemSelectionChanged, which is why UpdateControls is called explicitly below.
        const QSignalBlocker block(lbSemios);
        lbSemios->setCurrentRow(row);
    }
    ShowRow(row);
    UpdateControls();
}

// Rebuilds the list from the model and leaves no row being edited. FOldItemIndex is reset first,
// so that a later WriteBack cannot put old text into a row that now has another meaning. Callers
// write back beforehand if the edits matter.
void TfrmUserSemios::FillList()
{
    FOldItemIndex = -1;
    edtName->clear();
    mmoCategories->clear();
    Image1->clear();
    {
        const QSignalBlocker block(lbSemios);
        lbSemios->clear();
        for (int row = 0; row < FModel.Count(); ++row)
            lbSemios->addItem(FModel.StoredFileName(row));
    }
    lblUserSemiosCount->setText(Delphi::Format(_("Number of user Semios: %d"), { FModel.Count() }));
    UpdateControls();
}

void TfrmUserSemios::AddNewSemios()
{
    WriteBack();
    QString folder;
    // In portable mode the folder is fixed and no question is asked; otherwise an empty answer
    // counts as cancelled and ends the action without a message.
    if (FContext.Portable) {
        folder = FContext.UserSemioDir;
    } else {
        folder = ChooseFolder ? ChooseFolder() : QString();
        if (folder.isEmpty())
            return;
    }
    const TUserSemiosAddResult result
        = FModel.AddFolder(folder, cmbCategoryGroup->currentData().toInt());
    if (result.LibraryFolder) {
        Message(_("Those semios are already managed by Ordanix, please put your own semios in "
                  "another folder."));
        return;
    }
    // With nothing found the list is not rebuilt, so the row being edited stays current. The
    // totals are reported in both cases.
    if (result.Found > 0)
        FillList();
    Message(Delphi::Format(_("A total of %d user semios, now %d added to the list"),
        { FModel.Count(), result.Added }));
}

// The edits are stored even if the question is answered with no. The row numbers are read after
// the question, and the same numbers are removed from the model and from the list widget.
void TfrmUserSemios::DeleteSelected()
{
    WriteBack();
    if (AskYesNo(_("Are you sure you want to delete the selected semios?"))) {
        const QList<int> rows = SelectedRows();
        FModel.DeleteRows(rows);
        FOldItemIndex = -1;
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            delete lbSemios->takeItem(*it);
        ShowRow(-1);
    }
    lblUserSemiosCount->setText(Delphi::Format(_("Number of user Semios: %d"), { FModel.Count() }));
    UpdateControls();
}

// Ignores the selection: after the confirmation the model is emptied and the list rebuilt from it.
void TfrmUserSemios::DeleteAll()
{
    WriteBack();
    if (!AskYesNo(_("Are you sure you want to delete all semios from this list?")))
        return;
    FModel.Clear();
    FillList();
}

// Gives the chosen category to the selected rows, which need not include the row in the fields.
// Text typed into the memo is written back first, so that the category is added to it.
void TfrmUserSemios::SetCategory()
{
    WriteBack();
    QString category;
    if (!ChooseNewCategory || !ChooseNewCategory(category) || category.isEmpty())
        return;
    FModel.AddCategory(SelectedRows(), category);
    // Needed even though the row is the same: the memo still shows the old categories, and the
    // next WriteBack would store those and undo the change.
    ShowRow(FOldItemIndex);
}

// Offers the categories the model reports for the selected rows and removes the chosen one from
// them. As in SetCategory, the fields are reloaded afterwards, or the next WriteBack would bring
// the category back.
void TfrmUserSemios::RemoveCategory()
{
    WriteBack();
    const QList<int> rows = SelectedRows();
    QString chosen;
    if (ShowListBoxDlg(_("Select Keyword"), QString(), QString(), mdOKCancel, stSingle,
            FModel.CategoriesOf(rows), QStringLiteral("KeyWordsList"), chosen, u',')
            != mrOk
        || chosen.isEmpty())
        return;
    FModel.RemoveCategory(rows, chosen);
    ShowRow(FOldItemIndex);
}

// Unreadable pictures do not forbid storing: the user sees their list and may ignore them. Any
// answer but Yes returns before Save, so nothing is stored.
bool TfrmUserSemios::StorePackage()
{
    WriteBack();
    const QStringList unreadable = FModel.UnreadableFiles();
    if (!unreadable.isEmpty()
        && ShowMemoDlg(_("Errors found in semio files"), unreadable.join(u'\n'), QString(),
               QString(), _("Do you want to ignore those errors?"), mdYesNo)
            != mrYes)
        return false;
    FModel.Save();
    return true;
}
