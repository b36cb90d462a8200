/*
 * Edits the details under which a sheet is shared. Most values live in their widgets; the tags,
 * the preview text and the language codes are kept in fields beside them. A change of language
 * runs LanguageChanged, which refetches the existing tags through the client, and SelectTags
 * offers these to the ChooseTags hook. A caller that supplies existing tags itself should
 * therefore set the language first, since a change of language discards them.
 */
#include "source/online/sharing/ui/UfrmOXWUpload.h"

#include "platform/i18n/Gettext.h"
#include "platform/i18n/languagecodes.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/online/sharing/UOXWClasses.h"
#include "source/online/sharing/ui/UfrmOXWSelectTags.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives a null image for any failure: invalid Base64 yields no bytes at all instead of a partial
// result, and a picture needing more than 64 megabytes when decoded is refused.
QImage DecodePng(const QString& base64)
{
    QByteArray bytes
        = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The buffer reads the bytes in place, so they must outlive it and the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    reader.setAllocationLimit(64);
    return reader.read();
}

} // namespace

TfrmOXWUpload::TfrmOXWUpload(QWidget* parent)
    : QDialog(parent)
    , edtTitle(new QLineEdit(this))
    , mmoDescription(new QPlainTextEdit(this))
    , cbPrivacy(new QComboBox(this))
    , cbLanguage(new QComboBox(this))
    , edtCreator(new QLineEdit(this))
    , edtEmail(new QLineEdit(this))
    , lblTags(new QLabel(this))
    , lblPreview(new QLabel(this))
    , chkQRCodes(new QCheckBox(_("Create Semiosheet with QR-Codes"), this))
    , btnSelectTags(new QPushButton(_("Select Tags"), this))
{
    setWindowTitle(_("Share Semiosheet"));
    QStringList privacy;
    // Privacy and SetPrivacy rely on the order of these names: row 0 is the private choice, row 1
    // the public one.
    FillPrivacyNames(privacy);
    cbPrivacy->addItems(privacy);
    QStringList names;
    FillTranslationLanguages(names, FLanguageCodes, true);
    // Row i of the box belongs to FLanguageCodes[i], and LanguageCode and SetLanguageCode depend
    // on that. Codes and rows must be added together and the box must not be sorted.
    for (int i = 0; i < FLanguageCodes.size(); ++i)
        cbLanguage->addItem(FLanguageCodes[i] + QStringLiteral(" - ") + names.value(i));
    // Makes sure "en" has a row, because SetLanguageCode falls back to it for unknown codes.
    if (!FLanguageCodes.contains(QStringLiteral("en"))) {
        FLanguageCodes.append(QStringLiteral("en"));
        cbLanguage->addItem(QStringLiteral("en - ") + _("English"));
    }
    // Tags are shown literally, even if their text looks like markup.
    lblTags->setTextFormat(Qt::PlainText);
    // This minimum size is also the box into which SetPreviewImage scales the picture.
    lblPreview->setMinimumSize(160, 120);
    lblPreview->setAlignment(Qt::AlignCenter);

    auto* form = new QFormLayout;
    form->addRow(_("Title"), edtTitle);
    form->addRow(_("Description"), mmoDescription);
    form->addRow(_("Privacy"), cbPrivacy);
    form->addRow(_("Language"), cbLanguage);
    form->addRow(_("Creator"), edtCreator);
    form->addRow(_("Email"), edtEmail);
    form->addRow(_("Tags"), lblTags);
    form->addRow(QString(), btnSelectTags);
    form->addRow(QString(), chkQRCodes);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(_("Share"), QDialogButtonBox::AcceptRole);
    buttons->addButton(_("Cancel"), QDialogButtonBox::RejectRole);
    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 1);
    columns->addWidget(lblPreview);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    ChooseTags = [this](const QStringList& available, QStringList& selected) {
        return TfrmOXWSelectTags::Execute(this, available, selected);
    };
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnSelectTags, &QPushButton::clicked, this, [this] { SelectTags(); });
    // Chosen before the signal is connected, so building the dialog does not run LanguageChanged.
    SetLanguageCode(QStringLiteral("en"));
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this] { LanguageChanged(); });
    SetPrivacy(ppPublic);
    ApplyBiDiMode(*this);
}

QString TfrmOXWUpload::Title() const
{
    return edtTitle->text();
}

void TfrmOXWUpload::SetTitle(const QString& value)
{
    edtTitle->setText(value);
}

QString TfrmOXWUpload::Description() const
{
    return mmoDescription->toPlainText();
}

void TfrmOXWUpload::SetDescription(const QString& value)
{
    mmoDescription->setPlainText(value);
}

TOXWSemiosheetPrivacy TfrmOXWUpload::Privacy() const
{
    return cbPrivacy->currentIndex() == 0 ? ppPrivate : ppPublic;
}

void TfrmOXWUpload::SetPrivacy(TOXWSemiosheetPrivacy value)
{
    cbPrivacy->setCurrentIndex(value == ppPrivate ? 0 : 1);
}

QString TfrmOXWUpload::LanguageCode() const
{
    return FLanguageCodes.value(cbLanguage->currentIndex(), QStringLiteral("en"));
}

// Choosing a different language runs LanguageChanged before this returns, which asks the client if
// one is set. Choosing the current one again emits no signal and keeps the existing tags.
void TfrmOXWUpload::SetLanguageCode(const QString& code)
{
    qsizetype index = FLanguageCodes.indexOf(code);
    if (index < 0)
        index = FLanguageCodes.indexOf(QStringLiteral("en"));
    cbLanguage->setCurrentIndex(int(index));
}

QString TfrmOXWUpload::Creator() const
{
    return edtCreator->text();
}

void TfrmOXWUpload::SetCreator(const QString& value)
{
    edtCreator->setText(value);
}

QString TfrmOXWUpload::Email() const
{
    return edtEmail->text();
}

void TfrmOXWUpload::SetEmail(const QString& value)
{
    edtEmail->setText(value);
}

// Empty parts are dropped, so ",birds,,sea," gives two tags. The number is not limited here; the
// default chooser applies its limit when it opens.
void TfrmOXWUpload::SetTagsAsCommaText(const QString& value)
{
    FTags = value.split(u',', Qt::SkipEmptyParts);
    ShowTags();
}

void TfrmOXWUpload::SetPreviewImage(const QString& base64)
{
    const QImage image = DecodePng(base64);
    if (image.isNull()) {
        FPreview.clear();
        lblPreview->clear();
        return;
    }
    // The text is kept as given, not encoded again from the scaled picture.
    FPreview = base64;
    // The proportions are kept: 800 by 400 becomes 160 by 80. Pictures smaller than the box are
    // enlarged to fit it.
    lblPreview->setPixmap(QPixmap::fromImage(
        image.scaled(lblPreview->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TfrmOXWUpload::CreateSemiosheetQRCodes() const
{
    return chkQRCodes->isChecked();
}

void TfrmOXWUpload::SetCreateSemiosheetQRCodes(bool value)
{
    chkQRCodes->setChecked(value);
}

void TfrmOXWUpload::LanguageChanged()
{
    // Cleared before anything can return, so without a client or after a failed request the former
    // language's tags are not offered. The sheet's own tags in FTags stay.
    FExisting.clear();
    if (!FClient)
        return;
    TOXWTags tags;
    try {
        FClient->GetTags(LanguageCode(), tags);
    } catch (const Exception&) {
        // No tags of the service for this language: new ones can still be typed.
        return;
    }
    for (const TOXWTag& tag : tags)
        FExisting.append(tag.Text);
}

void TfrmOXWUpload::SelectTags()
{
    // The hook works on a copy, so a cancelled choice leaves FTags alone. With no hook set the
    // button does nothing.
    QStringList selected = FTags;
    if (ChooseTags && ChooseTags(FExisting, selected)) {
        FTags = selected;
        ShowTags();
    }
}

// The label does not follow FTags by itself, so this must be called after each change to it.
void TfrmOXWUpload::ShowTags()
{
    lblTags->setText(FTags.join(QStringLiteral(", ")));
}
