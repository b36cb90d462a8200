/*
 * Runs a searchable picture list of semios in one of three forms: a browser window, the favourites
 * window or a modal chooser that hands back one number. A change to the search text, sets or
 * categories raises a flag and queues one idle step, so that several changes lead to one search.
 * The step turns sets and categories into number filters and starts a sliced search run; its
 * result goes into the model, the hint label and the page tabs. A mode has to be set before the
 * first showing, because the saved window place is looked up then. Showing a window other than the
 * chooser resets its search, so categories are chosen after it is shown.
 */
#include "source/symbols/ui/UfrmSemioList.h"

#include "source/symbols/UFavouritesNotifier.h"

#include "platform/i18n/Gettext.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/ui/UKeywordsDialogs.h"
#include "source/symbols/USemioCatalogueSource.h"
#include "source/db/ui/UDBWdwState.h"
#include "source/db/USettings.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/ui/USemioItemDelegate.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/USemioItemColorize.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/USemioBackgroundInfo.h"
#include "source/symbols/ui/UfrmSelectSymbolsSets.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The favourites window, one at most.
QPointer<TfrmSemioList>& FavouritesWindowHolder()
{
    // The pointer turns null by itself when the window is destroyed, so a stale address is not
    // handed out.
    static QPointer<TfrmSemioList> window;
    return window;
}

// Empty until SetWindowSetup stores a function, which is why callers test it before the call.
TfrmSemioList::TWindowSetup& WindowSetup()
{
    static TfrmSemioList::TWindowSetup setup;
    return setup;
}

// Throws instead of handing out a reference made from null, so no window is built without a
// catalogue.
TSemios& ProgramSemios()
{
    TSemios* semios = GlobalSemios();
    if (!semios)
        throw Exception(_("The semio catalogue is not loaded."));
    return *semios;
}

// The stay-on-top button's icon, drawn here so that it needs no font or image file: a push
// pin, tilted while the button is up and pushed in straight (red) while it is down.
QPixmap PinPixmap(bool pushed)
{
    constexpr int Side = 16;
    constexpr qreal Scale = 2; // drawn at twice the size, sharp on high-DPI screens
    QPixmap pixmap(int(Side * Scale), int(Side * Scale));
    // The pixmap has 32 x 32 device pixels. With the ratio set before the painter opens, the
    // drawing below uses coordinates from 0 to 16.
    pixmap.setDevicePixelRatio(Scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre (8, 8) for the rotation and back afterwards. Without this
    // pair the pin would turn about the top left corner and swing out of the picture.
    painter.translate(Side / 2.0, Side / 2.0);
    if (!pushed)
        painter.rotate(40);
    painter.translate(-Side / 2.0, -Side / 2.0);
    painter.setPen(QPen(QColor(70, 70, 70), 1.2, Qt::SolidLine, Qt::RoundCap));
    // The needle begins at y 10, where the collar ends (7.5 + 2.5). It is drawn first so that the
    // collar covers its round end.
    painter.drawLine(QPointF(8, 10), QPointF(8, 15.5)); // the needle
    painter.setBrush(pushed ? QColor(205, 45, 45) : QColor(150, 150, 150));
    painter.setPen(QPen(QColor(40, 40, 40), 0.8));
    painter.drawRoundedRect(QRectF(4.5, 0.5, 7, 2.5), 1, 1); // the cap
    painter.drawRect(QRectF(6, 3, 4, 4.5)); // the grip
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 2.5), 1, 1); // the collar
    return pixmap;
}

QIcon StayOnTopIcon()
{
    QIcon icon;
    // A checkable button picks the On picture while it is down, so no code has to change the icon
    // when it is toggled.
    icon.addPixmap(PinPixmap(false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(PinPixmap(true), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

// ---- creation -------------------------------------------------------------------------------

TfrmSemioList::TfrmSemioList(const ISemioSearchSource& source, QWidget* parent, TKeyWords* keyWords)
    : QDialog(parent)
    , FSource(source)
    , FKeyWords(keyWords)
{
    // The caller keeps the source and must let it outlive the window. FSemios is not set here,
    // which is why the destructor tests it.
    Build();
}

// Wraps a catalogue in a search source that the window owns. FOwnSource has to be declared before
// FSource in the class: members are initialised in the order of declaration, and FSource is made
// from *FOwnSource.
TfrmSemioList::TfrmSemioList(TSemios& semios, QWidget* parent, TKeyWords* keyWords)
    : QDialog(parent)
    , FOwnSource(std::make_unique<TSemiosSearchSource>(semios))
    , FSource(*FOwnSource)
    , FSemios(&semios)
    , FKeyWords(keyWords)
{
    Build();
    // The catalogue must outlive the window, because the destructor goes back to it to take the
    // listener off.
    FSemios->AddSemioChangeListener(this);
}

TfrmSemioList::~TfrmSemioList()
{
    // Undoes the registration made in Build, and below it the one of the catalogue constructor, so
    // that neither subject calls a window that is gone.
    CustomSemioChangeSubject()->Detach(*this);
    if (FSemios)
        FSemios->RemoveSemioChangeListener(this);
}

// Common to both constructors. The widgets come first, then the connections, then the starting
// state. The search asked for at the end is only queued, so a caller still has time to set a mode
// before it runs.
void TfrmSemioList::Build()
{
    setObjectName(QStringLiteral("frmSemioList"));
    setWindowTitle(_("Semio List"));
    // Not owned by the main window's taskbar entry: a window of its own that can lie behind it.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setMinimumSize(392, 400);
    resize(540, 462);
    FSemioSize = ScaleToDpi(96);
    TSettings& settings = SettingsInstance();
    // The starting choice is the saved one; SelectSetsClicked writes a new choice back.
    FSelectedSets = settings.GetSelectedSets();
    FSelectedCategorySets = settings.GetSelectedCategorySets();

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
    // Refilter casts the index of this box straight to TFilterType, so the entries must stay in
    // the order of that enumeration.
    cmbFilterType->addItems({ _("One of these words"), _("Only whole words"), _("Literal text") });
    cmbFilterType->setCurrentIndex(ftWords);
    row1->addWidget(cmbFilterType);
    btnStayOnTop = new QToolButton(search);
    btnStayOnTop->setObjectName(QStringLiteral("btnStayOnTop"));
    btnStayOnTop->setCheckable(true);
    btnStayOnTop->setIcon(StayOnTopIcon());
    btnStayOnTop->setToolTip(_("Stay on top"));
    row1->addWidget(btnStayOnTop);
    grid->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    btnSelectSets = new QPushButton(_("Select Symbol Sets"), search);
    btnSelectSets->setObjectName(QStringLiteral("btnSelectSets"));
    row2->addWidget(btnSelectSets);
    lblSets = new QLabel(search);
    lblSets->setObjectName(QStringLiteral("lblSets"));
    row2->addWidget(lblSets, 1);
    grid->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    cmbCategoryType = new QComboBox(search);
    cmbCategoryType->setObjectName(QStringLiteral("cmbCategoryType"));
    // These entries carry their number as item data, so their order is free except for the first:
    // showEvent goes back to "no categories" by choosing index 0.
    const std::pair<QString, int> types[] = {
        { _("Use no categories"), ctNone },
        { _("Use this category"), ctThis },
        { _("Only in this category"), ctOnlyThis },
        { _("Use all selected categories"), ctAllSelected },
        { _("Only when in all selected categories"), ctAllOfSelected },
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
    btnSelect = new QPushButton(_("Select"), search);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    row3->addWidget(btnSelect);
    lblCategories = new QLabel(search);
    lblCategories->setObjectName(QStringLiteral("lblCategories"));
    lblCategories->setTextFormat(Qt::PlainText);
    row3->addWidget(lblCategories, 1);
    grid->addLayout(row3);
    lblResult = new QLabel(search);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setTextFormat(Qt::PlainText);
    // The favourites window's hint is longer than the window is wide.
    lblResult->setWordWrap(true);
    grid->addWidget(lblResult);
    layout->addWidget(search);

    tabPages = new QTabBar(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    // Stays hidden until ShowResult has more than one page to offer.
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
    lvSemios->setDragEnabled(true);
    lvSemios->setDragDropMode(QAbstractItemView::DragOnly);
    lvSemios->setIconSize(QSize(FSemioSize, FSemioSize));
    // The cell is 24 wider and 36 higher than the picture: a size of 96 gives cells of 120 x 132.
    // SetSemioSize repeats these margins, so change both together.
    lvSemios->setGridSize(QSize(FSemioSize + 24, FSemioSize + 36));
    Model = new TSemioListModel(this);
    lvSemios->setModel(Model);
    AttachSemioItemView(*lvSemios, *Model);
    // Mouse events of an item view arrive at its viewport and not at the view itself, so the
    // filter has to sit there.
    lvSemios->viewport()->installEventFilter(this);
    layout->addWidget(lvSemios, 1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    btnOK = new QPushButton(_("OK"), pnlBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(_("Cancel"), pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Buttons at the trailing edge; the layout mirrors them in right-to-left mode.
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    // InitSelectMode shows this panel; the other modes do without it.
    pnlBottom->setVisible(false);
    layout->addWidget(pnlBottom);

    // The pop-up menu until the browser's commands put theirs in its place.
    lvSemios->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* mniCopyToClipboard = new QAction(_("Copy To Clipboard"), lvSemios);
    mniCopyToClipboard->setObjectName(QStringLiteral("mniCopyToClipboard"));
    mniCopyToClipboard->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    // The shortcut works while the list itself has the focus, so Ctrl+C in the name field still
    // copies the text there.
    mniCopyToClipboard->setShortcutContext(Qt::WidgetShortcut);
    lvSemios->addAction(mniCopyToClipboard);
    connect(mniCopyToClipboard, &QAction::triggered, this, [this] {
        const QModelIndexList selection = lvSemios->selectionModel()->selectedIndexes();
        // Copies the same data that a drag of these items carries, since both come from the
        // model's mimeData. With nothing selected the clipboard keeps what it holds.
        if (!selection.isEmpty())
            QApplication::clipboard()->setMimeData(Model->mimeData(selection));
    });

    auto raise = [this] { SetDoRefilter(true); };
    connect(edtSemioName, &QLineEdit::textChanged, this, raise);
    connect(cmbFilterType, &QComboBox::currentIndexChanged, this, raise);
    connect(
        cmbCategoryType, &QComboBox::currentIndexChanged, this, [this] { CategoryTypeChanged(); });
    // The box sends "activated" for a choice by the user but not for an index set in code. The
    // reset in showEvent therefore asks for a search without touching FMultiKeywords.
    connect(cmbCategory, &QComboBox::activated, this, [this] {
        // A category chosen by the user replaces the chosen categories of "Select".
        SetMultiKeywords(QString());
        SetDoRefilter(true);
    });
    connect(cmbCategory, &QComboBox::currentIndexChanged, this, raise);
    connect(btnStart, &QPushButton::clicked, this, raise);
    connect(btnSelect, &QPushButton::clicked, this, [this] { SelectClicked(); });
    connect(btnSelectSets, &QPushButton::clicked, this, [this] { SelectSetsClicked(); });
    connect(tabPages, &QTabBar::currentChanged, this, [this](int page) {
        // Caught here because an exception must not travel on through Qt's signal and event code.
        try {
            PageChanged(page);
        } catch (const Exception& e) {
            ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
        }
    });
    connect(btnStayOnTop, &QToolButton::toggled, this, [this](bool down) {
        // Changing a window flag hides the window, so its visibility is read beforehand and
        // restored afterwards.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, down);
        if (visible)
            show();
        // The browser windows of the program keep the choice for their next opening.
        if (FKeepsStayOnTop)
            SaveStaysOnTop(FFormStateSection, down);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { PickSelected(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // The idle step brings the OK button in line with the new selection.
    connect(lvSemios->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { ScheduleIdleStep(); });
    // A model reset drops the selection without a selectionChanged signal, so the OK button needs
    // this second trigger.
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { ScheduleIdleStep(); });
    // The idle step runs when the event loop has nothing else to do.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            // Queues a step only when there is something to do: the favourites have changed, or
            // the OK button disagrees with the selection. Queuing one each time would wake the
            // event loop again just before it sleeps, and it would never come to rest.
            if (KeyWords().FavouritesKeyword().Changed()
                || (pnlBottom->isVisible()
                    && btnOK->isEnabled()
                        != (lvSemios->selectionModel()->selectedIndexes().size() == 1)))
                ScheduleIdleStep();
        });

    // SelectClicked calls this member and not the dialog directly, so another function can take
    // its place. It gets the present keywords, changes them in place and returns whether they were
    // accepted.
    SelectKeywordsDialog = [](QString& keywords) { return SelectKeywords(keywords, true); };
    SetMultiKeywords(QString());
    CustomSemioChangeSubject()->Attach(*this);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    // The category box got its first entry before its signal was connected, so the matching
    // visibility is set by hand here.
    CategoryTypeChanged();
    SetDoRefilter(true);
}

TKeyWords& TfrmSemioList::KeyWords() const
{
    // A keyword store given to the constructor goes before the shared one.
    return FKeyWords ? *FKeyWords : KeyWordsInstance();
}

void TfrmSemioList::SetWindowSetup(TWindowSetup setup)
{
    // Applies to browser and favourites windows made from now on. Windows already made are not set
    // up again, and SelectSemio does not use it.
    WindowSetup() = std::move(setup);
}

// ---- class entry points ---------------------------------------------------------------------

QList<TfrmSemioList*> TfrmSemioList::GetSemioLists()
{
    // Collects the plain browser windows, hidden ones too, which is how ShowList finds the one
    // that was closed last. Favourites windows, choosers and windows waiting for their deletion
    // are left out.
    QList<TfrmSemioList*> result;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TfrmSemioList*>(widget);
            form && !form->HideCategorySelection() && !form->UseListModal() && !form->FFreed)
            result.append(form);
    // Oldest first: the entry points take the first.
    std::sort(result.begin(), result.end(), [](TfrmSemioList* a, TfrmSemioList* b) {
        // A window that NewProgramWindow did not make has no such property; it reads as 0 and
        // sorts to the front.
        return a->property("ordanixSerial").toLongLong()
            < b->property("ordanixSerial").toLongLong();
    });
    return result;
}

namespace {

// The window gets no parent and frees itself in closeEvent. Its serial, counting from 1, gives
// GetSemioLists the order of age.
TfrmSemioList* NewProgramWindow()
{
    static qint64 serial = 0;
    auto* form = new TfrmSemioList(ProgramSemios());
    form->setProperty("ordanixSerial", ++serial);
    return form;
}

// Before its first showing, in its mode: the window opens pinned when the last one was left so.
void KeepStayOnTop(TfrmSemioList& form)
{
    // The button is set before saving is switched on; otherwise restoring the choice would write
    // it straight back to the settings.
    form.btnStayOnTop->setChecked(ReadStaysOnTop(form.FormStateSection()));
    form.SetKeepsStayOnTop(true);
}

} // namespace

TfrmSemioList* TfrmSemioList::ShowList()
{
    const QList<TfrmSemioList*> lists = GetSemioLists();
    TfrmSemioList* form = lists.isEmpty() ? nullptr : lists.first();
    // An existing window is used again as it is. The saved pin state and the setup function are
    // applied once, to a new window.
    if (!form) {
        form = NewProgramWindow();
        KeepStayOnTop(*form);
        if (WindowSetup())
            WindowSetup()(*form);
    }
    form->show();
    // A window that is already visible may lie behind others, and show alone would leave it there.
    form->raise();
    form->activateWindow();
    return form;
}

// Unlike ShowList, this makes a further window even when one exists. GetSemioLists sorts it after
// the older ones, so ShowList goes on returning the first.
TfrmSemioList* TfrmSemioList::ShowListNewWindow()
{
    TfrmSemioList* form = NewProgramWindow();
    KeepStayOnTop(*form);
    if (WindowSetup())
        WindowSetup()(*form);
    form->show();
    return form;
}

TfrmSemioList* TfrmSemioList::ShowListCategories(const QString& strCommaKeywords)
{
    TfrmSemioList* form = ShowList();
    // Has to follow the showing, because showEvent sets the category type back to none.
    form->SelectCategories(strCommaKeywords);
    return form;
}

TfrmSemioList* TfrmSemioList::FavouritesWindow()
{
    // Null while no favourites window is open.
    return FavouritesWindowHolder().data();
}

TfrmSemioList* TfrmSemioList::ShowListFavourites()
{
    QPointer<TfrmSemioList>& holder = FavouritesWindowHolder();
    if (!holder) {
        holder = NewProgramWindow();
        // Comes before the two steps below and before the first showing, since the pin state and
        // the window place are both looked up under the section name that this mode sets.
        holder->InitFavouritesMode();
        KeepStayOnTop(*holder);
        if (WindowSetup())
            WindowSetup()(*holder);
    }
    holder->show();
    holder->raise();
    holder->activateWindow();
    // Chosen after the showing, which has just reset the category type. This runs on each call, so
    // a window that was already open returns to the favourites too.
    holder->SelectCategories(holder->KeyWords().FavouritesKeyword().Name());
    return holder.data();
}

TfrmSemioList* TfrmSemioList::ShowListIds(const IIntegerArrayRef& aSemios)
{
    TfrmSemioList* form = ShowList();
    // Searches the given numbers directly, without going through the chosen sets and categories.
    form->FillList(QString(), aSemios, ftWords, form->GetShowHiddenSemios());
    // Showing the window asked for an ordinary search, which would replace this list. The queued
    // idle step still comes, but finds the flag down. A false value leaves FRun alone, so the
    // search just started can finish its remaining slices.
    form->SetDoRefilter(false);
    return form;
}

// Runs the modal chooser and returns the picked number. When the dialog is cancelled the caller
// gets iId back. After OK the result is -1 if not exactly one item was selected.
std::int32_t TfrmSemioList::SelectSemio(std::int32_t iId, bool blnShowFavorites, QWidget* mainForm)
{
    auto form = std::make_unique<TfrmSemioList>(ProgramSemios(), mainForm);
    if (blnShowFavorites) {
        form->InitFavouritesMode();
        form->SelectCategories(form->KeyWords().FavouritesKeyword().Name());
    }
    // Comes after the favourites mode because both set the title and the section name, and the
    // chooser's are to remain. The favourites category survives the showing, since showEvent
    // resets nothing in a chooser.
    form->InitSelectMode(iId);
    if (ExecDialog(*form) == QDialog::Accepted)
        return form->SelectedSemioId();
    return iId;
}

void TfrmSemioList::BroadcastRefreshFavourites()
{
    // Goes through all windows of this class, including the favourites window, choosers and hidden
    // ones. The calls are queued with the window as context, so each runs after the present step
    // and is dropped if its window is destroyed first.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TfrmSemioList*>(widget))
            QMetaObject::invokeMethod(
                form, [form] { form->RefreshFavourites(); }, Qt::QueuedConnection);
    // The other windows that show favourite marks (sheet editors) listen to the notifier.
    FavouritesNotifier().Broadcast();
}

// ---- modes ----------------------------------------------------------------------------------

void TfrmSemioList::InitFavouritesMode()
{
    // More than a matter of looks: this flag also keeps the window out of GetSemioLists, is passed
    // on in each search request and stops CategoryTypeChanged from showing the controls again.
    FHideCategorySelection = true;
    setWindowTitle(_("Favourite Semios"));
    FFormStateSection = QStringLiteral("SemioListFavourites");
    for (QWidget* widget : { static_cast<QWidget*>(cmbCategoryType),
             static_cast<QWidget*>(btnSelect), static_cast<QWidget*>(cmbCategory),
             static_cast<QWidget*>(lblCategories), static_cast<QWidget*>(btnStart) })
        widget->setVisible(false);
}

void TfrmSemioList::InitSelectMode(std::int32_t iId)
{
    // With this flag showEvent keeps the search, closeEvent leaves the deletion to the owner,
    // Escape cancels the dialog and a double click picks.
    FUseListModal = true;
    setWindowTitle(_("Select Semio"));
    FFormStateSection = QStringLiteral("SemioListSelect");
    lvSemios->setContextMenuPolicy(Qt::NoContextMenu);
    lvSemios->setSelectionMode(QAbstractItemView::SingleSelection);
    // ShowResult selects this semio if it is among the rows it lists.
    FSelectedSemioId = iId;
    pnlBottom->setVisible(true);
    // Stays disabled until an idle step finds exactly one item selected.
    btnOK->setEnabled(false);
    SetDoRefilter(true);
}

void TfrmSemioList::PickSelected()
{
    const QModelIndexList selection = lvSemios->selectionModel()->selectedIndexes();
    // Picks a number only from a single selected row; none or several give -1.
    FSelectedSemioId = selection.size() == 1 ? Model->NrAt(selection.first().row()) : -1;
    accept();
}

// ---- showing and closing --------------------------------------------------------------------

void TfrmSemioList::setVisible(bool visible)
{
    // Every show passes through here, but the place is restored once. The section name is read at
    // this moment, so a mode set later would have no effect on where the place is kept.
    if (visible && !FShownOnce) {
        FShownOnce = true;
        // The window remembers its place under the section of its mode. Made inside the first
        // show event, the keeper would see only the next one.
        CreateWdwState(*this, FFormStateSection);
    }
    QDialog::setVisible(visible);
}

void TfrmSemioList::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Those must not wipe the search.
    if (!event->spontaneous() && !FUseListModal) {
        // Each showing starts from an empty search without categories. The chooser keeps
        // what it was opened with (the favourites, for one).
        edtSemioName->clear();
        cmbCategory->setCurrentIndex(-1);
        // Setting an index that is already current sends no signal, so CategoryTypeChanged is
        // called directly in that case.
        if (cmbCategoryType->currentIndex() != 0)
            cmbCategoryType->setCurrentIndex(0);
        else
            CategoryTypeChanged();
    }
    QDialog::showEvent(event);
}

void TfrmSemioList::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Nothing more happens when the close was refused. A chooser belongs to the code that runs it,
    // and a browser inside another window belongs to its parent, so neither is deleted here.
    if (!event->isAccepted() || FUseListModal || !isWindow())
        return;
    if (FavouritesWindowHolder() == this) {
        // deleteLater leaves the window alive until the event loop gets to it. Emptying the holder
        // at once makes ShowListFavourites build a new window in the meantime instead of showing
        // this one.
        FavouritesWindowHolder().clear();
        FFreed = true;
        deleteLater();
        return;
    }
    // The last browser window is only hidden, so the next ShowList finds it again.
    const QList<TfrmSemioList*> lists = GetSemioLists();
    // With windows A and B, closing A finds two and deletes A; closing B then finds one, itself,
    // and keeps it. FFreed takes A off the list at once. Without it, closing B before A is really
    // gone would still count two, and both would be lost.
    if (!(lists.size() == 1 && lists.first() == this)) {
        FFreed = true;
        deleteLater();
    }
}

void TfrmSemioList::keyPressEvent(QKeyEvent* event)
{
    // Escape closes a browser window as it closes the other tool windows: through close, so
    // that a second window goes and the last one is kept for the next showing. The chooser
    // is cancelled as any dialog; a browser inside another window leaves Escape to it.
    if (event->key() == Qt::Key_Escape && !FUseListModal) {
        if (!isWindow()) {
            // An ignored key event goes on to the parent widget.
            event->ignore();
            return;
        }
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmSemioList::event(QEvent* event)
{
    // Qt sends these events when a modal dialog starts and stops blocking the window. A pinned
    // window gives up its top place for that time, so that it does not cover the dialog.
    const bool blocked = event->type() == QEvent::WindowBlocked;
    if ((blocked || event->type() == QEvent::WindowUnblocked)
        && windowFlags().testFlag(Qt::WindowStaysOnTopHint) && windowHandle()) {
        // Only the window system hears of it: the window keeps its place, and the button
        // its state.
        Qt::WindowFlags flags = windowFlags();
        // Changes a copy of the flags. The widget's own flags keep the hint, so the test above
        // holds again when the unblocking event arrives.
        flags.setFlag(Qt::WindowStaysOnTopHint, !blocked);
        windowHandle()->setFlags(flags);
        if (blocked)
            windowHandle()->lower();
        else
            windowHandle()->raise();
    }
    return QDialog::event(event);
}

bool TfrmSemioList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvSemios->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Alt and a click on a picture opens the background picker, for the developer role and
        // where a picker is installed.
        if (mouse->modifiers().testFlag(Qt::AltModifier) && CurrentSemioListRoles().Developer
            && SemioListSheetServices().ExecuteBackgroundPicker) {
            const QModelIndex index = lvSemios->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                const int row = index.row();
                // Queued so that the picker opens after the mouse press has been fully handled.
                QMetaObject::invokeMethod(
                    this, [this, row] { PickBackgroundPoints(row); }, Qt::QueuedConnection);
                // The press is swallowed, so it neither changes the selection nor starts a drag.
                return true;
            }
        }
    }
    if (watched == lvSemios->viewport() && event->type() == QEvent::MouseButtonDblClick
        && FUseListModal) {
        // In the chooser a double click on an item picks it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (lvSemios->indexAt(mouse->position().toPoint()).isValid()) {
            // Queued, and the event is passed on below, so the view finishes its own handling of
            // the double click before the dialog closes.
            QMetaObject::invokeMethod(
                this, [this] { PickSelected(); }, Qt::QueuedConnection);
            return false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- accessors ------------------------------------------------------------------------------

IIntegerArrayRef TfrmSemioList::GetItemNrsAsArray(bool bSelection) const
{
    // Both branches cover the rows in the model, which ShowResult fills with the listed page.
    // Selected rows come in the order of the selection model, which need not be that of the list.
    IIntegerArrayRef result = CreateIntegerArray();
    if (bSelection) {
        for (const QModelIndex& index : lvSemios->selectionModel()->selectedIndexes())
            result->Add(Model->NrAt(index.row()));
    } else {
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
    Model->SetEditFavourites(value);
    // The items stay the same, so a repaint is enough and no search is asked for.
    lvSemios->viewport()->update();
    Q_EMIT EditFavouritesChanged(value);
}

// Lets the user choose the points and the tolerance for filling the background of one picture, and
// stores them under its number.
void TfrmSemioList::PickBackgroundPoints(int row)
{
    const auto& picker = SemioListSheetServices().ExecuteBackgroundPicker;
    const QString fileName = Model->ImageFileNameAt(row);
    // Without a picker or an image file there is nothing to work on.
    if (!picker || fileName.isEmpty())
        return;
    const std::int32_t nr = Model->NrAt(row);
    // The picker needs a real colour, so white stands in when no background colour is chosen.
    const TColor32 background
        = FBackGroundColor == pcNone ? clWhite32 : SemioItemColorizeToColor32(FBackGroundColor);
    bool transparent = false;
    const std::unique_ptr<TBitmap32> picture
        = LoadSymbolFileBitmap32(fileName, false, background, false, true, transparent);
    // Stops when the picture could not be loaded or was reported as transparent.
    if (!picture || transparent)
        return;
    TSemioBackgroundInfo info = SemioBackgroundInfosInstance().GetSemioBackgroundInfo(nr);
    TColor32 color = background;
    // The picker works on copies, so cancelling it leaves the stored entry as it was.
    int tolerance = info.FillTolerance;
    std::vector<QPoint> points = info.FillLocations;
    if (!picker(this, *picture, color, tolerance, points))
        return;
    info.ID = nr;
    info.FillLocations = points;
    info.FillTolerance = tolerance;
    SemioBackgroundInfosInstance().SetSemioBackgroundInfo(nr, info);
    // Thumbnails made with the former fill points no longer fit.
    Model->ClearThumbnails();
}

void TfrmSemioList::SetBackGroundColor(TSemioItemColorize value)
{
    if (value == FBackGroundColor)
        return;
    FBackGroundColor = value;
    Model->SetBackGroundColor(value);
    Q_EMIT BackGroundColorChanged(value);
}

void TfrmSemioList::SetSemioSize(int value)
{
    // Zero and negative sizes are refused, since icons and cells are laid out from this number.
    if (value == FSemioSize || value <= 0)
        return;
    FSemioSize = value;
    lvSemios->setIconSize(QSize(FSemioSize, FSemioSize));
    lvSemios->setGridSize(QSize(FSemioSize + 24, FSemioSize + 36));
    // ShowResult hands the size to the model, so a new result is needed for the pictures to
    // follow.
    SetDoRefilter(true);
}

void TfrmSemioList::ChangeEvent(std::int32_t iNr)
{
    // Called for a change to one semio. If it is on the listed page, its text and tooltip are
    // announced as changed; otherwise nothing happens. The search is not repeated, so a changed
    // name does not move the item or remove it.
    for (int row = 0; row < Model->rowCount(); ++row) {
        if (Model->NrAt(row) == iNr) {
            const QModelIndex index = Model->index(row);
            Q_EMIT Model->dataChanged(index, index, { Qt::DisplayRole, Qt::ToolTipRole });
            return;
        }
    }
}

void TfrmSemioList::ObserverUpdate(ISubject& subject)
{
    // A change among the custom semios may add or remove matches, so the whole search is repeated.
    if (dynamic_cast<ISubjectCustomSemioChange*>(&subject))
        SetDoRefilter(true);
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

QString TfrmSemioList::SelectedSetsString() const
{
    // Builds a comma-separated list of the chosen sets and category groups. Refilter uses the
    // names as keywords to look up, so they are more than text for the label.
    QString result;
    TSymbolSets& sets = TSymbolSets::Instance();
    // The chosen sets are a bit mask: with 5 chosen, a set with id 4 is taken and one with id 2 is
    // not.
    for (int i = 0; i < sets.Count(); ++i)
        if (const TSymbolSet* set = sets.GetSymbolSet(i);
            set && (set->SymbolSetId() & FSelectedSets) > 0)
            result += set->GetNiceSymbolSetName() + u',';
    // Groups count from 1 up to and including CategoryGroupCount.
    for (int g = 1; g <= CategoryGroupCount; ++g) {
        const QString groupString = CategoryGroupsInstance().GetCategoryGroupsArray(g);
        if (!groupString.isEmpty() && FSelectedCategorySets.contains(groupString)) {
            const QString name = TCategoryGroups::GetNiceName(g);
            if (!name.isEmpty())
                result += name + u',';
        }
    }
    // Takes off the last comma, so "A,B," becomes "A,B".
    if (result.size() > 1)
        result.chop(1);
    return result;
}

void TfrmSemioList::SelectSetsClicked()
{
    // The dialog edits copies, so cancelling changes neither this window nor the settings.
    std::int32_t sets = FSelectedSets;
    QString groups = FSelectedCategorySets;
    if (!ExecuteSelectSymbolsSets(sets, groups, this))
        return;
    // Both setters may ask for a search; the requests meet in one idle step. Other open windows
    // keep their own choice, as the settings are read when a window is built.
    SetSelectedSets(sets);
    SetSelectedCategorySets(groups);
    TSettings& settings = SettingsInstance();
    settings.SetSelectedSets(sets);
    settings.SetSelectedCategorySets(groups);
}

// ---- categories -----------------------------------------------------------------------------

TfrmSemioList::TCategoryType TfrmSemioList::CategoryType() const
{
    return TCategoryType(cmbCategoryType->currentData().toInt());
}

void TfrmSemioList::SetMultiKeywords(const QString& value)
{
    // Stores and displays the choice but asks for no search; a caller that wants one calls
    // SetDoRefilter itself.
    FMultiKeywords = value;
    const QString text = value.isEmpty() ? _("No Categories selected")
                                         : Delphi::Format(_("Selected categories: %s"), { value });
    lblCategories->setText(text);
    lblCategories->setToolTip(text);
    btnSelect->setToolTip(text);
}

void TfrmSemioList::SelectCategories(const QString& strCommaKeywords)
{
    const int position = cmbCategoryType->findData(int(ctAllSelected));
    // An unchanged index sends no signal, so the controls are brought in line by a direct call.
    if (cmbCategoryType->currentIndex() == position)
        CategoryTypeChanged();
    else
        cmbCategoryType->setCurrentIndex(position);
    SetMultiKeywords(strCommaKeywords);
    SetDoRefilter(true);
}

void TfrmSemioList::FillCategoryCombo(bool all)
{
    // Fills the box with the category names, leaving out the symbol sets unless all is true, as it
    // is for ctOnlyThis.
    QStringList names = KeyWords().GetList(false).Names();
    if (!all)
        names = KeywordsWithoutSets(names);
    const QString chosen = cmbCategory->currentText();
    // Without the blocker, clearing and filling the box would count as changes of category and ask
    // for searches.
    const QSignalBlocker block(cmbCategory);
    cmbCategory->clear();
    cmbCategory->addItems(names);
    // Adding entries to an empty box makes the first one current. Setting the index in every case
    // undoes that: a name that is no longer there gives -1, which Refilter reads as no category.
    cmbCategory->setCurrentIndex(
        cmbCategory->findText(chosen, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

void TfrmSemioList::CategoryTypeChanged()
{
    // In the favourites window this is false, so the controls stay hidden whatever the type is.
    const bool show = !FHideCategorySelection;
    switch (CategoryType()) {
    case ctNone:
        btnStart->setVisible(false);
        btnSelect->setVisible(false);
        cmbCategory->setVisible(false);
        lblCategories->setVisible(false);
        break;
    case ctThis:
    case ctOnlyThis:
        FillCategoryCombo(CategoryType() == ctOnlyThis);
        btnStart->setVisible(show);
        cmbCategory->setVisible(show);
        btnSelect->setVisible(false);
        lblCategories->setVisible(false);
        break;
    case ctAllSelected:
    case ctAllOfSelected:
        btnStart->setVisible(false);
        cmbCategory->setVisible(false);
        btnSelect->setVisible(show);
        lblCategories->setVisible(show);
        break;
    }
    SetDoRefilter(true);
}

void TfrmSemioList::SelectClicked()
{
    QString keywords = FMultiKeywords;
    if (SelectKeywordsDialog && SelectKeywordsDialog(keywords)) {
        SetMultiKeywords(keywords);
        SetDoRefilter(true);
    } else
        SetMultiKeywords(QString());
}

bool TfrmSemioList::FilterUsesFavourites() const
{
    // Tells whether a change to the favourites can alter which semios are listed, or only their
    // marks.
    const QString favourites = KeyWords().FavouritesKeyword().Name();
    switch (CategoryType()) {
    case ctThis:
    case ctOnlyThis:
        return cmbCategory->currentText().compare(favourites, Qt::CaseInsensitive) == 0;
    case ctAllSelected:
    case ctAllOfSelected:
        return FMultiKeywords.contains(favourites);
    default:
        return false;
    }
}

void TfrmSemioList::RefreshFavourites()
{
    // The list itself may have changed, so it is searched again; in the other case repainting the
    // marks is enough.
    if (FilterUsesFavourites())
        Refilter();
    else
        lvSemios->viewport()->update();
}

// ---- searching ------------------------------------------------------------------------------

void TfrmSemioList::ScheduleIdleStep()
{
    // One pending step serves all requests. Showing a window may clear the text and reset both
    // category boxes, and still one search follows.
    if (FIdleQueued)
        return;
    FIdleQueued = true;
    // Run once the event loop has nothing else to do: every further change before then joins
    // this step.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the step runs, so that a change made during the step can queue the next
        // one.
        FIdleQueued = false;
        try {
            IdleStep();
        } catch (const Exception& e) {
            // A typed name that is no valid expression: the list keeps its items.
            ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
        }
    });
}

void TfrmSemioList::IdleStep()
{
    TKeyword& favourites = KeyWords().FavouritesKeyword();
    if (favourites.Changed()) {
        // Lowered before the broadcast, so that other windows sharing this keyword do not find it
        // raised and broadcast again.
        favourites.SetChanged(false);
        BroadcastRefreshFavourites();
    } else if (FDoRefilter) {
        // Lowered before the search, which may throw on an invalid expression. The error is then
        // shown once and not at each later step, until something changes again.
        FDoRefilter = false;
        Refilter();
    }
    if (pnlBottom->isVisible() || FUseListModal)
        btnOK->setEnabled(lvSemios->selectionModel()->selectedIndexes().size() == 1);
}

void TfrmSemioList::SetDoRefilter(bool value)
{
    FDoRefilter = value;
    // A search under way answers a question that is no longer asked.
    if (value) {
        // Dropping the run means its remaining slices find nothing to do. A false value leaves a
        // running search alone, and ShowListIds depends on that.
        FRun.reset();
        ScheduleIdleStep();
    }
}

void TfrmSemioList::Refilter()
{
    const QString setsString = SelectedSetsString();
    TKeyWords& keyWords = KeyWords();
    // The label names only the chosen sets and groups this library has semios of, so that
    // pictures of another maker are never shown under the name of a set they are not in.
    QStringList present;
    for (const QString& name : setsString.split(u',', Qt::SkipEmptyParts))
        if (const IIntegerArrayRef nrs = keyWords.FindValues(name); nrs && nrs->GetCount() > 0)
            present.append(name);
    lblSets->setText(present.join(u','));
    // A null filter stands for no restriction, as when all sets are chosen. An empty array is
    // different: with no sets and no groups chosen, it lets no semio through.
    IIntegerArrayRef setFilter;
    if (!AllSymbolSetsChosen(FSelectedSets))
        setFilter = (FSelectedSets != 0 || !FSelectedCategorySets.isEmpty())
            ? keyWords.FindValuesFromMultiUnion(setsString)
            : CreateIntegerArray();
    IIntegerArrayRef categoryFilter;
    // An index of -1 gives an empty name, and the cases below then leave the category filter null.
    const QString category
        = cmbCategory->currentIndex() >= 0 ? cmbCategory->currentText() : QString();
    switch (CategoryType()) {
    case ctNone:
        break;
    case ctThis:
        if (!category.isEmpty())
            categoryFilter = keyWords.FindValues(category);
        break;
    case ctAllSelected:
        // An empty choice does not restrict the list. With "A,B" chosen, this case takes semios in
        // either category, the next one only those in both.
        if (!FMultiKeywords.isEmpty())
            categoryFilter = keyWords.FindValuesFromMultiUnion(FMultiKeywords);
        break;
    case ctAllOfSelected:
        if (!FMultiKeywords.isEmpty())
            categoryFilter = keyWords.FindValuesFromMultiIntersection(FMultiKeywords);
        break;
    case ctOnlyThis:
        if (!category.isEmpty())
            categoryFilter = keyWords.FindValuesOnlyInSingle(category);
        break;
    }
    FillList(edtSemioName->text(), CombineSemioFilters(setFilter, categoryFilter),
        TFilterType(cmbFilterType->currentIndex()), GetShowHiddenSemios());
}

void TfrmSemioList::FillList(const QString& strFilterName, IIntegerArrayRef aKeywordNrs,
    TFilterType filtertype, bool blnShowHidePic)
{
    TSemioSearchRequest request;
    request.FilterName = strFilterName;
    request.KeywordNrs = aKeywordNrs;
    request.FilterType = filtertype;
    request.ShowHidden = blnShowHidePic;
    // Asks for the page shown so far; ShowResult takes over the page that the result really has.
    request.Page = FShowSemioPage;
    request.Favourites = FHideCategorySelection;
    // A search still under way is for an older text: it is dropped. An invalid expression
    // leaves the list as it was; the error reaches the caller.
    FRun.reset();
    // If this throws, the lines below do not run, so the remembered filter values still belong to
    // the last search that could be started.
    FRun = std::make_unique<TSemioSearchRun>(FSource, request);
    // Remembered because the user may choose another tab while the search is running;
    // ContinueSearch compares the two.
    FRunPage = FShowSemioPage;
    FOldFilterName = strFilterName;
    FOldKeywordNrs = std::move(aKeywordNrs);
    FOldFilterType = filtertype;
    // The first slice runs at once, so a short search has its result on screen before this call
    // returns.
    ContinueSearch();
}

void TfrmSemioList::ContinueSearch()
{
    // The run may have been dropped since this slice was queued.
    if (!FRun)
        return;
    // One slice at a time, so that typing goes on while a long search runs; a keystroke in
    // between drops this run (SetDoRefilter) and the next idle step starts the new one.
    if (!FRun->Step(QDeadlineTimer(FSearchSlice))) {
        // One queued call at most. If a run is dropped and a new one started while a call is
        // pending, that call carries on the new run, and no second chain of slices begins.
        if (!FRunQueued) {
            FRunQueued = true;
            QTimer::singleShot(0, this, [this] {
                FRunQueued = false;
                ContinueSearch();
            });
        }
        return;
    }
    TSemioSearchResult result = FRun->TakeResult();
    FRun.reset();
    // The tab was changed during the search, so the finished result is cut to the page now wanted.
    if (FShowSemioPage != FRunPage)
        SelectSemioSearchPage(FSource, result, FShowSemioPage);
    ++FSearchCount;
    ShowResult(std::move(result));
}

void TfrmSemioList::ShowResult(TSemioSearchResult result)
{
    FShowSemioPage = result.Page;
    Model->SetPage(&FSource, result.Listed, FSemioSize);
    lblResult->setText(result.ResultText);
    if (layoutDirection() == Qt::RightToLeft)
        lblResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Adding, removing and choosing tabs sends currentChanged; the flag makes PageChanged ignore
    // it, as these changes do not come from the user.
    FFilling = true;
    // Tabs are removed from the end, so the remaining labels stay right: going from 5 pages to 3
    // removes "5" and then "4".
    while (tabPages->count() > result.PageCount)
        tabPages->removeTab(tabPages->count() - 1);
    while (tabPages->count() < result.PageCount)
        tabPages->addTab(QString::number(tabPages->count() + 1));
    tabPages->setVisible(result.PageCount > 1);
    if (result.PageCount > 0)
        tabPages->setCurrentIndex(FShowSemioPage);
    FFilling = false;
    // Kept so that PageChanged can show another page without a new search. It is moved last,
    // because the lines above still read it.
    FLastResult = std::move(result);

    // The semio to mark is selected and focused when listed.
    if (FSelectedSemioId >= 0)
        for (int row = 0; row < Model->rowCount(); ++row)
            if (Model->NrAt(row) == FSelectedSemioId) {
                const QModelIndex index = Model->index(row);
                // Sets focus and selection together. In the chooser the selection change leads to
                // the idle step that enables OK.
                lvSemios->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect);
                lvSemios->scrollTo(index);
                break;
            }
}

void TfrmSemioList::PageChanged(int page)
{
    // A tab bar without tabs reports -1. The page already shown needs no work.
    if (FFilling || page < 0 || page == FShowSemioPage)
        return;
    FShowSemioPage = page;
    // The kept result is sliced; a search still under way shows this page when it is done.
    if (FRun)
        return;
    SelectSemioSearchPage(FSource, FLastResult, page);
    // The argument takes the contents out of FLastResult, and ShowResult puts them back at its
    // end.
    ShowResult(std::move(FLastResult));
}
