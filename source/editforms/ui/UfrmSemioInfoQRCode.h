#pragma once

// "QR-Code Semio": the dialog of QR-code items. The title, the content (usually a web
// address), the code's colour and a live preview; a web address can be shortened with the URL
// shortener (when it is switched on) and opened in the browser after the user has seen it.

#include <QDialog>
#include <QRegularExpression>

#include <functional>

class QLineEdit;
class QUrl;
class QPushButton;
class TFrameSemioQRCode;

class TfrmSemioInfoQRCode : public QDialog
{
public:
    explicit TfrmSemioInfoQRCode(QWidget* parent = nullptr);

    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    void GetSemioTexts(QString& extraInfo, QString& extraInfoEx);
    [[nodiscard]] QString SemioTitle() const;
    void SetSemioTitle(const QString& title);

    // Whether the content holds something the shortener can take: a scheme or "www." host
    // written between two slashes.
    [[nodiscard]] bool CanShorten(const QString& content) const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ContentChanged();
    void Shorten();
    void Open();

    QRegularExpression FUrlPattern;

    QLineEdit* edtTitle;
    QLineEdit* edtContents;
    QPushButton* btnShorten;
    QPushButton* btnOpen;
    QPushButton* btnActions;
    TFrameSemioQRCode* frmQRCode;
};

// Edits a QR-code item as the sheet editor does: loads both texts and the title, shows the
// dialog, and on OK gives the edited texts and title back; true on OK.
bool ExecuteQRCodeItemDialog(
    QWidget* owner, QString& extraInfo, QString& extraInfoEx, QString& title);

// Hands a web page to the browser (default: the desktop's). Tests catch the addresses instead;
// gives the previous opener back.
using TWebPageOpener = std::function<bool(const QUrl& url)>;
TWebPageOpener SetWebPageOpener(TWebPageOpener opener);
// Hands a page the user has seen and agreed to to the opener.
bool OpenWebPage(const QUrl& url);
