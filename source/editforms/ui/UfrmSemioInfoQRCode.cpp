#include "source/editforms/ui/UfrmSemioInfoQRCode.h"

#include "source/editforms/ui/UFrameSemioQRCode.h"
#include "source/editforms/ui/UItemDialogControls.h"
#include "source/editforms/ui/URichTextToolbar.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/USemioSheetItem.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// A web address written with a scheme or a "www." host, between the slash before the host and
// the one after it.
const char* const UrlPattern
    = R"(/((([A-Za-z]{3,9}:(?:\/\/)?)(?:[-;:&=\+\$,\w]+@)?[A-Za-z0-9.-]+|(?:www.|[-;:&=\+\$,\w]+@)[A-Za-z0-9.-]+)((?:\/[\+~%\/.\w\-_]*)?\??(?:[-\+=&;%@.\w_]*)#?(?:[\w]*))?)/)";

// Only web pages are opened: an address that names a file or a program is never handed on.
bool IsWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https")
        && !url.host().isEmpty();
}

TWebPageOpener& Opener()
{
    static TWebPageOpener opener;
    return opener;
}

} // namespace

TWebPageOpener SetWebPageOpener(TWebPageOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

bool OpenWebPage(const QUrl& url)
{
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}

TfrmSemioInfoQRCode::TfrmSemioInfoQRCode(QWidget* parent)
    : QDialog(parent)
    , FUrlPattern(QString::fromLatin1(UrlPattern))
{
    setObjectName(QStringLiteral("frmSemioInfoQRCode"));
    setWindowTitle(_("QR-Code Semio"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* form = new QFormLayout;
    left->addLayout(form);
    edtTitle = AddTitleRow(*this, *form);
    auto* contentRow = new QHBoxLayout;
    edtContents = new QLineEdit(this);
    edtContents->setObjectName(QStringLiteral("edtContents"));
    edtContents->setMinimumWidth(240);
    contentRow->addWidget(edtContents, 1);
    btnShorten = new QPushButton(this);
    btnShorten->setObjectName(QStringLiteral("btnShorten"));
    btnShorten->setToolTip(_("Create short version of the URL"));
    btnShorten->setIcon(ToolbarGlyph("OXPNG_YOURLS_LOGO"));
    contentRow->addWidget(btnShorten);
    btnOpen = new QPushButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setToolTip(_("Open file or webpage"));
    btnOpen->setIcon(ToolbarGlyph("OXPNG_ICON_SEARCH_IN_FILE"));
    contentRow->addWidget(btnOpen);
    form->addRow(_("Contents"), contentRow);
    frmQRCode = new TFrameSemioQRCode(this);
    left->addWidget(frmQRCode);
    left->addStretch(1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    buttons->addStretch(1);
    btnActions = new QPushButton(_("Actions"), this);
    btnActions->setObjectName(QStringLiteral("btnActions"));
    btnActions->hide();
    buttons->addWidget(btnActions);
    AddOkCancelButtons(*this, *buttons);
    ConnectActionsButton(
        *btnActions, *this,
        [this](QString& extraInfo, QString& extraInfoEx) { GetSemioTexts(extraInfo, extraInfoEx); },
        [this](const QString& extraInfo, const QString& extraInfoEx) {
            SetSemioTexts(extraInfo, extraInfoEx);
        });

    frmQRCode->OnCreateSemioTexts = [this](TFrameSemioQRCode&, QString& extraInfo, QString&) {
        TColor32 color = clBlack32;
        (void)TSemioSheetItem::SemioTextGetQRCodeSemioInfo(extraInfo, color);
        TSemioSheetItem::SemioTextSetQRCodeSemioInfo(extraInfo, edtContents->text(), color);
    };
    connect(edtContents, &QLineEdit::textChanged, this, [this] { ContentChanged(); });
    connect(btnShorten, &QPushButton::clicked, this, [this] { Shorten(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
}

void TfrmSemioInfoQRCode::SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx)
{
    TColor32 color = clBlack32;
    const QSignalBlocker blocker(edtContents);
    edtContents->setText(TSemioSheetItem::SemioTextGetQRCodeSemioInfo(extraInfo, color));
    frmQRCode->SetSemioTexts(extraInfo, extraInfoEx);
    btnShorten->setEnabled(CanShorten(edtContents->text()));
}

void TfrmSemioInfoQRCode::GetSemioTexts(QString& extraInfo, QString& extraInfoEx)
{
    frmQRCode->GetSemioTexts(extraInfo, extraInfoEx);
}

QString TfrmSemioInfoQRCode::SemioTitle() const
{
    return edtTitle->text();
}

void TfrmSemioInfoQRCode::SetSemioTitle(const QString& title)
{
    edtTitle->setText(title);
}

bool TfrmSemioInfoQRCode::CanShorten(const QString& content) const
{
    return InternetServices().ShortenerEnabled && FUrlPattern.match(content).hasMatch();
}

void TfrmSemioInfoQRCode::ContentChanged()
{
    frmQRCode->ContentChanged();
    btnShorten->setEnabled(CanShorten(edtContents->text()));
}

void TfrmSemioInfoQRCode::Shorten()
{
    if (!CanShorten(edtContents->text()))
        return;
    try {
        edtContents->setText(ShortenURL(edtContents->text()));
    } catch (const Exception& e) {
        ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
    }
}

void TfrmSemioInfoQRCode::Open()
{
    const QString content = edtContents->text().trimmed();
    const QUrl url(content, QUrl::StrictMode);
    if (!IsWebAddress(url)) {
        ShowMessageDlg(_("Only web addresses beginning with http:// or https:// can be opened."),
            mtWarning, { mbOK }, 0);
        return;
    }
    const QString shown = url.toDisplayString();
    if (!AskYesNo(Delphi::Format(_("Open %s in the web browser?"), { shown })))
        return;
    (void)OpenWebPage(url);
}

void TfrmSemioInfoQRCode::accept()
{
    // An item whose code cannot be drawn would print as an empty square.
    frmQRCode->ContentChanged();
    if (!frmQRCode->PreviewError().isEmpty()) {
        ShowMessageDlg(frmQRCode->PreviewError(), mtError, { mbOK }, 0);
        return;
    }
    QDialog::accept();
}

void TfrmSemioInfoQRCode::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    btnShorten->setEnabled(CanShorten(edtContents->text()));
}

bool ExecuteQRCodeItemDialog(
    QWidget* owner, QString& extraInfo, QString& extraInfoEx, QString& title)
{
    TfrmSemioInfoQRCode dialog(owner);
    dialog.SetSemioTexts(extraInfo, extraInfoEx);
    dialog.SetSemioTitle(title);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.GetSemioTexts(extraInfo, extraInfoEx);
    title = dialog.SemioTitle();
    return true;
}
