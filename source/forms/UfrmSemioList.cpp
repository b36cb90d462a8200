/*
 * Builds the browser window and turns its controls into searches. A changed control, set, group,
 * size or hidden flag goes through SetDoRefilter, whose timer later calls Refilter; that
 * translates the controls into number filters for FillList, which runs the search and updates
 * model, label and tabs. A click on a tab goes through PageChanged straight to FillList, with the
 * filters of the last successful search. The timer and tab callbacks show errors from an invalid
 * expression, while direct callers must catch them. The search source must outlive the window.
 */
#include "source/forms/UfrmSemioList.h"

#include "platform/i18n/Gettext.h"
#include "source/UKeywords.h"
#include "source/USymbolSets.h"
#include "source/forms/UfrmSelectSymbolsSets.h"
#include "source/utils/UDelphi.h"
#include "source/utils/UException.h"
#include "source/utils/UUtilsForms.h"
#include "source/utils/UUtilsWindows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

// ---- window ---------------------------------------------------------------------------------

TfrmSemioList::TfrmSemioList(const ISemioSearchSource& source, QWidget* parent)
    : QDialog(parent)
    , FSource(source)
{
    setObjectName(QStringLiteral("frmSemioList"));
    setWindowTitle(_("Semio List"));
    setMinimumSize(392, 400);
    resize(540, 462);

    auto* layout = new QVBoxLayout(this);
    auto* search = new QGroupBox(_("Search"), this);
    auto* grid = new QVBoxLayout(search);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(_("Semioname"), search));
    edtSemioName = new QLineEdit(search);
    edtSemioName->setObjectName(QStringLiteral("edtSemioName"));
    row1->addWidget(edtSemioName, 1);
    cmbFilterType = new QComboBox(search);
    cmbFilterType->setObjectName(QStringLiteral("cmbFilterType"));
    // Refilter casts the item index to TFilterType, so the order of these texts must match that
    // enum.
    cmbFilterType->addItems({_("One of these words"), _("Only whole words"), _("Literal text")});
    row1->addWidget(cmbFilterType);
    grid->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    btnSelectSets = new QPushButton(_("Select Symbol Sets"), search);
    btnSelectSets->setObjectName(QStringLiteral("btnSelectSets"));
    row2->addWidget(btnSelectSets);
    lblSets = new QLabel(search);
    row2->addWidget(lblSets, 1);
    grid->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    cmbCategoryType = new QComboBox(search);
    cmbCategoryType->setObjectName(QStringLiteral("cmbCategoryType"));
    // Each text carries its own number because the display order differs from the enum: the third
    // item has index 2 but stands for ctOnlyThis, which is 4. Refilter reads the number, not the
    // index.
    const std::pair<QString, int> types[] = {
        {_("Use no categories"), ctNone},
        {_("Use this category"), ctThis},
        {_("Only in this category"), ctOnlyThis},
        {_("Use all selected categories"), ctAllSelected},
        {_("Only when in all selected categories"), ctAllOfSelected},
    };
    for (const auto& [text, number] : types)
        cmbCategoryType->addItem(text, number);
    row3->addWidget(cmbCategoryType);
    cmbCategory = new QComboBox(search);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategory->setEditable(false);
    row3->addWidget(cmbCategory, 1);
    btnStart = new QPushButton(_("Start"), search);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    row3->addWidget(btnStart);
    grid->addLayout(row3);
    lblResult = new QLabel(search);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setTextFormat(Qt::PlainText);
    grid->addWidget(lblResult);
    layout->addWidget(search);

    tabPages = new QTabBar(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->setVisible(false);
    layout->addWidget(tabPages);

    lvSemios = new QListView(this);
    lvSemios->setObjectName(QStringLiteral("lvSemios"));
    lvSemios->setViewMode(QListView::IconMode);
    lvSemios->setResizeMode(QListView::Adjust);
    lvSemios->setMovement(QListView::Static);
    lvSemios->setUniformItemSizes(true);
    lvSemios->setWordWrap(true);
    lvSemios->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Static movement switches dragging off in QListView, so it has to be enabled after
    // setMovement.
    lvSemios->setDragEnabled(true);
    lvSemios->setDragDropMode(QAbstractItemView::DragOnly);
    lvSemios->setIconSize(QSize(FSemioSize, FSemioSize));
    // At size 96 a cell is 120 by 132 pixels; the extra height holds the text below the icon.
    // SetSemioSize repeats these sums, so change both together.
    lvSemios->setGridSize(QSize(FSemioSize + 24, FSemioSize + 36));
    Model = new TSemioListModel(this);
    lvSemios->setModel(Model);
    layout->addWidget(lvSemios, 1);

    // The pop-up menu. Inserting into a word processor is not available yet.
    lvSemios->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* mniAddToWordDocument = new QAction(_("Add To Word Document"), lvSemios);
    mniAddToWordDocument->setObjectName(QStringLiteral("mniAddToWordDocument"));
    mniAddToWordDocument->setEnabled(false);
    lvSemios->addAction(mniAddToWordDocument);
    auto* mniCopyToClipboard = new QAction(_("Copy To Clipboard"), lvSemios);
    mniCopyToClipboard->setObjectName(QStringLiteral("mniCopyToClipboard"));
    mniCopyToClipboard->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // Limits the key to the focused list, so that Ctrl+C in the name field still copies text.
    mniCopyToClipboard->setShortcutContext(Qt::WidgetShortcut);
    lvSemios->addAction(mniCopyToClipboard);
    connect(mniCopyToClipboard, &QAction::triggered, this, [this] {
        const QModelIndexList selection = lvSemios->selectionModel()->selectedIndexes();
        if (!selection.isEmpty())
            QApplication::clipboard()->setMimeData(Model->mimeData(selection));
    });

    auto raise = [this] { SetDoRefilter(true); };
    connect(edtSemioName, &QLineEdit::textChanged, this, raise);
    connect(cmbFilterType, &QComboBox::currentIndexChanged, this, raise);
    connect(cmbCategoryType, &QComboBox::currentIndexChanged, this, raise);
    connect(cmbCategory, &QComboBox::currentIndexChanged, this, raise);
    connect(btnStart, &QPushButton::clicked, this, raise);
    connect(btnSelectSets, &QPushButton::clicked, this, [this] {
        // The dialog works on copies, so cancelling leaves the present choice alone. Both setters
        // below may raise the flag, but that still gives one search.
        std::int32_t sets = FSelectedSets;
        QString groups = FSelectedCategorySets;
        if (!ExecuteSelectSymbolsSets(sets, groups, this))
            return;
        SetSelectedSets(sets);
        SetSelectedCategorySets(groups);
        if (OnSelectedSetsChanged)
            OnSelectedSetsChanged(sets, groups);
    });
    connect(tabPages, &QTabBar::currentChanged, this, [this](int page) {
        // An exception must not leave a slot and pass through Qt's event handling, so it is shown
        // here.
        try
        {
            PageChanged(page);
        }
        catch (const Exception& e)
        {
            ShowMessageDlg(e.Message(), mtError, {mbOK}, 0);
        }
    });

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // The first search waits for the event loop, which gives the caller time to set the category
    // filter and the sets. SetCategoryFilter raises no search of its own.
    SetDoRefilter(true);
}

// Reads the model, which holds the shown page only: with 1200 hits in pages of 500, the third page
// gives 200 numbers.
IIntegerArrayRef TfrmSemioList::GetItemNrsAsArray(bool bSelection) const
{
    IIntegerArrayRef result = CreateIntegerArray();
    if (bSelection)
    {
        for (const QModelIndex& index : lvSemios->selectionModel()->selectedIndexes())
            result->Add(Model->NrAt(index.row()));
    }
    else
    {
        for (int row = 0; row < Model->rowCount(); ++row)
            result->Add(Model->NrAt(row));
    }
    return result;
}

void TfrmSemioList::SetShowHiddenSemios(bool value)
{
    if (value == FShowHiddenSemios)
        return;
    FShowHiddenSemios = value;
    SetDoRefilter(true);
}

void TfrmSemioList::SetEditFavourites(bool value)
{
    if (value == FEditFavourites)
        return;
    FEditFavourites = value;
    lvSemios->viewport()->update();
    Q_EMIT EditFavouritesChanged(value);
}

void TfrmSemioList::SetBackGroundColor(TSemioItemColorize value)
{
    if (value == FBackGroundColor)
        return;
    FBackGroundColor = value;
    Q_EMIT BackGroundColorChanged(value);
}

// Sizes of 0 or less are ignored. The cells change at once, but the thumbnails follow with the
// search, because the model is told the size only through SetPage in FillList.
void TfrmSemioList::SetSemioSize(int value)
{
    if (value == FSemioSize || value <= 0)
        return;
    FSemioSize = value;
    lvSemios->setIconSize(QSize(FSemioSize, FSemioSize));
    lvSemios->setGridSize(QSize(FSemioSize + 24, FSemioSize + 36));
    SetDoRefilter(true);
}

// Announces the text roles only, so title and tooltip are refreshed without a new search. A number
// that is not on the shown page changes nothing.
void TfrmSemioList::ChangeEvent(std::int32_t iNr)
{
    for (int row = 0; row < Model->rowCount(); ++row)
    {
        if (Model->NrAt(row) == iNr)
        {
            const QModelIndex index = Model->index(row);
            Q_EMIT Model->dataChanged(index, index, {Qt::DisplayRole, Qt::ToolTipRole});
            return;
        }
    }
}

void TfrmSemioList::SetSelectedSets(std::int32_t value)
{
    if (value == FSelectedSets)
        return;
    FSelectedSets = value;
    SetDoRefilter(true);
}

void TfrmSemioList::SetSelectedCategorySets(const QString& value)
{
    if (value == FSelectedCategorySets)
        return;
    FSelectedCategorySets = value;
    SetDoRefilter(true);
}

// Refilter uses this text both as the label and as the expression for FindValuesFromMultiUnion, so
// the comma format is more than display. A set is named when its flag is in the mask: mask 5 picks
// the flags 1 and 4. Group numbers start at 1, and each group string is looked for as a part of
// FSelectedCategorySets.
QString TfrmSemioList::SelectedSetsString() const
{
    QString result;
    TSymbolSets& sets = TSymbolSets::Instance();
    for (int i = 0; i < sets.Count(); ++i)
        if (const TSymbolSet* set = sets.GetSymbolSet(i); set && (set->SymbolSetId() & FSelectedSets) > 0)
            result += set->GetNiceSymbolSetName() + u',';
    for (int g = 1; g <= CategoryGroupCount; ++g)
    {
        const QString groupString = CategoryGroupsInstance().GetCategoryGroupsArray(g);
        if (!groupString.isEmpty() && FSelectedCategorySets.contains(groupString))
        {
            const QString name = TCategoryGroups::GetNiceName(g);
            if (!name.isEmpty())
                result += name + u',';
        }
    }
    if (result.size() > 1)
        result.chop(1);
    return result;
}

// Only the step from false to true starts a timer. Setting false does not stop it, but its
// callback then finds the flag down and returns. If the flag is raised again before that, two
// timers are pending: the first searches and the second finds nothing to do.
void TfrmSemioList::SetDoRefilter(bool value)
{
    if (value && !FDoRefilter)
    {
        // Searched once the event loop has nothing else to do: every further change before
        // then joins this search.
        QTimer::singleShot(0, this, [this] {
            if (!FDoRefilter)
                return;
            // Cleared before the search, so that a change made during it, or while the error
            // dialog is open, starts a new timer instead of being lost.
            FDoRefilter = false;
            try
            {
                Refilter();
            }
            catch (const Exception& e)
            {
                // A typed name that is no valid expression: the list keeps its items.
                ShowMessageDlg(e.Message(), mtError, {mbOK}, 0);
            }
        });
    }
    FDoRefilter = value;
}

void TfrmSemioList::Refilter()
{
    const auto type = TCategoryType(cmbCategoryType->currentData().toInt());
    const QString setsString = SelectedSetsString();
    lblSets->setText(setsString);
    // Null means no restriction, while an empty array lets nothing through. With all sets chosen
    // the filter stays null and the groups have no effect on it.
    IIntegerArrayRef setFilter;
    if (FSelectedSets != AllSymbolSetsMask)
        setFilter = (FSelectedSets != 0 || !FSelectedCategorySets.isEmpty())
                        ? KeyWordsInstance().FindValuesFromMultiUnion(setsString)
                        : CreateIntegerArray();
    IIntegerArrayRef categoryFilter;
    if (type != ctNone && FCategoryFilter)
        categoryFilter = FCategoryFilter(type, cmbCategory->currentText(), QString());
    FillList(edtSemioName->text(), CombineSemioFilters(setFilter, categoryFilter),
             TFilterType(cmbFilterType->currentIndex()), GetShowHiddenSemios());
}

void TfrmSemioList::FillList(const QString& strFilterName, IIntegerArrayRef aKeywordNrs, TFilterType filtertype,
                             bool blnShowHidePic)
{
    TSemioSearchRequest request;
    request.FilterName = strFilterName;
    request.KeywordNrs = aKeywordNrs;
    request.FilterType = filtertype;
    request.ShowHidden = blnShowHidePic;
    // Asks for the page shown so far; the result names the page really used, which is taken over
    // below.
    request.Page = FShowSemioPage;
    // An invalid expression leaves the list as it was; the error reaches the caller.
    TSemioSearchResult result = RunSemioSearch(FSource, request);
    ++FSearchCount;
    FOldFilterName = strFilterName;
    FOldKeywordNrs = std::move(aKeywordNrs);
    FOldFilterType = filtertype;
    FShowSemioPage = result.Page;
    Model->SetPage(&FSource, result.Listed, FSemioSize);
    lblResult->setText(result.ResultText);

    // Adding, removing and selecting tabs can emit currentChanged, and PageChanged would then
    // start a nested search; it returns early while this flag is set.
    FFilling = true;
    while (tabPages->count() > result.PageCount)
        tabPages->removeTab(tabPages->count() - 1);
    while (tabPages->count() < result.PageCount)
        tabPages->addTab(QString::number(tabPages->count() + 1));
    tabPages->setVisible(result.PageCount > 1);
    if (result.PageCount > 0)
        tabPages->setCurrentIndex(FShowSemioPage);
    FFilling = false;
    FLastResult = std::move(result);
}

// QTabBar reports -1 when its last tab goes. The filters come from the last successful search and
// not from the controls, so paging still works while the name field holds an invalid expression;
// only the hidden flag is read afresh.
void TfrmSemioList::PageChanged(int page)
{
    if (FFilling || page < 0 || page == FShowSemioPage)
        return;
    FShowSemioPage = page;
    FillList(FOldFilterName, FOldKeywordNrs, FOldFilterType, GetShowHiddenSemios());
}
