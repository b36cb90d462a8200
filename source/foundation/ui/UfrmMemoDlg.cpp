/*
 * Shows a long text between optional header and footer bands, above a row of buttons. Text enters
 * as plain text or, from a file that really holds RTF, straight into the box's document;
 * MessageText reads it back as plain text in both cases, without formatting. The constructor
 * builds bands and buttons before it picks the first button set, and showEvent hides the bands
 * that have no text.
 */
#include "source/foundation/ui/UfrmMemoDlg.h"

#include "source/foundation/ui/UButtonRow.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "platform/richtext/RtfReader.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmMemoDlg::TfrmMemoDlg(QWidget* parent)
    : TBandDialog(parent)
{
    setObjectName(QStringLiteral("frmMemoDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    resize(ScaleToDpi(595), ScaleToDpi(339));
    setMinimumSize(ScaleToDpi(300), ScaleToDpi(320));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlHeaderMessage = MakeDialogBand(this, "pnlHeaderMessage", 41, &lblHeader, "lblHeader");
    mmoMessage = new QTextEdit(this);
    mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
    // Pasted text loses its formatting here; RTF from a file still shows formatted because it is
    // written into the document directly.
    mmoMessage->setAcceptRichText(false);
    mmoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pnlFooterMessage = MakeDialogBand(this, "pnlFooterMessage", 41, &lblFooter, "lblFooter");
    pnlButtons = MakeDialogBand(this, "pnlButtons", 41);
    layout->addWidget(pnlHeaderMessage);
    layout->addWidget(mmoMessage, 1);
    layout->addWidget(pnlFooterMessage);
    layout->addWidget(pnlButtons);

    FButtonRow = MakeDialogButtons(*this, pnlButtons);

    ApplyBiDiMode(*this);
    FitButtonFonts(*this);
    SetTitle(DialogApplicationTitle());
    // Comes after MakeDialogButtons, since it lays out the buttons held in FButtonRow.
    SetButtons(mdOK);
}

void TfrmMemoDlg::SetHeader(const QString& header)
{
    FHeader = header;
    lblHeader->setText(header);
}

void TfrmMemoDlg::SetButtons(TMemoDlgBtn buttons)
{
    FButtons = buttons;
    LayoutButtons();
}

void TfrmMemoDlg::SetMessagereadonly(bool readOnly)
{
    FMessagereadonly = readOnly;
    mmoMessage->setReadOnly(readOnly);
}

QString TfrmMemoDlg::MessageText() const
{
    return mmoMessage->toPlainText();
}

void TfrmMemoDlg::SetMessageText(const QString& text)
{
    // setPlainText, unlike setText, does not guess at markup: a text with "<b>" shows those
    // characters.
    mmoMessage->setPlainText(text);
}

bool TfrmMemoDlg::LoadMessageFromFile(const QString& fileName)
{
    try {
        // Rich text files are shown formatted; markup of any other kind stays plain text.
        if (fileName.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)) {
            QFile file(fileName);
            // QFile reports failure by its return value, not by an exception, so it is turned into
            // false here.
            if (!file.open(QIODevice::ReadOnly))
                return false;
            const QByteArray rtf = file.readAll();
            // The extension alone is not enough: a .rtf file whose content is not RTF falls
            // through and is read as ordinary text.
            if (IsRtf(rtf)) {
                TRtfDefaults defaults;
                defaults.Font = mmoMessage->font();
                defaults.Color = mmoMessage->palette().color(QPalette::Text);
                ReadRtf(rtf, *mmoMessage->document(), defaults);
                return true;
            }
        }
        // The file is read completely before the box is touched, so an exception from reading
        // leaves the old text in place.
        SetMessageText(ReadTextFile(fileName));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TfrmMemoDlg::showEvent(QShowEvent* event)
{
    pnlHeaderMessage->setVisible(!FHeader.isEmpty());
    pnlFooterMessage->setVisible(!FFooter.isEmpty());
    // The window may have another width by now than when SetButtons ran, and the row is placed by
    // width.
    LayoutButtons();
    QDialog::showEvent(event);
}

void TfrmMemoDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape presses the second button of a two-button row; a lone OK ignores it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FButtons == mdYesNo)
            FButtonRow.No->click();
        else if (FButtons == mdOKCancel)
            FButtonRow.Cancel->click();
        // Accepting the key keeps it from QDialog, which would otherwise reject the dialog on
        // Escape even with a lone OK.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmMemoDlg::LayoutButtons()
{
    const QList<QPushButton*> row = LayoutButtonRow(
        FButtonRow, FButtons, 85, 10, width(), layoutDirection() == Qt::RightToLeft);
    row.first()->setDefault(true);
}
