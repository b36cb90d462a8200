/*
 * Makes bingo cards from the semios of one sheet and lays them out with a page template, for print
 * or as saved pages. Selecting a sheet and a layout stores their ids and enables the buttons; Run
 * then calls Generate, which looks both up again, draws the cards as item numbers and passes them
 * to PrintCards or SaveCards. Both use ForEachCard, which fills one reused sheet per card and lets
 * the user cancel. TBingoEnvironment supplies the sheets and can replace the selection, the
 * preview and the progress clock.
 */
#include "source/board/ui/UfrmBingoCardsGenerator.h"

#include "platform/i18n/Gettext.h"
#include "platform/print/PageDocument.h"
#include "source/board/UBingoCardsGenerator.h"
#include "source/board/UBoardPageServices.h"
#include "source/sheets/USheetList.h"
#include "platform/graphics/ResampleCache.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UTempActions.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/graphics/USymbolFileCache.h"
#include "source/foundation/ui/UUtilsFeedback.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/foundation/ui/print/UfrmPrintPreview.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetDBRecords.h"
#include "source/sheets/layout/ULayoutTemplateDynamic.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/ui/UfrmSemioSheetSelect.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Gives null both for an unknown id and for a template that is not a page template, so callers
// need a single check. The pointer refers to an object held by the template list and is looked up
// afresh for each use.
TLayoutTemplatePage* FindPageTemplate(const TGuoidString& id)
{
    TLayoutTemplates& templates = GetDynamicLayoutTemplates();
    const int index = templates.IndexOf(id);
    return index < 0 ? nullptr : dynamic_cast<TLayoutTemplatePage*>(&templates.GetTemplate(index));
}

// Cards are printed straight through the template, and saved as the pages it makes.
bool CanPrintCards()
{
    return bool(SemioSheetOutputServices().PrintPageTemplate);
}

// Printing and saving depend on separate services, so one may be possible without the other; the
// buttons are enabled separately for that reason.
bool CanSaveCards()
{
    return bool(BoardPageServices().SheetToPages);
}

bool PagesAvailable()
{
    return CanPrintCards() || CanSaveCards();
}

} // namespace

TfrmBingoCardsGenerator::TfrmBingoCardsGenerator(TBingoEnvironment environment, QWidget* parent)
    : QDialog(parent)
    , FEnvironment(std::move(environment))
{
    setObjectName(u"frmBingoCardsGenerator"_s);
    setWindowTitle(_("Bingo Cards Generator"));
    ApplyBiDiMode(*this);
    auto* grid = new QGridLayout(this);
    int row = 0;

    lblExplanation = new QLabel(_("Select a semiosheet with the semios you want to use in your "
                                  "bingo game.")
            + u' ' + _("And select a layout to use for your bingo cards.") + u' '
            + _("If you want to use re-use semios in the next bingo card, make sure you set "
                "the corresponding option below."),
        this);
    lblExplanation->setObjectName(u"lblExplanation"_s);
    lblExplanation->setWordWrap(true);
    grid->addWidget(lblExplanation, row++, 0, 1, 2);

    // Builds one group with a label and a button. The label and button parameters are references
    // to the member pointers, which are set here, and row is captured by reference so that each
    // group moves the rows below it down.
    const auto chooser
        = [this, grid, &row](const QString& caption, const QString& empty, const QString& labelName,
              const QString& buttonName, QLabel*& label, QPushButton*& button) {
              auto* box = new QGroupBox(caption, this);
              auto* layout = new QHBoxLayout(box);
              label = new QLabel(empty, box);
              label->setObjectName(labelName);
              // Sheet titles and the placeholders in angle brackets appear literally instead of
              // being tried as markup.
              label->setTextFormat(Qt::PlainText);
              layout->addWidget(label, 1);
              button = new QPushButton(_("Select..."), box);
              button->setObjectName(buttonName);
              layout->addWidget(button);
              grid->addWidget(box, row++, 0, 1, 2);
          };
    chooser(_("Semiosheet with possible semios"), _("<Select a semiosheet>"),
        u"lblSelectedSemiosheet"_s, u"btnSelectSemiosheet"_s, lblSelectedSemiosheet,
        btnSelectSemiosheet);
    chooser(_("Bingo Layout"), _("<Select a layout>"), u"lblLayout"_s, u"btnSelectLayout"_s,
        lblLayout, btnSelectLayout);

    grid->addWidget(new QLabel(_("Number of cards to generate"), this), row, 0);
    edtCardsWanted = new QSpinBox(this);
    edtCardsWanted->setObjectName(u"edtCardsWanted"_s);
    edtCardsWanted->setRange(1, BingoMaxCards);
    edtCardsWanted->setValue(5);
    grid->addWidget(edtCardsWanted, row++, 1);
    grid->addWidget(new QLabel(_("Re-use semios of previous card"), this), row, 0);
    edtRepeatPrevious = new QSpinBox(this);
    edtRepeatPrevious->setObjectName(u"edtRepeatPrevious"_s);
    // A provisional upper limit: SetLayout replaces it by the number of cells once a layout is
    // chosen.
    edtRepeatPrevious->setRange(0, 100);
    edtRepeatPrevious->setValue(0);
    grid->addWidget(edtRepeatPrevious, row++, 1);
    grid->addWidget(new QLabel(_("Use this tag when saving as pages"), this), row, 0);
    edtPageTags = new QLineEdit(this);
    edtPageTags->setObjectName(u"edtPageTags"_s);
    grid->addWidget(edtPageTags, row++, 1);

    lblPagesMissing = new QLabel(
        _("Bingo cards are laid out by page templates, which this version cannot make yet."), this);
    lblPagesMissing->setObjectName(u"lblPagesMissing"_s);
    lblPagesMissing->setWordWrap(true);
    // Decided once, when the dialog is made; UpdateButtons asks for the services again each time.
    lblPagesMissing->setVisible(!PagesAvailable());
    grid->addWidget(lblPagesMissing, row++, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    btnPrint = button(_("Print"), u"btnPrint"_s);
    btnSavePages = button(_("Save Pages"), u"btnSavePages"_s);
    btnClose = button(_("Close"), u"btnClose"_s);
    grid->addLayout(buttons, row++, 0, 1, 2);

    // Works on copies, so cancelling the selection keeps the previous sheet. The layout button
    // below does the same.
    connect(btnSelectSemiosheet, &QPushButton::clicked, this, [this] {
        TGuoidString id = FSelectedsheetGUID;
        QString title = FSelectedsheetTitle;
        if (SelectSemioSheet(id, title))
            SetSemioSheet(id, title);
    });
    connect(btnSelectLayout, &QPushButton::clicked, this, [this] {
        TGuoidString id = FSelectedLayoutGUID;
        QString title = FSelectedLayoutTitle;
        if (Select(id, title, { luPageTemplates }))
            SetLayout(id, title);
    });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Run(true); });
    connect(btnSavePages, &QPushButton::clicked, this, [this] { Run(false); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    // One seed for the dialog's life: printing and saving give the same cards.
    FRandomSeed = int(QRandomGenerator::global()->bounded(0x7FFFFFFF));
    // Comes after the buttons have been made, as it works on the whole dialog.
    FitButtonFonts(*this);
    UpdateButtons();
}

TfrmBingoCardsGenerator::~TfrmBingoCardsGenerator() = default;

// The dialog lives on the stack and runs modally, so what the environment's functions refer to
// must last until this call returns. Without an owner the active window becomes the parent.
void TfrmBingoCardsGenerator::ShowBingoGenerator(TBingoEnvironment environment, QWidget* owner)
{
    TfrmBingoCardsGenerator dialog(
        std::move(environment), owner ? owner : QApplication::activeWindow());
    (void)ExecDialog(dialog);
}

// The environment's own selection goes first, which lets a caller answer without showing the
// standard dialog.
bool TfrmBingoCardsGenerator::Select(
    TGuoidString& id, QString& title, TLookupSemioContents contents)
{
    if (FEnvironment.Select)
        return FEnvironment.Select(id, title, contents);
    return ShowSheetSelectDialog(id, title, contents);
}

// Where sheets may be stored in the database, or no list of open sheets is supplied, the usual
// selection is used. Otherwise the choice is limited to the sheets now open. A missing
// AllowDatabaseSave counts as permission, as it does in SaveCards.
bool TfrmBingoCardsGenerator::SelectSemioSheet(TGuoidString& id, QString& title)
{
    const auto& databaseSave = SheetServices().AllowDatabaseSave;
    if (!FEnvironment.OpenSheets || !databaseSave || databaseSave())
        return Select(id, title, { luSemioSheet });
    QList<TSheetBase*> open;
    // Open pages and other kinds are left out, because Generate can draw semios from a TSemioSheet
    // alone.
    for (TSheetBase* sheet : FEnvironment.OpenSheets())
        if (dynamic_cast<TSemioSheet*>(sheet))
            open.append(sheet);
    if (open.isEmpty()) {
        (void)ShowMessageDlg(_("No semiosheet is open. Your semiosheets are kept in files: open "
                               "the semiosheet with the semios for the cards (File > Load), "
                               "then select it here."),
            mtInformation, { mbOK }, 0);
        return false;
    }
    return ShowOpenSheetSelectDialog(id, title, open);
}

// The title becomes the page tag just while the tag field is empty, so typed text is kept.
// Choosing Animals and then Fruit therefore leaves the tag Animals unless the field is cleared in
// between.
void TfrmBingoCardsGenerator::SetSemioSheet(const TGuoidString& id, const QString& title)
{
    FSelectedsheetGUID = id;
    FSelectedsheetTitle = title;
    lblSelectedSemiosheet->setText(title);
    if (edtPageTags->text().isEmpty())
        edtPageTags->setText(title);
    UpdateButtons();
}

void TfrmBingoCardsGenerator::SetLayout(const TGuoidString& id, const QString& title)
{
    FSelectedLayoutGUID = id;
    FSelectedLayoutTitle = title;
    lblLayout->setText(title);
    if (const TLayoutTemplatePage* layout = FindPageTemplate(id)) {
        // The entries of the row info are the cells in each row. Rows of 3, 3 and 3 add up to 9,
        // so at most 9 semios can be repeated, and a value of 20 entered before drops to 9. If the
        // template is not found, the old limit stays.
        const std::vector<int>& rows = layout->RowInfo();
        const int cells = std::accumulate(rows.begin(), rows.end(), 0);
        edtRepeatPrevious->setMaximum(std::max(cells, 0));
    }
    UpdateButtons();
}

void TfrmBingoCardsGenerator::UpdateButtons()
{
    btnSelectLayout->setEnabled(PagesAvailable());
    // Both choices are needed, so the sheet and the layout may be selected in either order.
    const bool chosen = FSelectedsheetGUID != EmptyGuoid && FSelectedLayoutGUID != EmptyGuoid;
    btnPrint->setEnabled(CanPrintCards() && chosen);
    btnSavePages->setEnabled(CanSaveCards() && chosen);
}

// The buttons' way into Generate: errors become a message here instead of leaving the click
// handler. EAbort stands first and ends the run silently.
void TfrmBingoCardsGenerator::Run(bool print)
{
    try {
        Generate(print);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

// Checks in order and stops at the first failure. A sheet or layout that can no longer be found
// ends the run quietly, while a sheet without semios throws and is reported by Run.
void TfrmBingoCardsGenerator::Generate(bool print)
{
    const auto wait = CreateWaitCursor();
    auto* sheet = dynamic_cast<TSemioSheet*>(
        FEnvironment.FindSheet ? FEnvironment.FindSheet(FSelectedsheetGUID) : nullptr);
    if (!sheet)
        return;
    const int count = sheet->SemioSheetItemCount();
    if (count == 0)
        throw EBingoCards(_("Semiosheet does not contain semios"));
    TLayoutTemplatePage* layout = FindPageTemplate(FSelectedLayoutGUID);
    if (!layout || !(print ? CanPrintCards() : CanSaveCards()))
        return;
    // Checked before drawing, with the same count and row info that GenerateBingoCards receives.
    CheckSheetFillsACard(count, layout->RowInfo());
    // Starts empty on each run, and together with the unchanged FRandomSeed this gives each run
    // the same starting point. Keeping it between runs would make the saved cards differ from the
    // printed ones.
    std::vector<int> used;
    std::vector<TBingoCard> cards;
    TBingoOptions options;
    options.Sort = true;
    options.Repeat = edtRepeatPrevious->value();
    GenerateBingoCards(
        count, layout->RowInfo(), edtCardsWanted->value(), FRandomSeed, used, cards, options);
    if (print)
        PrintCards(*sheet, *layout, cards);
    else
        SaveCards(*sheet, *layout, cards);
}

// Calls make once per card, in order, and returns false if the user cancels. The sheet passed to
// make is refilled for the next card, so make must finish with it before returning and keep no
// reference to it.
bool TfrmBingoCardsGenerator::ForEachCard(TSemioSheet& source, const std::vector<TBingoCard>& cards,
    const std::function<void(TSemioSheet& card)>& make)
{
    // One sheet holds the card being made: only its items change from card to card.
    const std::unique_ptr<TSemioSheet> cardSheet = BuildBingoSheet(source, {});
    // The cards share their semios: each picture is decoded, and scaled to its place, once
    // for the whole run.
    const TUseSymbolFileCache decoded;
    // Both caches last as long as these objects, so they are declared ahead of the loop; inside it
    // they would start empty for each card.
    const TUseResampleCache scaled;
    const int total = int(cards.size());
    // A run that takes longer than a moment shows its progress and can be cancelled.
    TDelayedFeedback progress(
        this, _("Making bingo cards"), total, true, FEnvironment.ProgressClock);
    for (int i = 0; i < total; ++i) {
        // Asked before the card is made: cancelling at i = 3 means that cards 0 to 2 have been
        // passed to make and the fourth has not.
        if (!progress.Step(i))
            return false;
        // Replaces the items left by the card before; source supplies the semios that the card's
        // numbers refer to.
        SetBingoCardItems(*cardSheet, source, cards[std::size_t(i)]);
        make(*cardSheet);
    }
    return true;
}

void TfrmBingoCardsGenerator::PrintCards(
    TSemioSheet& source, TLayoutTemplatePage& layout, const std::vector<TBingoCard>& cards)
{
    // The preview exists before the cards because they are drawn into its document. If the run is
    // cancelled, it goes away unseen, together with the cards drawn so far.
    TfrmPrintPreview preview(this);
    preview.Clear();
    TPageDocument& document = preview.PrintPreview()->Document();
    // Paper and orientation come from the template's page and are set before any card is drawn. A
    // template without such a page leaves the document's own settings.
    if (const IStoredSemioPage* page = layout.SemioPage()) {
        document.SetPaperType(PaperTypeFromOrdinal(page->PaperType()));
        document.SetOrientation(page->StoredOrientation());
    }
    preview.SetTitle(source.Title());
    document.SetTitle(u"Ordanix - "_s + source.Title());
    const auto& print = SemioSheetOutputServices().PrintPageTemplate;
    // Each card is drawn straight into the document: nothing is stored or encoded on the way.
    if (!ForEachCard(
            source, cards, [&](TSemioSheet& card) { print(layout, document, card, false); }))
        return;
    // The cards went into the document directly: the preview learns of them here.
    preview.PrintPreview()->SetCurrentPage(1);
    // The document belongs to the local preview, so a supplied ShowPreview may use it during the
    // call but must not keep it.
    if (FEnvironment.ShowPreview)
        FEnvironment.ShowPreview(document);
    else
        (void)ExecDialog(preview);
}

// Turns each card into pages, stores them and hands them to the environment. Unlike a cancelled
// print, which shows nothing, saving takes effect page by page.
void TfrmBingoCardsGenerator::SaveCards(
    TSemioSheet& source, TLayoutTemplatePage& layout, const std::vector<TBingoCard>& cards)
{
    const TSheetServices& services = SheetServices();
    const bool database = !services.AllowDatabaseSave || services.AllowDatabaseSave();
    const QString login
        = services.SearchWindowsLoginUser ? services.SearchWindowsLoginUser() : QString();
    const TGuoidString owner = services.LoggedinUserID ? services.LoggedinUserID() : EmptyGuoid;
    const auto& toPages = BoardPageServices().SheetToPages;
    TGuoidString first = EmptyGuoid;
    // Counts pages across the cards, not within one: two cards of two pages each from the sheet
    // Animals are titled Animals, Animals (2), Animals (3) and Animals (4).
    int number = 0;
    // A cancelled run keeps the pages saved before.
    (void)ForEachCard(source, cards, [&](TSemioSheet& card) {
        for (std::unique_ptr<TSheetBase>& page : toPages(card, layout)) {
            ++number;
            page->SetTitle(number == 1 ? source.Title()
                                       : Delphi::Format(u"%s (%d)"_s, { source.Title(), number }));
            page->SetTags(edtPageTags->text());
            // Stored once title and tags are set, and before AddSheet takes the page over.
            StoreNewSheet(*page, owner, login, database);
            // The id has to be read here, as page is empty once it has been moved into AddSheet
            // below.
            if (first == EmptyGuoid)
                first = page->ID();
            // Ownership passes to the environment. Without AddSheet the page stays in the list
            // from toPages and is freed with it, after it has been stored.
            if (FEnvironment.AddSheet)
                FEnvironment.AddSheet(std::move(page));
        }
    });
    // Done after the loop, so the first new page is selected once the others have been added, also
    // after a cancelled run. If no page was made, the selection stays as it was.
    if (first != EmptyGuoid && FEnvironment.SelectSheet)
        FEnvironment.SelectSheet(first);
}
