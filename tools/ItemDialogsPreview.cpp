// Shows the rich-text, emoji and QR-code item dialogs on a rich-text item with bold red text, an
// emoji and the QR code of a web address, saves a picture of each dialog and prints a sheet with
// the three items as a PDF file, so they can be looked at without a database or a login.
//
// Usage: ordanix_item_dialogs_preview BIN_DIR OUT_DIR
//   BIN_DIR holds emoji/openmoji-svg.zip (the program folder after scripts/fetch-openmoji.sh).
//   OUT_DIR receives rich-text.png, emoji.png, qr-code.png and sheet.pdf.

#include "source/editforms/UEmojiOne.h"
#include "source/editforms/URichTextWriter.h"
#include "source/editforms/ui/UfrmRichEditor.h"
#include "source/editforms/ui/UfrmSemioInfoEmoji.h"
#include "source/editforms/ui/UfrmSemioInfoQRCode.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/UHTMLContent.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "platform/base/UException.h"
#include "platform/graphics/FontSubstitutions.h"

#include <QApplication>
#include <QDir>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>

namespace {

void Grab(QDialog& dialog, const QString& file)
{
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(file, "PNG");
    dialog.hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s BIN_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    InstallFontSubstitutions();
    const QDir out(args[2]);
    QDir().mkpath(out.path());
    InstallEmojiCatalogue(QDir(args[1]).filePath(QStringLiteral("emoji")) + u'/');
    std::printf("%d emoji in the catalogue\n", EmojiOneInstance().Count());
    InstallSemioSheetOutput();
    // No database: user settings in memory and no administrator colours.
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    SetColorSectionSources({ [] { return std::vector<std::pair<QString, TColor32>>(); },
        [] { return QStringList(); } });

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontFamilies({ QStringLiteral("DejaVu Sans") });
    format.setFontPointSize(20);
    cursor.insertText(QStringLiteral("Time for "), format);
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(Qt::red));
    cursor.insertText(QStringLiteral("lunch!"), format);
    QString richText = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(richText, QString::fromLatin1(TextDocumentToRtf(document)));
    QString emojiText = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetEmoji(emojiText, QStringLiteral(":red_heart:"));
    QString qrText = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(
        qrText, QStringLiteral("https://openmoji.org/"), clBlack32);

    try {
        TfrmRichEditor rich;
        rich.SetSemioTexts(richText, QString());
        rich.SetSemioTitle(QStringLiteral("Lunch"));
        Grab(rich, out.filePath(QStringLiteral("rich-text.png")));
        TfrmSemioInfoEmoji emoji;
        emoji.SetSemioTexts(emojiText, QString());
        emoji.SetSemioTitle(QStringLiteral("Love"));
        Grab(emoji, out.filePath(QStringLiteral("emoji.png")));
        TfrmSemioInfoQRCode qr;
        qr.SetSemioTexts(qrText, QString());
        qr.SetSemioTitle(QStringLiteral("OpenMoji"));
        Grab(qr, out.filePath(QStringLiteral("qr-code.png")));

        TSemioSheet sheet;
        sheet.SetTitle(QStringLiteral("Item dialogs"));
        sheet.SetColumnCount(3);
        sheet.SetRowCount(1);
        sheet.AddSemio(SEMIONR_TEXT, QStringLiteral("Lunch"), richText, QString(), true, false);
        sheet.AddSemio(SEMIONR_EMOJI, QStringLiteral("Love"), emojiText, QString(), true, false);
        sheet.AddSemio(SEMIONR_QRCODE, QStringLiteral("OpenMoji"), qrText, QString(), true, false);
        sheet.CreatePDF(out.filePath(QStringLiteral("sheet.pdf")));
        sheet.SetChanged(false);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    std::printf("written to %s\n", qPrintable(out.absolutePath()));
    return 0;
}
