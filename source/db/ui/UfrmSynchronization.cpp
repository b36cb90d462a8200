/*
 * Runs a four-page wizard that picks a second database, sets how to synchronise with it, and
 * starts the run. The list FManualSyncDestinations holds the targets and their options; the tree
 * shows one row per entry in the same order, so the selected row number is the index the other
 * steps work on. Going forward fills a page from the list, and leaving the settings page writes it
 * back. A run opens its own connection to the target, hands conflicts to a TfrmSyncComparer and
 * reports progress to this window, and MarkResult records the outcome.
 */
#include "source/db/ui/UfrmSynchronization.h"

#include "source/db/UDBConnectionFile.h"
#include "source/db/UDatabase.h"
#include "source/db/ui/UfrmSyncComparer.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/threads/UClock.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A push button that is no default button, appended to the row.
QPushButton* AddButton(QWidget* parent, QBoxLayout* row, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Inside a QDialog push buttons are auto-default unless told otherwise, so without this Enter
    // in the password field could press one of them.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The position of each text is its button id and is cast straight to TOverwriteOption in
// LeaveSettings. The order must therefore stay in step with that enum and with the three tables in
// RuleLines: id 3, for instance, is the source rule in all of them.
QStringList RuleItems()
{
    return { _("Ask"), _("Always use newest"), _("Always use oldest"),
        _("Always use source (your current database)"),
        _("Always use destination (the selected database)") };
}

// Zero stands for a target that was never synchronised; other values are shown as date and time in
// the short format of the user's locale.
QString LastTimeText(TDateTime lastTime)
{
    if (lastTime == 0)
        return _("Never");
    return QLocale().toString(Delphi::DoubleToDateTime(lastTime), QLocale::ShortFormat);
}

// An id without a button leaves the group as it was. Checking a button from code does not emit
// idClicked, which comes only from a user's click.
void CheckGroup(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}

// Shows the messages through the program's message dialog; a run's errors are shown here
// because nothing may escape a button handler.
void ShowError(const std::exception& e)
{
    ShowDatabaseError(e);
}

} // namespace

// The pages are made in the order of the TPage values, because ActivePage and ShowPage convert
// between a page and its position in the stack. A new page has to be inserted at the same place in
// both.
TfrmSynchronization::TfrmSynchronization(
    TDB_Synchronize& db, QWidget* parent, std::shared_ptr<IClock> clock)
    : QDialog(parent)
    , FDB(db)
    , FClock(std::move(clock))
{
    setObjectName(u"frmSynchronization"_s);
    setWindowTitle(_("Synchronization"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(u"lblTitle"_s);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblSubtitle = new QLabel(this);
    lblSubtitle->setObjectName(u"lblSubtitle"_s);
    lblSubtitle->setWordWrap(true);
    FPages = new QStackedWidget(this);

    // Welcome: the two methods, none chosen.
    QWidget* page = MakePage(u"wpSynchronization"_s,
        _("Choose in which way you want to synchronize your Semiosheet database with another "
          "database."));
    // No button is checked at first, so checkedId is -1 and Next stays disabled until a method is
    // clicked. The first text gets id 0, which is what ManualMode tests for.
    rgSynchronizationMethods = AddWrappedRadioGroup(page, u"rgSynchronizationMethods"_s, QString(),
        { _("Manual Synchronization, will combine all the users, layout templates and "
            "semiosheets of your database with another database. No information will be "
            "deleted. Items with the same internal ID will be tested for changes."),
            _("Automatic Synchronization, will keep track of all changes after selecting a "
              "database and when synchronization starts it will use this information for "
              "synchronization.") });

    // Location: the targets of the mode.
    page = MakePage(
        u"wpManualSyncLocation"_s, _("Select a Ordanix database on the network to synchronize"));
    lvSyncTargets = new QTreeWidget(page);
    lvSyncTargets->setObjectName(u"lvSyncTargets"_s);
    lvSyncTargets->setHeaderLabels({ _("Database"), _("Last synchronisation") });
    lvSyncTargets->setRootIsDecorated(false);
    lvSyncTargets->setSelectionBehavior(QAbstractItemView::SelectRows);
    page->layout()->addWidget(lvSyncTargets);
    page->layout()->addWidget(new QLabel(_("Selected Database:"), page));
    mmoManualSyncLocationInfo = new QPlainTextEdit(page);
    mmoManualSyncLocationInfo->setObjectName(u"mmoManualSyncLocationInfo"_s);
    mmoManualSyncLocationInfo->setReadOnly(true);
    page->layout()->addWidget(mmoManualSyncLocationInfo);
    auto* row = new QHBoxLayout;
    // The page pointer is captured by value, so the buttons stay on the location page although the
    // variable is reused for the following pages.
    auto makeButton = [page, row](const QString& name, const QString& text) {
        return AddButton(page, row, name, text);
    };
    btnAdd = makeButton(u"btnAdd"_s, _("Add..."));
    btnEdit = makeButton(u"btnEdit"_s, _("Edit..."));
    btnRemove = makeButton(u"btnRemove"_s, _("Remove..."));
    btnDBSelectionManualSync = makeButton(u"btnDBSelectionManualSync"_s, _("Manual Synchronize"));
    btnSyncAll = makeButton(u"btnSyncAll"_s, _("Synchronize All"));
    // QLayout itself has no addLayout, hence the cast. It holds because MakePage gives each page a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(page->layout())->addLayout(row);

    // Settings of the selected target.
    page = MakePage(u"wpManualSyncSettings"_s, _("Select what you want to synchronize"));
    page->layout()->addWidget(new QLabel(_("Destination database Administrator password:"), page));
    edtDestDBAdminPassword = new QLineEdit(page);
    edtDestDBAdminPassword->setObjectName(u"edtDestDBAdminPassword"_s);
    edtDestDBAdminPassword->setEchoMode(QLineEdit::Password);
    page->layout()->addWidget(edtDestDBAdminPassword);
    lbManualSyncSettings = new QListWidget(page);
    lbManualSyncSettings->setObjectName(u"lbManualSyncSettings"_s);
    // Row 0 is source to destination and row 1 the reverse. UpdateButtons, EnterSettings and
    // LeaveSettings address the rows by these fixed numbers.
    for (const QString& text : { _("Synchronize from Source to Destination"),
             _("Synchronize from Destination to Source") }) {
        auto* item = new QListWidgetItem(text, lbManualSyncSettings);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lbManualSyncSettings->setMaximumHeight(60);
    page->layout()->addWidget(lbManualSyncSettings);
    rgSheets = AddWrappedRadioGroup(
        page, u"rgSheets"_s, _("How to synchronize semiosheets"), RuleItems());
    rgTemplates = AddWrappedRadioGroup(
        page, u"rgTemplates"_s, _("How to synchronize layout templates"), RuleItems());
    rgCustomSemios = AddWrappedRadioGroup(
        page, u"rgCustomSemios"_s, _("How to synchronize custom semios"), RuleItems());

    // Start: the summary.
    page = MakePage(u"wpManualSyncStart"_s, _("Everything is now ready for synchronization."));
    mmoManualSyncStart = new QPlainTextEdit(page);
    mmoManualSyncStart->setObjectName(u"mmoManualSyncStart"_s);
    mmoManualSyncStart->setReadOnly(true);
    page->layout()->addWidget(mmoManualSyncStart);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto navigation = [this, buttons](const QString& name, const QString& text) {
        return AddButton(this, buttons, name, text);
    };
    btnBack = navigation(u"btnBack"_s, _("< &Back"));
    btnNext = navigation(u"btnNext"_s, _("&Next >"));
    btnFinish = navigation(u"btnFinish"_s, _("&Finish"));
    btnClose = navigation(u"btnClose"_s, _("Close"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblSubtitle);
    layout->addWidget(FPages, 1);
    layout->addLayout(buttons);

    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(btnFinish, &QPushButton::clicked, this, [this] { Finish(); });
    // Closing from the settings page keeps what was entered there: LeaveSettings moves it into the
    // list before the dialog goes away.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (ActivePage() == wpManualSyncSettings)
            LeaveSettings();
        reject();
    });
    connect(rgSynchronizationMethods, &QButtonGroup::idClicked, this, [this] { UpdateButtons(); });
    connect(lvSyncTargets, &QTreeWidget::itemSelectionChanged, this, [this] {
        ShowSelected();
        UpdateButtons();
    });
    // Connected after both rows exist, because UpdateButtons reads rows 0 and 1 on the settings
    // page. Setting a check state from code raises this signal as well, so EnterSettings also
    // passes through here.
    connect(lbManualSyncSettings, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddTarget(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { EditTarget(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveTarget(); });
    connect(btnDBSelectionManualSync, &QPushButton::clicked, this,
        [this] { ManualSynchronizeSelected(); });
    connect(btnSyncAll, &QPushButton::clicked, this, [this] { SynchronizeAll(); });

    resize(620, 560);
    // Has to come last: ShowPage ends in UpdateButtons, which touches the tree, the target buttons
    // and the navigation buttons made above.
    ShowPage(wpSynchronization);
}

TfrmSynchronization::~TfrmSynchronization() = default;

// The subtitle travels with the page as a dynamic property, from which ShowPage reads it back. The
// layout installs itself on the page through its constructor, so callers can use page->layout() at
// once.
QWidget* TfrmSynchronization::MakePage(const QString& name, const QString& subtitle)
{
    auto* page = new QWidget(FPages);
    page->setObjectName(name);
    page->setProperty("subtitle", subtitle);
    new QVBoxLayout(page);
    FPages->addWidget(page);
    return page;
}

// ---- progress feedback ----------------------------------------------------------------------

void TfrmSynchronization::SyncFeedbackStart(const QString& strMessage, int iMax)
{
    // A second start before the end reuses the open form and only changes its message and maximum.
    // The form stays hidden until the first position arrives.
    if (!FFeedback)
        FFeedback = new TFeedbackForm(this, FClock);
    FFeedback->SetMessageString(strMessage);
    FFeedback->SetPB_Max(iMax);
}

void TfrmSynchronization::SyncFeedbackPosition(int iPosition)
{
    if (!FFeedback)
        return; // the engine reports positions only after a start
    FFeedback->SetPB_Position(iPosition);
    FFeedback->show();
    FFeedback->raise();
}

void TfrmSynchronization::SyncFeedbackEnd()
{
    // The member is cleared before the form is deleted, so it never points to a deleted form. An
    // end without a start deletes a null pointer, which does nothing.
    TFeedbackForm* feedback = FFeedback;
    FFeedback = nullptr;
    delete feedback; // owned by this window until the run ends
}

// ---- pages ---------------------------------------------------------------------------------

TfrmSynchronization::TPage TfrmSynchronization::ActivePage() const
{
    return TPage(FPages->currentIndex());
}

// With no method chosen checkedId is -1, so this returns false, the same answer as for automatic
// mode. ShowPage therefore checks for the welcome page before it asks for the mode.
bool TfrmSynchronization::ManualMode() const
{
    return rgSynchronizationMethods->checkedId() == 0;
}

void TfrmSynchronization::ShowPage(TPage page)
{
    FPages->setCurrentIndex(page);
    QWidget* w = FPages->currentWidget();
    lblTitle->setText(page == wpSynchronization ? _("Synchronization")
            : ManualMode()                      ? _("Manual Synchronization")
                                                : _("Automatic Synchronization"));
    lblSubtitle->setText(w->property("subtitle").toString());
    UpdateButtons();
}

// Recomputes the state of the target and navigation buttons from the page, the selection and the
// check marks, so it can be called at any time and in any order. It has to run after each change
// to one of these.
void TfrmSynchronization::UpdateButtons()
{
    const TPage page = ActivePage();
    const bool selected = SelectedTarget() >= 0;
    bool next = false;
    switch (page) {
    case wpSynchronization:
        next = rgSynchronizationMethods->checkedId() >= 0;
        break;
    case wpManualSyncLocation:
        next = selected;
        break;
    // At least one direction must be checked, as a run without a direction would have nothing to
    // copy.
    case wpManualSyncSettings:
        next = lbManualSyncSettings->item(0)->checkState() == Qt::Checked
            || lbManualSyncSettings->item(1)->checkState() == Qt::Checked;
        break;
    case wpManualSyncStart:
        break;
    }
    btnEdit->setEnabled(selected);
    btnRemove->setEnabled(selected);
    btnDBSelectionManualSync->setEnabled(selected);
    // Depends on the list and not on the selection, since SynchronizeAll selects each row by
    // itself.
    btnSyncAll->setEnabled(FManualSyncDestinations.Count() > 0);
    btnBack->setEnabled(page != wpSynchronization);
    btnNext->setEnabled(next && page != wpManualSyncStart);
    btnFinish->setEnabled(page == wpManualSyncStart && selected);
}

void TfrmSynchronization::Next()
{
    // Next can also be called without a click, so the button state is checked here as the page's
    // precondition. EnterSettings relies on it: it uses the selected index without testing for -1.
    if (!btnNext->isEnabled())
        return;
    // In each case the page is shown last. When loading, saving or filling throws, the error is
    // displayed and the user stays on the current page.
    try {
        switch (ActivePage()) {
        case wpSynchronization:
            EnterLocation();
            ShowPage(wpManualSyncLocation);
            break;
        case wpManualSyncLocation:
            SaveList();
            EnterSettings();
            ShowPage(wpManualSyncSettings);
            break;
        case wpManualSyncSettings:
            // The order matters: LeaveSettings stores the options in the list, and EnterStart
            // reads them from there for the summary.
            LeaveSettings();
            EnterStart();
            ShowPage(wpManualSyncStart);
            break;
        case wpManualSyncStart:
            break;
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TfrmSynchronization::Back()
{
    try {
        switch (ActivePage()) {
        case wpManualSyncLocation:
            // Saved before the welcome page appears, because the mode that SaveList passes on can
            // be changed there.
            SaveList();
            ShowPage(wpSynchronization);
            break;
        case wpManualSyncSettings:
            LeaveSettings();
            ShowPage(wpManualSyncLocation);
            break;
        case wpManualSyncStart:
            // Nothing is filled again here, as the settings widgets still hold what the user
            // entered.
            ShowPage(wpManualSyncSettings);
            break;
        case wpSynchronization:
            break;
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Runs each time the user leaves the welcome page, so a changed method loads the list that belongs
// to it. The two buttons that start a run directly from this page are offered in automatic mode
// only.
void TfrmSynchronization::EnterLocation()
{
    FManualSyncDestinations.Load(FDB, ManualMode());
    // Set only once Load has returned. Until the first successful load SaveList does nothing, so
    // closing the wizard on the welcome page cannot write an empty list.
    FListLoaded = true;
    btnDBSelectionManualSync->setVisible(!ManualMode());
    btnSyncAll->setVisible(!ManualMode());
    FillList(QString());
}

// Rebuilds all rows and selects the one whose name matches. An empty name selects nothing, and
// when several entries share the name the last one wins.
void TfrmSynchronization::FillList(const QString& selectName)
{
    lvSyncTargets->clear();
    QTreeWidgetItem* select = nullptr;
    // Rows are added in list order and the tree is not sorted, which keeps the row number equal to
    // the index in FManualSyncDestinations.
    for (int i = 0; i < FManualSyncDestinations.Count(); ++i) {
        TOXConnectionInfo info;
        TSyncOptions options;
        FManualSyncDestinations.GetOXConnectionInfo(i, info);
        FManualSyncDestinations.GetSyncOptions(i, options);
        auto* item = new QTreeWidgetItem(
            lvSyncTargets, { info.ConnectionName, LastTimeText(options.FLastTime) });
        if (!selectName.isEmpty() && info.ConnectionName == selectName)
            select = item;
    }
    if (select)
        lvSyncTargets->setCurrentItem(select);
    // Called directly so that the details and buttons fit the new rows even when no row gets
    // selected.
    ShowSelected();
    UpdateButtons();
}

void TfrmSynchronization::SelectTarget(int index)
{
    if (QTreeWidgetItem* item = lvSyncTargets->topLevelItem(index))
        lvSyncTargets->setCurrentItem(item);
}

// Returns the list index of the selected row, or -1 for none. The tree keeps its selection while
// other pages are shown, so the later pages use it to find their target.
int TfrmSynchronization::SelectedTarget() const
{
    const QList<QTreeWidgetItem*> items = lvSyncTargets->selectedItems();
    return items.isEmpty() ? -1 : lvSyncTargets->indexOfTopLevelItem(items.first());
}

QString TfrmSynchronization::RowStatus(int index) const
{
    QTreeWidgetItem* item = lvSyncTargets->topLevelItem(index);
    return item ? item->text(1) : QString();
}

void TfrmSynchronization::ShowSelected()
{
    QStringList lines;
    const int index = SelectedTarget();
    if (index >= 0) {
        TOXConnectionInfo info;
        FManualSyncDestinations.GetOXConnectionInfo(index, info);
        DescribeConnectionInfo(info, lines, true);
    }
    // Without a selection the lines are empty, which clears the box.
    mmoManualSyncLocationInfo->setPlainText(lines.join(u'\n'));
}

void TfrmSynchronization::SaveList()
{
    if (!FListLoaded)
        return;
    // Save returns one text for each entry it refused, and each is shown as its own warning.
    for (const QString& refused : FManualSyncDestinations.Save(FDB, ManualMode()))
        ShowMessageDlg(refused, mtWarning, { mbOK }, 0);
}

void TfrmSynchronization::EnterSettings()
{
    TSyncOptions options;
    FManualSyncDestinations.GetSyncOptions(SelectedTarget(), options);
    edtDestDBAdminPassword->setText(options.FAdminPassword);
    lbManualSyncSettings->item(0)->setCheckState(
        options.FFromSourceToDestination ? Qt::Checked : Qt::Unchecked);
    lbManualSyncSettings->item(1)->setCheckState(
        options.FFromDestinationToSource ? Qt::Checked : Qt::Unchecked);
    CheckGroup(rgSheets, options.FOverwriteSemioSheetInfo);
    CheckGroup(rgTemplates, options.FOverwriteLayoutTemplateInfo);
    CheckGroup(rgCustomSemios, options.FOverwriteCustomSemioInfo);
}

// Writes the settings page back into the list for the selected target. Next, Back and Close call
// it before the page is left; without a selection there is nothing to write to.
void TfrmSynchronization::LeaveSettings()
{
    const int index = SelectedTarget();
    if (index < 0)
        return;
    // Rebuilt from the page: last time and wait minutes go back to their defaults.
    TSyncOptions options;
    InitSyncOptions(options);
    options.FAdminPassword = edtDestDBAdminPassword->text();
    options.FFromSourceToDestination = lbManualSyncSettings->item(0)->checkState() == Qt::Checked;
    options.FFromDestinationToSource = lbManualSyncSettings->item(1)->checkState() == Qt::Checked;
    // A group with no checked button reports -1, which qMax turns into 0, the Ask rule. A checked
    // id such as 2 passes unchanged and means the oldest.
    options.FOverwriteSemioSheetInfo = TOverwriteOption(qMax(0, rgSheets->checkedId()));
    options.FOverwriteLayoutTemplateInfo = TOverwriteOption(qMax(0, rgTemplates->checkedId()));
    options.FOverwriteCustomSemioInfo = TOverwriteOption(qMax(0, rgCustomSemios->checkedId()));
    TSyncOptions stored;
    FManualSyncDestinations.GetSyncOptions(index, stored);
    // The options are compared in their text form, so the entry is replaced and marked as changed
    // only when that text differs.
    if (SyncOptionsToString(options) != SyncOptionsToString(stored)) {
        FManualSyncDestinations.SetSyncOptions(index, options);
        FManualSyncDestinations.SetChanges(index, true);
        lvSyncTargets->topLevelItem(index)->setText(1, LastTimeText(options.FLastTime));
    }
    SaveList();
}

// Describes the options as text for the summary. Each table is indexed by the option's value, so
// its five lines must follow the order Ask, newest, oldest, source, destination; value 1 picks the
// newest line.
QStringList TfrmSynchronization::RuleLines(const TSyncOptions& options)
{
    static const char* const semios[] = {
        "Ask which custom semio should be used when it already exists but has changed.",
        "Always use the newest custom semio when it already exists but has changed.",
        "Always use the oldest custom semio when it already exists but has changed.",
        "Always use the custom semio of the source when it already exists but has changed.",
        "Always use the custom semio of the destination when it already exists but has changed.",
    };
    static const char* const sheets[] = {
        "Ask which semiosheet should be used when it already exists but has changed.",
        "Always use the newest semiosheet when it already exists but has changed.",
        "Always use the oldest semiosheet when it already exists but has changed.",
        "Always use the semiosheet of the source when it already exists but has changed.",
        "Always use the semiosheet of the destination when it already exists but has changed.",
    };
    static const char* const templates[] = {
        "Ask which layout template should be used when it already exists but has changed.",
        "Always use the newest layout template when it already exists but has changed.",
        "Always use the oldest layout template when it already exists but has changed.",
        "Always use the layout template of the source when it already exists but has changed.",
        "Always use the layout template of the destination when it already exists but has "
        "changed.",
    };
    QStringList lines;
    if (options.FFromSourceToDestination)
        lines.append(_("Copy information only in source to destination"));
    if (options.FFromDestinationToSource)
        lines.append(_("Copy information only in destination to source"));
    // The tables hold the untranslated texts, and the translation is looked up on each call.
    lines.append(_(semios[options.FOverwriteCustomSemioInfo]));
    lines.append(_(sheets[options.FOverwriteSemioSheetInfo]));
    lines.append(_(templates[options.FOverwriteLayoutTemplateInfo]));
    return lines;
}

// Builds the summary from the list and not from the settings widgets, so it shows what Finish will
// read for the run.
void TfrmSynchronization::EnterStart()
{
    mmoManualSyncStart->clear();
    const int index = SelectedTarget();
    if (index < 0)
        return;
    TOXConnectionInfo info;
    TSyncOptions options;
    FManualSyncDestinations.GetOXConnectionInfo(index, info);
    FManualSyncDestinations.GetSyncOptions(index, options);
    QStringList lines { _("Source database") };
    QStringList description;
    DescribeConnectionInfo(FDB.ConnectionInfo(), description, true);
    lines += description;
    lines << QString() << _("Destination database");
    DescribeConnectionInfo(info, description, true);
    lines += description;
    lines << QString();
    lines += RuleLines(options);
    lines << QString();
    mmoManualSyncStart->setPlainText(lines.join(u'\n'));
}

// Accepting, rejecting and closing the window all hide it, so saving here covers each way out.
// Exceptions are caught because Qt does not allow them to leave an event handler.
void TfrmSynchronization::hideEvent(QHideEvent* event)
{
    try {
        SaveList();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    QDialog::hideEvent(event);
}

// ---- runs ------------------------------------------------------------------------------------

void TfrmSynchronization::MarkResult(int index, bool success, const QString& failure)
{
    QTreeWidgetItem* item = lvSyncTargets->topLevelItem(index);
    if (!success) {
        if (item)
            item->setText(1, failure.isEmpty() ? _("Failed") : _("Failed") + u": "_s + failure);
        return;
    }
    TSyncOptions options;
    FManualSyncDestinations.GetSyncOptions(index, options);
    options.FLastTime = Delphi::Now();
    FManualSyncDestinations.SetSyncOptions(index, options);
    FManualSyncDestinations.SetChanges(index, true);
    if (item)
        item->setText(1, _("Success"));
}

// Returns whether the run succeeded; errors may also leave as exceptions, which the callers catch.
// The prompt flag governs the password question only, so the comparer can still ask about
// conflicts when a rule is set to Ask. A password typed here goes back to the caller through
// options.
bool TfrmSynchronization::DoSynchronize(
    bool manualRun, const TOXConnectionInfo& connection, bool prompt, TSyncOptions& options)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, including the early return and exceptions. Being
    // declared first, it is destroyed after the comparer and the destination connection.
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    TDB_Interface destination(connection);
    if (prompt && destination.CanConnect(true) && destination.UsePasswordedLogin()) {
        std::unique_ptr<TOXUserInfo> root;
        if (destination.UsersGetById(RootGuoid, root) && root) {
            // The stored password is tried first, so a correct one brings up no box. After that
            // the question repeats until a password fits; cancelling or leaving it empty ends the
            // run as failed.
            while (!destination.UsersVerifyPassword(*root, options.FAdminPassword)) {
                QInputDialog box(this);
                box.setWindowTitle(u"Ordanix"_s);
                box.setLabelText(_("Destination database Administrator password:"));
                box.setTextEchoMode(QLineEdit::Password); // never shown in clear
                box.setTextValue(QString());
                if (ExecDialog(box) != QDialog::Accepted || box.textValue().isEmpty())
                    return false;
                options.FAdminPassword = box.textValue();
            }
        }
    }
    TfrmSyncComparer comparer(this);
    comparer.SetOverwriteSemioSheetInfo(options.FOverwriteSemioSheetInfo);
    comparer.SetOverwriteLayoutTemplateInfo(options.FOverwriteLayoutTemplateInfo);
    comparer.SetOverwriteCustomSemioInfo(options.FOverwriteCustomSemioInfo);
    return manualRun ? FDB.ManualSynchronizeTo(destination, &comparer, this, options)
                     : FDB.SynchronizeTo(destination, &comparer, this, options);
}

void TfrmSynchronization::Finish()
{
    const int index = SelectedTarget();
    if (index < 0)
        return;
    TOXConnectionInfo info;
    TSyncOptions options;
    FManualSyncDestinations.GetOXConnectionInfo(index, info);
    FManualSyncDestinations.GetSyncOptions(index, options);
    bool success = false;
    try {
        success = DoSynchronize(ManualMode(), info, true, options);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    if (success) {
        // Must come before MarkResult, which reads the options back from the list and adds the new
        // time. In the reverse order this older copy would overwrite that time.
        FManualSyncDestinations.SetSyncOptions(index, options); // with a password typed
        MarkResult(index, true);
        SaveList();
        ShowMessageDlg(_("Synchronisation succeeded!"), mtInformation, { mbOK }, 0);
        accept();
    } else {
        // The dialog stays open after a failure, so the user can go back, change the settings and
        // try again. An exception has already been shown above, and this message follows it.
        MarkResult(index, false);
        ShowMessageDlg(_("Synchronisation failed!"), mtError, { mbOK }, 0);
    }
}

// Returns a connection owned by the caller, or null when the database cannot be reached.
std::unique_ptr<TDB_Interface> TfrmSynchronization::OpenSilently(const TOXConnectionInfo& info)
{
    auto db = std::make_unique<TDB_Interface>(info);
    if (!db->CanConnect(true))
        return nullptr;
    return db;
}

void TfrmSynchronization::AddTarget()
{
    try {
        TOXConnectionInfo info;
        info.Clear();
        TSyncOptions options;
        InitSyncOptions(options);
        const auto& dialog = DatabaseStartupUI().ShowConnectionDialog;
        if (!dialog || !dialog(info, true, true))
            return;
        // A target is known by the identity of the database it leads to.
        TDB_Interface destination(info);
        // The result is not tested, because reading the database ID next decides whether the
        // target is usable.
        destination.CanConnect(false);
        QString name;
        if (!destination.VersionGetDatabaseID(info.ID, name) || info.ID == EmptyGuoid)
            throw EDBInterface(_("Unable to retrieve database ID of destination"));
        // The name stored in the destination replaces whatever the connection dialog returned.
        info.ConnectionName = name;
        destination.FreeDatabase();
        // Checked before Add, so a database that is already listed leaves the list unchanged.
        if (FManualSyncDestinations.IndexOf(info) >= 0)
            throw EDBInterface(Delphi::Format(_("Database %s is already in this list!"), { name }));
        FManualSyncDestinations.Add(info, options);
        if (!ManualMode()) {
            SaveList();
            RegisterAtDestination(info);
            if (AskYesNo(_("It is recommended to synchronize all information first. It will "
                           "duplicate all information in the selected databases. Do you want to "
                           "start this now?"))) {
                const int index = FManualSyncDestinations.IndexOf(info);
                // The new entry has no row in the tree yet. FillList below creates it and shows
                // the last time that a successful run has just stored.
                MarkResult(index, DoSynchronize(true, info, true, options));
            }
        }
        FillList(info.ConnectionName);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Enters this database among the destination's own targets, so that each side knows the other. An
// entry that exists already gets the current name only; its connection data and options are
// written back as they were read.
void TfrmSynchronization::RegisterAtDestination(const TOXConnectionInfo& info)
{
    TGuoidString myID;
    QString myName;
    if (!FDB.VersionGetDatabaseID(myID, myName))
        return;
    try {
        std::unique_ptr<TDB_Interface> destination = OpenSilently(info);
        if (!destination)
            return;
        TOXConnectionInfo stored;
        QString storedOptions;
        if (destination->RepSynctargetsConnectionInfoGetByID(myID, stored, storedOptions)) {
            stored.ConnectionName = myName;
            destination->RepSynctargetsConnectionInfoSetByID(myID, false, stored, storedOptions);
        } else {
            destination->RepSynctargetsAdd(myID, myName, false);
        }
    } catch (const std::exception&) {
        // Not registered when the destination cannot be written; the local entry stays.
    }
}

// Undoes RegisterAtDestination by deleting the entry under this database's ID. When the own ID
// cannot be read there is no key to delete by, so nothing happens.
void TfrmSynchronization::UnregisterAtDestination(const TOXConnectionInfo& info)
{
    TGuoidString myID;
    QString myName;
    if (!FDB.VersionGetDatabaseID(myID, myName))
        return;
    try {
        if (std::unique_ptr<TDB_Interface> destination = OpenSilently(info))
            destination->RepSynctargetsDelete(myID);
    } catch (const std::exception&) {
        // An unreachable destination: only the local entry goes.
    }
}

void TfrmSynchronization::EditTarget()
{
    const int index = SelectedTarget();
    if (index < 0)
        return;
    TOXConnectionInfo info;
    FManualSyncDestinations.GetOXConnectionInfo(index, info);
    const auto& dialog = DatabaseStartupUI().ShowConnectionDialog;
    if (!dialog || !dialog(info, true, true))
        return;
    FManualSyncDestinations.SetOXConnectionInfo(index, info);
    FManualSyncDestinations.SetChanges(index, true);
    FillList(info.ConnectionName);
}

// Automatic mode asks first, because the entry at the destination is removed too. In manual mode
// only the local entry goes, without a question.
void TfrmSynchronization::RemoveTarget()
{
    const int index = SelectedTarget();
    if (index < 0)
        return;
    TOXConnectionInfo info;
    // The connection data is fetched before Delete, while the index still refers to this entry.
    FManualSyncDestinations.GetOXConnectionInfo(index, info);
    if (!ManualMode()) {
        if (!AskYesNo(_("Are you sure you want to remove this synchronization connection?")))
            return;
        UnregisterAtDestination(info);
    }
    FManualSyncDestinations.Delete(index);
    FillList(QString());
}

void TfrmSynchronization::ManualSynchronizeSelected()
{
    const int index = SelectedTarget();
    if (index < 0 || !AskYesNo(_("Are you sure you want to synchronize those two databases now?")))
        return;
    TOXConnectionInfo info;
    TSyncOptions stored;
    FManualSyncDestinations.GetOXConnectionInfo(index, info);
    FManualSyncDestinations.GetSyncOptions(index, stored);
    // The run uses default options plus the stored password, not the target's own rules and
    // directions. These stay untouched, since MarkResult takes its options from the list and
    // changes only the last time.
    TSyncOptions options;
    InitSyncOptions(options);
    options.FAdminPassword = stored.FAdminPassword;
    try {
        MarkResult(index, DoSynchronize(true, info, false, options));
    } catch (const std::exception& e) {
        MarkResult(index, false);
        ShowError(e);
    }
}

// Runs through the targets one after the other with their stored options and without asking for
// passwords. Each has its own try block, so a failure is noted in its row and the loop goes on
// with the next.
void TfrmSynchronization::SynchronizeAll()
{
    for (int index = 0; index < FManualSyncDestinations.Count(); ++index) {
        SelectTarget(index);
        TOXConnectionInfo info;
        TSyncOptions options;
        FManualSyncDestinations.GetOXConnectionInfo(index, info);
        FManualSyncDestinations.GetSyncOptions(index, options);
        try {
            MarkResult(index, DoSynchronize(false, info, false, options));
        } catch (const std::exception& e) {
            // The program's own exceptions carry their text in Message; for others what() is read
            // as UTF-8.
            const auto* known = dynamic_cast<const Exception*>(&e);
            MarkResult(index, false, known ? known->Message() : QString::fromUtf8(e.what()));
        }
    }
}

// The dialog lives on the stack for the length of the call, and db has to stay valid until it
// returns. Whether the user finished or closed the wizard is not reported.
void ShowSynchronizationWizard(TDB_Synchronize& db, QWidget* owner)
{
    TfrmSynchronization dialog(db, owner);
    ExecDialog(dialog);
}
