#pragma once

// The share dialog: what the sharing service shows of a sheet (title, description, privacy,
// language, creator, e-mail, tags and preview) before it is shared, and whether a sheet of QR
// codes is made. Choosing another language fetches that language's tags from the service.

#include "source/online/sharing/UOXWTypes.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TOrdanixComOnline;

class TfrmOXWUpload : public QDialog
{
public:
    explicit TfrmOXWUpload(QWidget* parent = nullptr);

    [[nodiscard]] QString Title() const;
    void SetTitle(const QString& value);
    [[nodiscard]] QString Description() const;
    void SetDescription(const QString& value);
    [[nodiscard]] TOXWSemiosheetPrivacy Privacy() const;
    void SetPrivacy(TOXWSemiosheetPrivacy value);
    // The two-letter code of the chosen language; setting an unknown code chooses "en".
    [[nodiscard]] QString LanguageCode() const;
    void SetLanguageCode(const QString& code);
    [[nodiscard]] QString Creator() const;
    void SetCreator(const QString& value);
    [[nodiscard]] QString Email() const;
    void SetEmail(const QString& value);
    [[nodiscard]] QString TagsAsCommaText() const { return FTags.join(u','); }
    void SetTagsAsCommaText(const QString& value);
    // Base64 PNG; text that does not decode clears it and the picture.
    [[nodiscard]] const QString& PreviewImage() const { return FPreview; }
    void SetPreviewImage(const QString& base64);
    [[nodiscard]] bool CreateSemiosheetQRCodes() const;
    void SetCreateSemiosheetQRCodes(bool value);
    [[nodiscard]] const QStringList& ExistingTags() const { return FExisting; }
    void SetExistingTags(const QStringList& tags) { FExisting = tags; }
    // Not owned; the language change asks it for the tags.
    void SetOrdanixComOnline(TOrdanixComOnline* client) { FClient = client; }

    // Opens the tag chooser through this hook (tests replace it); default: the chooser.
    std::function<bool(const QStringList& available, QStringList& selected)> ChooseTags;

    [[nodiscard]] QComboBox* LanguageBox() const { return cbLanguage; }
    [[nodiscard]] QLabel* TagsLabel() const { return lblTags; }
    [[nodiscard]] QLabel* PreviewLabel() const { return lblPreview; }
    [[nodiscard]] QPushButton* SelectTagsButton() const { return btnSelectTags; }

private:
    void LanguageChanged();
    void SelectTags();
    void ShowTags();

    QStringList FTags;
    QStringList FExisting;
    QStringList FLanguageCodes;
    QString FPreview;
    TOrdanixComOnline* FClient = nullptr;
    QLineEdit* edtTitle;
    QPlainTextEdit* mmoDescription;
    QComboBox* cbPrivacy;
    QComboBox* cbLanguage;
    QLineEdit* edtCreator;
    QLineEdit* edtEmail;
    QLabel* lblTags;
    QLabel* lblPreview;
    QCheckBox* chkQRCodes;
    QPushButton* btnSelectTags;
};
