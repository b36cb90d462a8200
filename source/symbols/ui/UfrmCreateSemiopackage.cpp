/*
 * Edits the rows of a semio package held by FBuilder, with the widgets showing one row in one
 * language at a time. Text typed into the name and categories edits stays in the widgets until
 * WriteBack stores it under FOldItemIndex and the language of the current tab, so selecting a row,
 * searching, saving and the category commands call WriteBack first. ShowRow goes the other way and
 * loads a row into the edits. FillList rebuilds the list from the builder and resets
 * FOldItemIndex, and UpdateControls enables the widgets that need an active package.
 */
#include "source/symbols/ui/UfrmCreateSemiopackage.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/symbols/USemios.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Writes to value only when the dialog was accepted; after a cancel the caller's string is
// unchanged and the result is false.
bool DefaultInputQuery(QWidget* parent, const QString& title, const QString& prompt, QString& value)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

} // namespace

// The two paths are copied into FBuilder rather than moved, because the read-only edits are
// initialised from the same parameters right after it.
TfrmCreateSemiopackage::TfrmCreateSemiopackage(
    ISemioSettingStore* store, QString semioListFile, QString semioDir, QWidget* parent)
    : QDialog(parent)
    , FBuilder(store, semioListFile, semioDir)
    , edtBaseSemioList(new QLineEdit(semioListFile, this))
    , edtSemioDir(new QLineEdit(semioDir, this))
    , lblVersion(new QLabel(this))
    , lblCount(new QLabel(this))
    , cmbSymbolSet(new QComboBox(this))
    , lbSemios(new QListWidget(this))
    , edtSemioNr(new QLineEdit(this))
    , edtSemioFileName(new QLineEdit(this))
    , tcTranslations(new QTabBar(this))
    , edtName(new QLineEdit(this))
    , edtCategories(new QLineEdit(this))
    , btnFind(new QPushButton(_("Find New Semios"), this))
    , btnSave(new QPushButton(_("Save"), this))
{
    setObjectName(QStringLiteral("frmCreateSemiopackage"));
    setWindowTitle(_("Create Semio Package"));
    // InputQuery is tested before each call and may be empty, but FindNewSemios calls Message
    // without a test, so a replacement for Message has to be callable.
    InputQuery = [this](const QString& title, const QString& prompt, QString& value) {
        return DefaultInputQuery(this, title, prompt, value);
    };
    Message = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };

    edtBaseSemioList->setReadOnly(true);
    edtSemioDir->setReadOnly(true);
    edtSemioNr->setReadOnly(true);
    edtSemioFileName->setReadOnly(true);
    lbSemios->setObjectName(QStringLiteral("lbSemios"));
    lbSemios->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmbSymbolSet->setObjectName(QStringLiteral("cmbSymbolSet"));
    edtName->setObjectName(QStringLiteral("edtName"));
    edtCategories->setObjectName(QStringLiteral("edtCategories"));
    tcTranslations->setObjectName(QStringLiteral("tcTranslations"));
    // The program names its library in English only.
    tcTranslations->addTab(QStringLiteral("en"));
    tcTranslations->setCurrentIndex(0);
    // Connected after the first tab was added: adding a tab to an empty bar makes it current and
    // would already emit currentChanged.
    connect(tcTranslations, &QTabBar::currentChanged, this, [this] { ShowRow(FOldItemIndex); });

    TSymbolSetList sets;
    FillSymbolSetList(sets, true, false, false);
    for (const TSymbolSetListEntry& entry : sets)
        cmbSymbolSet->addItem(entry.Name, entry.Number);
    // Adding the first entry to an empty combo box selects it. Going back to -1 makes the user
    // choose a symbol set, and keeps btnFind disabled until then.
    cmbSymbolSet->setCurrentIndex(-1);
    connect(cmbSymbolSet, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });

    auto* versions = new QHBoxLayout;
    for (std::size_t i = 0; i < FVersionEdits.size(); ++i) {
        FVersionEdits[i] = new QLineEdit(this);
        FVersionEdits[i]->setObjectName(QStringLiteral("edtPackageVersion%1").arg(i + 1));
        // Each edit sends all four parts, so the handler reads every pointer in FVersionEdits. No
        // text may be set before this loop has created all of them.
        connect(FVersionEdits[i], &QLineEdit::textChanged, this, [this] {
            FBuilder.SetVersionParts({ FVersionEdits[0]->text(), FVersionEdits[1]->text(),
                FVersionEdits[2]->text(), FVersionEdits[3]->text() });
        });
        versions->addWidget(FVersionEdits[i]);
        FActiveOnly << FVersionEdits[i];
    }

    auto* btnOpen = new QPushButton(_("Open"), this);
    auto* btnClear = new QPushButton(_("Clear"), this);
    auto* btnClose = new QPushButton(_("Close"), this);
    auto* btnCopyName = new QPushButton(QStringLiteral(">>"), this);
    auto* btnCopyCategories = new QPushButton(QStringLiteral(">>"), this);
    btnCopyName->setToolTip(_("Copy this translation to the other languages"));
    btnCopyCategories->setToolTip(_("Copy this translation to the other languages"));
    btnFind->setObjectName(QStringLiteral("btnFindNewSemios"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    connect(btnOpen, &QPushButton::clicked, this, [this] { OpenPackage(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { ClearPackage(); });
    connect(btnFind, &QPushButton::clicked, this, [this] { FindNewSemios(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { SavePackage(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCopyName, &QPushButton::clicked, this, [this] { CopyNameToAllLanguages(); });
    connect(
        btnCopyCategories, &QPushButton::clicked, this, [this] { CopyCategoriesToAllLanguages(); });
    connect(lbSemios, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { SelectRow(lbSemios->row(item)); });
    // Widgets in FActiveOnly follow FBuilder.Active(). Open, Clear, Close and the symbol set box
    // are left out, so they stay usable without an active package.
    FActiveOnly << tcTranslations << edtName << edtCategories << btnSave << btnCopyName
                << btnCopyCategories;

    auto* menu = new QMenu(this);
    connect(
        menu->addAction(_("Set Category")), &QAction::triggered, this, [this] { SetCategory(); });
    connect(menu->addAction(_("Remove Category")), &QAction::triggered, this,
        [this] { RemoveCategory(); });
    lbSemios->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area such as this list reports the position in viewport coordinates, hence the
    // mapping through viewport() and not through the list itself.
    connect(lbSemios, &QWidget::customContextMenuRequested, this,
        [this, menu](const QPoint& at) { menu->popup(lbSemios->viewport()->mapToGlobal(at)); });

    auto* header = new QFormLayout;
    header->addRow(_("Semio list"), edtBaseSemioList);
    header->addRow(_("Semio folder"), edtSemioDir);
    auto* info = new QHBoxLayout;
    info->addWidget(lblVersion);
    info->addWidget(lblCount);
    info->addStretch();
    info->addLayout(versions);
    auto* commands = new QHBoxLayout;
    commands->addWidget(btnOpen);
    commands->addWidget(cmbSymbolSet);
    commands->addWidget(btnFind);
    commands->addWidget(btnSave);
    commands->addWidget(btnClear);
    commands->addStretch();
    commands->addWidget(btnClose);
    auto* item = new QGridLayout;
    item->addWidget(new QLabel(_("Nr"), this), 0, 0);
    item->addWidget(edtSemioNr, 0, 1, 1, 2);
    item->addWidget(new QLabel(_("File"), this), 1, 0);
    item->addWidget(edtSemioFileName, 1, 1, 1, 2);
    item->addWidget(tcTranslations, 2, 0, 1, 3);
    item->addWidget(new QLabel(_("Name"), this), 3, 0);
    item->addWidget(edtName, 3, 1);
    item->addWidget(btnCopyName, 3, 2);
    item->addWidget(new QLabel(_("Categories"), this), 4, 0);
    item->addWidget(edtCategories, 4, 1);
    item->addWidget(btnCopyCategories, 4, 2);
    item->setRowStretch(5, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(lbSemios, 1);
    middle->addLayout(item, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(info);
    layout->addLayout(commands);
    layout->addLayout(middle);
    resize(820, 520);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // Runs last because FActiveOnly has to be complete before its widgets can be switched to the
    // builder's state.
    UpdateControls();
}

// The catalogue is read at the first show and not in the constructor; FShownOnce keeps a later
// hide and show from reading it again. Until then the version and count labels are empty.
void TfrmCreateSemiopackage::showEvent(QShowEvent* event)
{
    if (!FShownOnce) {
        FShownOnce = true;
        FBuilder.ReadSemioList();
        lblVersion->setText(_("Version: ") + FBuilder.Version());
        lblCount->setText(_("Count: ") + QString::number(FBuilder.SemioListCount()));
    }
    QDialog::showEvent(event);
}

// The text of the tab is itself the language key handed to the builder, so a tab's caption can't
// be changed for display alone.
QString TfrmCreateSemiopackage::Language() const
{
    return tcTranslations->tabText(tcTranslations->currentIndex());
}

QList<int> TfrmCreateSemiopackage::SelectedRows() const
{
    return SelectedListRows(*lbSemios);
}

void TfrmCreateSemiopackage::UpdateControls()
{
    const bool active = FBuilder.Active();
    for (QWidget* widget : std::as_const(FActiveOnly))
        widget->setEnabled(active);
    // The search depends on a chosen symbol set and not on an active package, so it is set apart
    // from the FActiveOnly widgets.
    btnFind->setEnabled(cmbSymbolSet->currentIndex() >= 0);
}

// Stores both edits in the row shown before. FOldItemIndex of -1 means that no row is being
// edited; an index past the end is refused as well, so with 3 rows only 0 to 2 are stored.
void TfrmCreateSemiopackage::WriteBack()
{
    if (!FBuilder.Active() || FOldItemIndex < 0 || FOldItemIndex >= FBuilder.Count()
        || tcTranslations->currentIndex() < 0)
        return;
    FBuilder.SetItem(FOldItemIndex, Language(), edtName->text(), edtCategories->text());
}

// Loads a row in the current language without storing what the edits held, so callers that want to
// keep typed text call WriteBack first. An invalid row, such as the -1 that FillList passes,
// empties the edits.
void TfrmCreateSemiopackage::ShowRow(int row)
{
    if (!FBuilder.Active() || row < 0 || row >= FBuilder.Count()) {
        edtSemioNr->clear();
        edtSemioFileName->clear();
        edtName->clear();
        edtCategories->clear();
        return;
    }
    edtSemioNr->setText(QString::number(FBuilder.Item(row).Nr));
    edtSemioFileName->setText(FBuilder.Item(row).FileName);
    edtName->setText(FBuilder.Name(row, Language()));
    edtCategories->setText(FBuilder.Categories(row, Language()));
}

void TfrmCreateSemiopackage::SelectRow(int row)
{
    if (!FBuilder.Active())
        return;
    // Has to come before FOldItemIndex changes: going from row 2 to row 5, the edits still hold
    // the text of row 2 and would otherwise be stored in row 5.
    WriteBack();
    FOldItemIndex = row;
    // After a mouse click the row is already current; this brings the list along when SelectRow is
    // called from code.
    if (lbSemios->currentRow() != row) {
        const QSignalBlocker block(lbSemios);
        lbSemios->setCurrentRow(row);
    }
    ShowRow(row);
}

void TfrmCreateSemiopackage::FillList()
{
    if (!FBuilder.Active())
        return;
    // From here on the edits belong to no row, so a WriteBack can't put their old text into a row
    // of the new content.
    FOldItemIndex = -1;
    const std::array<QString, 4> parts = FBuilder.VersionParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Without the blocker the first setText would send the new first part together with three
        // old ones to the builder. The parts are set silently and passed on once, complete, after
        // the loop.
        const QSignalBlocker block(FVersionEdits[i]);
        FVersionEdits[i]->setText(parts[i]);
    }
    FBuilder.SetVersionParts(parts);
    lbSemios->clear();
    ShowRow(-1);
    for (int row = 0; row < FBuilder.Count(); ++row)
        lbSemios->addItem(FBuilder.Item(row).FileName);
    UpdateControls();
}

void TfrmCreateSemiopackage::OpenPackage()
{
    FBuilder.Open();
    FillList();
    // FillList returns before its own UpdateControls when the builder is not active, so the
    // controls are brought up to date here for that case.
    UpdateControls();
}

void TfrmCreateSemiopackage::ClearPackage()
{
    FBuilder.Clear();
    FillList();
}

void TfrmCreateSemiopackage::FindNewSemios()
{
    // Typed text must be stored now, because FillList below forgets the edited row and empties the
    // edits.
    WriteBack();
    const int index = cmbSymbolSet->currentIndex();
    if (index < 0)
        return;
    // The combo box entry carries the set's number as item data and its name as text; the builder
    // gets both, with the language of the current tab.
    const TPackageBuilderResult result = FBuilder.FindNewSemios(
        cmbSymbolSet->itemData(index).toInt(), cmbSymbolSet->itemText(index), Language());
    // With nothing found the list, the selection and the row in the edits stay as they are. The
    // message appears in both cases and can show two different numbers, such as 5 found and 3
    // added.
    if (result.Found > 0)
        FillList();
    Message(Delphi::Format(
        _("%d new semios found, %d added to package"), { result.Found, result.Added }));
}

void TfrmCreateSemiopackage::SavePackage()
{
    // Brings the row still being edited into the package before it is saved.
    WriteBack();
    const std::array<QString, 4> parts = FBuilder.Save();
    // Save returns the version parts and the last one is shown again. The blocker keeps this
    // display update from being sent back to the builder as if the user had typed it.
    const QSignalBlocker block(FVersionEdits[3]);
    FVersionEdits[3]->setText(parts[3]);
}

void TfrmCreateSemiopackage::SetCategory()
{
    WriteBack();
    // The builder is about to change the categories of the selected rows. With no row marked as
    // edited, the old text in the edits can't be written over the result.
    FOldItemIndex = -1;
    QString category;
    // A cancelled box or an empty text changes no row. Otherwise the category goes to all selected
    // rows, but only in the language of the current tab.
    if (InputQuery && InputQuery(_("Set Category"), _("Enter category to add"), category)
        && !category.isEmpty())
        FBuilder.AddCategory(SelectedRows(), Language(), category);
    // Editing resumes on the list's current row, and ShowRow reads it again so that the edits show
    // the new categories. Without a current row the index is -1 and the edits are emptied.
    FOldItemIndex = lbSemios->currentRow();
    ShowRow(FOldItemIndex);
}

void TfrmCreateSemiopackage::RemoveCategory()
{
    WriteBack();
    // As in SetCategory, no row counts as edited while the builder changes the selected ones; the
    // current row is loaded again below.
    FOldItemIndex = -1;
    QString category;
    if (InputQuery && InputQuery(_("Remove Category"), _("Enter category to remove"), category)
        && !category.isEmpty())
        FBuilder.RemoveCategory(SelectedRows(), Language(), category);
    FOldItemIndex = lbSemios->currentRow();
    ShowRow(FOldItemIndex);
}

// Uses the tabs themselves to walk through the languages, because ShowRow and WriteBack both work
// on the current tab. With the single tab "en" the loop runs once and stores the same text again.
void TfrmCreateSemiopackage::CopyToAllLanguages(QLineEdit* edit)
{
    // Taken before the loop, since ShowRow overwrites this edit for every language.
    const QString text = edit->text();
    WriteBack();
    const int first = tcTranslations->currentIndex();
    for (int tab = 0; tab < tcTranslations->count(); ++tab) {
        tcTranslations->setCurrentIndex(tab);
        // WriteBack stores name and categories together, so the other field must first be loaded
        // in this tab's language; otherwise copying a name would also copy the categories.
        // Changing the tab already does this through currentChanged, but no signal comes when the
        // tab was current before.
        ShowRow(FOldItemIndex);
        edit->setText(text);
        WriteBack();
    }
    tcTranslations->setCurrentIndex(first);
    ShowRow(FOldItemIndex);
}

void TfrmCreateSemiopackage::CopyNameToAllLanguages()
{
    CopyToAllLanguages(edtName);
}

void TfrmCreateSemiopackage::CopyCategoriesToAllLanguages()
{
    CopyToAllLanguages(edtCategories);
}
