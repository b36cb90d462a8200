/*
 * Lets the user pick a layout template from a list of links and shows how an example sheet prints
 * with it. A click on an entry goes through AnchorClicked, which stores the id and calls Refresh;
 * that updates the label and has CreatePreview print the example sheet. The setters for the id and
 * the title position store their value without redrawing, so showEvent draws the first preview.
 * ExecuteLayoutTemplateSelect sets both before running the dialog and hands them back only when it
 * is accepted.
 */
#include "source/editforms/templates/ui/UfrmLayoutTemplateSelect.h"

#include "source/editforms/templates/ULayoutTemplateImport.h"
#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/editforms/templates/ui/UTemplatePreview.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/ui/PrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

void OpenInBrowser(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

// One opener is shared by every chooser. It is returned by reference so that SetUrlOpener can
// replace it in place.
std::function<void(const QUrl&)>& UrlOpener()
{
    static std::function<void(const QUrl&)> opener = &OpenInBrowser;
    return opener;
}

void AppendSections(QString& html, const TLayoutTemplates& list)
{
    for (const TLayoutTemplates::TSection& s : list.TemplateSections()) {
        // The "id:" and "more:" prefixes are what AnchorClicked tells the two kinds of link apart
        // by, so both places must change together. Names are escaped so that a "<" or "&" in them
        // shows as text.
        html += QStringLiteral("<p><a href=\"id:%1\">%2</a>")
                    .arg(s.Guid, s.DisplayName.toHtmlEscaped());
        if (!s.MoreInfo.isEmpty())
            html += QStringLiteral(" <a class=\"more\" href=\"more:%1\">%2</a>")
                        .arg(s.Guid, _("More information").toHtmlEscaped());
        html += QStringLiteral("</p>");
    }
}

} // namespace

void TfrmLayoutTemplateSelect::SetUrlOpener(std::function<void(const QUrl&)> opener)
{
    // An empty function is swapped for the default here, because AnchorClicked calls the opener
    // without testing it, and calling an empty std::function throws.
    UrlOpener() = opener ? std::move(opener) : std::function<void(const QUrl&)>(&OpenInBrowser);
}

TfrmLayoutTemplateSelect::TfrmLayoutTemplateSelect(QWidget* parent)
    : QDialog(parent)
    , FExampleSemioSheet(CreateExampleSemioSheet())
{
    setObjectName(QStringLiteral("frmLayoutTemplateSelect"));
    setWindowTitle(_("Select Layout Template"));
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);
    FList = new QTextBrowser(this);
    FList->setObjectName(QStringLiteral("htList"));
    // Without this the browser would try to load the clicked link as a document and replace the
    // list. The anchorClicked signal still arrives.
    FList->setOpenLinks(false);
    FList->setOpenExternalLinks(false);
    FList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FList->setHtml(ListHtml());
    left->addWidget(FList, 1);
    FSelected = new QLabel(this);
    FSelected->setObjectName(QStringLiteral("lblSelected"));
    left->addWidget(FSelected);
    FSemioNames = new QComboBox(this);
    FSemioNames->setObjectName(QStringLiteral("cbSemioNames"));
    // The order must match the values of TPrintSemioNames, since the index is cast to that type
    // and back.
    FSemioNames->addItems({ _("Do not print semio titles"), _("Below"), _("Above"),
        _("In symbol top"), _("In symbol bottom"), _("In border top"), _("In border bottom") });
    left->addWidget(FSemioNames);
    auto* buttons = new QHBoxLayout;
    FSelect = new QPushButton(_("Select"), this);
    FSelect->setObjectName(QStringLiteral("btnSelect"));
    FSelect->setDefault(true);
    auto* cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(FSelect);
    buttons->addWidget(cancel);
    left->addLayout(buttons);
    auto* previewPanel = new QWidget(this);
    previewPanel->setLayout(new QVBoxLayout);
    previewPanel->layout()->setContentsMargins(0, 0, 0, 0);
    main->addWidget(previewPanel, 1);
    FPrintPreview = CreateTemplatePreview(previewPanel);

    connect(FList, &QTextBrowser::anchorClicked, this, &TfrmLayoutTemplateSelect::AnchorClicked);
    connect(FSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex calls in
    // SetPrintSemioNames and showEvent do not trigger a preview.
    connect(FSemioNames, &QComboBox::activated, this, [this](int index) {
        FPrintSemioNames = TPrintSemioNames(index);
        CreatePreview();
    });
    FSelect->setEnabled(false);
    resize(860, 560);
}

TfrmLayoutTemplateSelect::~TfrmLayoutTemplateSelect() = default;

QString TfrmLayoutTemplateSelect::ListHtml() const
{
    QString html = QStringLiteral("<html><body>");
    // The page templates come first, then a rule, then the fixed templates.
    AppendSections(html, GetDynamicLayoutTemplates());
    html += QStringLiteral("<hr/>");
    AppendSections(html, GetLayoutTemplates());
    html += QStringLiteral("</body></html>");
    return html;
}

void TfrmLayoutTemplateSelect::SetLayoutTemplateID(const QString& id)
{
    FLayoutTemplateID = id;
    // Only an empty id blocks Select. The id is not looked up here; CreatePreview shows an empty
    // page for one that is not found.
    FSelect->setEnabled(!FLayoutTemplateID.isEmpty());
}

void TfrmLayoutTemplateSelect::SetPrintSemioNames(TPrintSemioNames value)
{
    FPrintSemioNames = value;
    FSemioNames->setCurrentIndex(int(value));
}

void TfrmLayoutTemplateSelect::AnchorClicked(const QUrl& link)
{
    const QString target = link.toString();
    if (target.startsWith(QStringLiteral("more:"))) {
        // Skips the five characters of "more:". An id that is not found gives an empty address,
        // which goes through the same check as the others.
        const TLayoutTemplate* t = FindLayoutTemplate(target.mid(5));
        const QString address = t ? t->MoreInfo().trimmed() : QString();
        if (!IsOpenableMoreInfoLink(address)) {
            ShowMessageDlg(Delphi::Format(_("The address \"%s\" is no web address and is not "
                                            "opened."),
                               { address }),
                mtWarning, { mbOK }, 0);
            return;
        }
        if (AskYesNo(Delphi::Format(_("Open this address in your web browser?\n%s"), { address })))
            UrlOpener()(QUrl(address));
        return;
    }
    // Links with neither prefix are ignored.
    if (target.startsWith(QStringLiteral("id:"))) {
        SetLayoutTemplateID(target.mid(3));
        Refresh();
    }
}

void TfrmLayoutTemplateSelect::Refresh()
{
    FSelected->setText(_("Selected:") + u' ' + LayoutTemplateDisplayName(FLayoutTemplateID));
    CreatePreview();
}

void TfrmLayoutTemplateSelect::CreatePreview()
{
    TLayoutTemplate* t
        = FLayoutTemplateID.isEmpty() ? nullptr : FindLayoutTemplate(FLayoutTemplateID);
    if (!t) {
        // Reached for no selection as well as for an id without a template, so the page of an
        // earlier choice does not stay visible.
        ShowEmptyPreviewPage(*FPrintPreview, pA4);
        return;
    }
    // The example sheet is reused between previews, so its symbol count, title and title position
    // are set again before each print.
    SetExampleSemioCount(*FExampleSemioSheet, t->GetSymbolCount());
    FExampleSemioSheet->SetPrintTitle(true);
    FExampleSemioSheet->SetPrintSemioNames(FPrintSemioNames);
    try {
        PrintIntoPreview(*FPrintPreview, *FExampleSemioSheet, pA4, t->Orientation(), t);
    } catch (const std::exception&) {
        // A template that fails to print leaves an empty page and the dialog stays usable.
        ShowEmptyPreviewPage(*FPrintPreview, pA4);
    }
}

void TfrmLayoutTemplateSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FSemioNames->setCurrentIndex(int(FPrintSemioNames));
    Refresh();
}

bool ExecuteLayoutTemplateSelect(
    QString& layoutTemplateId, TPrintSemioNames& printSemioNames, QWidget* parent)
{
    TfrmLayoutTemplateSelect form(parent ? parent : QApplication::activeWindow());
    form.SetLayoutTemplateID(layoutTemplateId);
    form.SetPrintSemioNames(printSemioNames);
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    // The caller's variables are written only here, so Cancel leaves them as they were.
    layoutTemplateId = form.LayoutTemplateID();
    printSemioNames = form.PrintSemioNames();
    return true;
}
