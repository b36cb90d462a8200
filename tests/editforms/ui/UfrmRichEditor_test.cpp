/*
 * Tests the text dialog from the stored item text through the editor and back. Run creates the
 * dialog, hands it the font, texts and title, and executes it under a scripted runner that passes
 * the dialog to one function and any dialog opened over it to another. The results are then read
 * from FDialog, which stays alive until the next Run. Helper functions turn documents into lists
 * of text and colour, so what the editor shows can be compared with what the saved text prints.
 * The last tests also count the visible pixels of the page, for pale colours on various fills.
 */
#include "source/editforms/ui/UfrmRichEditor.h"

#include "EditFormsTestSupport.h"
#include "TextEditorInk.h"

#include "platform/base/UException.h"
#include "platform/richtext/RtfReader.h"
#include "source/editforms/URichTextWriter.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/controls/UColorBoxColors.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A small RTF item text: "Hello" plain, "big" at 24 points.
QString ItemRtf()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Neither format sets a foreground, so this text has no colour of its own and takes the
    // item's.
    QTextCharFormat plain;
    plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
    plain.setFontPointSize(10);
    cursor.insertText(QStringLiteral("Hello "), plain);
    QTextCharFormat big = plain;
    big.setFontPointSize(24);
    cursor.insertText(QStringLiteral("big"), big);
    return QString::fromLatin1(TextDocumentToRtf(document));
}

class RichEditorTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it installs the settings and services the dialog uses.
        ItemDialogTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
    }
    bool Run(const QString& text, const std::function<void(QDialog&)>& act,
        const std::function<void(QDialog&)>& nested = {})
    {
        // Kept in a member and not in a local, so that a test can read the texts, font and file
        // name after Execute has returned. A second Run replaces it.
        FDialog = CreateRichTextItemDialog(nullptr);
        // The dialog is filled through its ITextEditor interface, and all of it before Execute:
        // font, texts, title, then SetUpdating.
        ITextEditor& editor = *FDialog;
        TFontData font;
        font.Name = QStringLiteral("DejaVu Sans");
        font.Size = 10;
        font.Color = Raw(FItemColor);
        editor.SetFont(font);
        editor.SetSemioTexts(text, FItemTextEx);
        editor.SetSemioTitle(QStringLiteral("Note"));
        editor.SetUpdating();
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            // The address tells the text dialog from file dialogs and messages opened over it.
            // When a test gives no function for those, nothing is done with them.
            if (&d == FDialog.get())
                act(d);
            else if (nested)
                nested(d);
        }));
        return editor.Execute();
    }
    static QTextEdit& Editor(QDialog& d) { return *d.findChild<QTextEdit*>("Editor"); }
    static void Click(QDialog& d, const char* name)
    {
        d.findChild<QToolButton*>(QString::fromLatin1(name))->click();
    }
    static void Ok(QDialog& d) { d.findChild<QPushButton*>("btnOk")->click(); }
    // Types the file's name in the file dialog's folder and accepts, as the user would.
    static void Choose(QFileDialog& files, const QString& fileName)
    {
        const QFileInfo info(fileName);
        // Only the bare file name is typed, so the folder has to be set first.
        files.setDirectory(info.absolutePath());
        // The name field has the focus, so the name is typed into it.
        files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(info.fileName());
        // QFileDialog declares accept as protected while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog&>(files).accept();
    }
    // The item's text read back.
    QStringList Runs()
    {
        QTextDocument document;
        // The leading item code is cut off first; the reader gets the RTF alone.
        ReadRtf(TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText()).toUtf8(), document);
        QStringList runs;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // A brush that was never set has the colour black, so a run without a colour of
                // its own appears here as #000000.
                const QTextCharFormat f = it.fragment().charFormat();
                // One string for each run: the text, then b and i where they apply, then the
                // colour. A bold black mark reads "!:b:#000000", an italic red word
                // "Hello:i:#ff0000".
                runs << QStringLiteral("%1:%2%3:%4")
                            .arg(it.fragment().text())
                            .arg(
                                f.fontWeight() >= QFont::DemiBold ? QStringLiteral("b") : QString())
                            .arg(f.fontItalic() ? QStringLiteral("i") : QString())
                            .arg(f.foreground().color().name());
            }
        return runs;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TfrmRichEditor> FDialog;
    // The item's text colour the dialog is opened with.
    TColor FItemColor = clBlack;
    // The item's extended extra info.
    QString FItemTextEx;
};

// The text of a document block by block, each run of one colour followed by its colour: what
// text without a colour of its own is shown or printed in is fallback.
QStringList ColouredText(const QTextDocument& document, const QColor& fallback)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        QString colour;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Qt::NoBrush marks a run without a colour of its own; that one counts as fallback.
            const QString own
                = (f.foreground().style() == Qt::NoBrush ? fallback : f.foreground().color())
                      .name();
            // The colour is written when the next run has another one, so neighbouring runs that
            // differ only in font are joined. Red text followed by uncoloured text with a green
            // fallback gives "red[#ff0000] plain[#008000]".
            if (own != colour && !colour.isEmpty())
                line += u'[' + colour + u']';
            colour = own;
            line += it.fragment().text();
        }
        // Closes the last run of the block. An empty block has none and adds an empty string, so
        // blank lines count in the comparison too.
        if (!colour.isEmpty())
            line += u'[' + colour + u']';
        blocks << line;
    }
    return blocks;
}

// A stored item text as the sheet prints it: read with the item's text colour as the pen.
QStringList PrintedText(const QString& rtf, TColor itemColor)
{
    QTextDocument document;
    TRtfDefaults defaults;
    // The same colour goes to the reader and to ColouredText, so the result is the same whether
    // the reader writes it into the runs or leaves them without one.
    defaults.Color = ToQColor(itemColor);
    ReadRtf(rtf.toUtf8(), document, defaults);
    return ColouredText(document, defaults.Color);
}

TEST_F(RichEditorTest, OkWithoutAChangeGivesTheTextsBack)
{
    const QString text = QStringLiteral("2030100200") + ItemRtf();
    ASSERT_TRUE(Run(text, [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Text Semio"));
        EXPECT_EQ(Editor(d).toPlainText(), QStringLiteral("Hello big"));
        Ok(d);
    }));
    // The whole string is compared, code and RTF: without a change the stored text is given back
    // character for character.
    EXPECT_EQ(FDialog->GetSemioText(), text);
    EXPECT_EQ(FDialog->GetSemioTitle(), QStringLiteral("Note"));
    // Filled by the service that the base fixture installed: the dialog must have asked for a
    // picture of the item, and the last one as a text item.
    ASSERT_FALSE(Rendered.empty());
    EXPECT_EQ(Rendered.back().Nr, SEMIONR_TEXT);
}

TEST_F(RichEditorTest, BoldGoesToTheSelectionOrToTheTextTypedNext)
{
    ASSERT_TRUE(Run(QStringLiteral("1000000200") + ItemRtf(), [](QDialog& d) {
        QTextEdit& editor = Editor(d);
        // Nothing selected: the existing text stays, the typed text is bold.
        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        editor.setTextCursor(cursor);
        // With no selection the button sets the format at the caret, which insertPlainText then
        // uses for the mark.
        Click(d, "btnFontBold");
        editor.insertPlainText(QStringLiteral("!"));
        // A selected word: only that word.
        cursor.setPosition(0);
        // Positions 0 to 5 cover "Hello" without the space after it. That is why the space stays
        // behind as a black run of its own in the result.
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        Click(d, "btnFontItalic");
        auto* color = d.findChild<QComboBox*>("cmbColor");
        color->setCurrentIndex(TColorBoxColors::IndexOfColor(*color, Color32(0xFF, 0, 0)));
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the test emits it.
        Q_EMIT color->activated(color->currentIndex());
        Ok(d);
    }));
    EXPECT_EQ(
        Runs(), QStringList({ "Hello:i:#ff0000", " ::#000000", "big::#000000", "!:b:#000000" }));
}

TEST_F(RichEditorTest, TheFontAtTheCaretBecomesTheDialogsFont)
{
    ASSERT_TRUE(Run(QStringLiteral("1000000200") + ItemRtf(), [](QDialog& d) {
        QTextCursor cursor = Editor(d).textCursor();
        // "Hello " takes up positions 0 to 6, so 8 lies inside "big", the part at 24 points.
        cursor.setPosition(8);
        Editor(d).setTextCursor(cursor);
        EXPECT_EQ(d.findChild<QSpinBox*>("FontSize")->value(), 24);
        Ok(d);
    }));
    // The dialog was opened with size 10; the size at the caret has replaced it in the font it
    // gives back.
    EXPECT_EQ(FDialog->GetFont().Size, 24);
    EXPECT_EQ(FDialog->GetFont().Name, QStringLiteral("DejaVu Sans"));
}

// A stored text without a colour of its own prints in the item's text colour: the dialog shows
// it so, and an edited text prints as the dialog showed it. What is written reads back as
// written, over several saves.
TEST_F(RichEditorTest, TextWithoutAColourOfItsOwnShowsAndPrintsInTheItemsTextColour)
{
    const auto line = [](QTextCursor& c, const QString& text) { c.insertText(text); };
    const auto red = [](QTextCursor& c, const QString& text) {
        QTextCharFormat f;
        f.setForeground(QColor(255, 0, 0));
        c.insertText(text, f);
        // Clears the format left at the cursor; without this the text inserted next would be red
        // as well.
        c.setCharFormat(QTextCharFormat());
    };
    struct Case
    {
        const char* Name;
        std::function<void(QTextCursor&)> Write;
    };
    const Case cases[] = {
        { "empty", [](QTextCursor&) {} },
        { "one line", [&](QTextCursor& c) { line(c, u"Hello"_s); } },
        { "trailing empty lines",
            [&](QTextCursor& c) {
                line(c, u"one"_s);
                c.insertBlock();
                c.insertBlock();
            } },
        { "tabs", [&](QTextCursor& c) { line(c, u"a\tb\t\tc"_s); } },
        { "a list",
            [&](QTextCursor& c) {
                line(c, u"Shopping"_s);
                c.insertBlock();
                c.createList(QTextListFormat::ListDisc);
                line(c, u"milk"_s);
                c.insertBlock();
                line(c, u"eggs"_s);
            } },
        { "a colour of its own beside none",
            [&](QTextCursor& c) {
                red(c, u"red"_s);
                line(c, u" plain"_s);
                c.insertBlock();
                red(c, u"all red"_s);
            } },
    };
    // Not black, so that text which lost its colour and fell back to black is noticed.
    const TColor green = ColorFromRGB(0, 128, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument stored;
        QTextCursor cursor(&stored);
        c.Write(cursor);
        QString text = u"1000000200"_s + QString::fromLatin1(TextDocumentToRtf(stored));
        FItemColor = green;
        // What the sheet prints before any edit; the first dialog has to show the same.
        QStringList printed = PrintedText(TSemioSheetItem::SemioTextGetText(text), green);
        QStringList written;
        // The first round adds a mark. The next two type one and delete it, so the text counts as
        // edited and is written anew, but with the same content. Each must therefore save exactly
        // what the round before it saved.
        for (int save = 0; save < 3; ++save) {
            SCOPED_TRACE(save);
            QStringList shown;
            ASSERT_TRUE(Run(text, [&](QDialog& d) {
                QTextEdit& editor = Editor(d);
                // The editor draws text without a colour of its own in the palette's text colour,
                // so that is the fallback for what the user sees.
                const QColor fallback = editor.palette().color(QPalette::Text);
                EXPECT_EQ(ColouredText(*editor.document(), fallback).join(u'|').toStdString(),
                    printed.join(u'|').toStdString())
                    << "the dialog shows what prints";
                // An edit: a mark typed at the end the first time, later one typed and taken
                // away again.
                QTextCursor end = editor.textCursor();
                end.movePosition(QTextCursor::End);
                editor.setTextCursor(end);
                editor.insertPlainText(u"!"_s);
                if (save > 0)
                    editor.textCursor().deletePreviousChar();
                // Taken after the edit and before OK: this is the last state the user saw, and the
                // saved text has to print the same.
                shown = ColouredText(*editor.document(), fallback);
                Ok(d);
            }));
            const QString saved = TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText());
            // The dialog's font follows the caret, so its colour may differ from the one it was
            // opened with. Both the printing here and the next round use the colour it gave back.
            FItemColor = TColor { FDialog->GetFont().Color };
            printed = PrintedText(saved, FItemColor);
            EXPECT_EQ(printed.join(u'|').toStdString(), shown.join(u'|').toStdString())
                << "an edited text prints as it was shown";
            // The first round has nothing earlier to compare with, and constLast needs a list that
            // is not empty.
            if (save > 0) {
                EXPECT_EQ(saved.toStdString(), written.constLast().toStdString())
                    << "read back as written";
            }
            written << saved;
            text = FDialog->GetSemioText();
        }
        // Every colour printed is one of the text's own: none became black.
        for (const QString& block : printed)
            EXPECT_FALSE(block.contains(u"#000000"_s)) << block.toStdString();
    }
}

TEST_F(RichEditorTest, ToolbarButtonsFollowTheCaretAndAlignmentIsKeptInTheText)
{
    ASSERT_TRUE(Run(QStringLiteral("1000000200") + ItemRtf(), [](QDialog& d) {
        // The item text is a single paragraph, so the button acts on all of it without a
        // selection.
        Click(d, "btnAlignCenter");
        EXPECT_TRUE(d.findChild<QToolButton*>("btnAlignCenter")->isChecked());
        EXPECT_FALSE(d.findChild<QToolButton*>("btnAlignLeft")->isChecked());
        Ok(d);
    }));
    // The alignment code stays; the paragraph is centred in the text.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetAlignment(FDialog->GetSemioText()), taLeftJustify);
    QTextDocument document;
    ReadRtf(TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText()).toUtf8(), document);
    // Only the horizontal part of the alignment is compared; the mask drops the other flags.
    EXPECT_EQ(
        document.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(RichEditorTest, ClearTextEmptiesTheEditorWithoutAsking)
{
    // Counts any dialog opened over the text dialog, whatever it says.
    int questions = 0;
    ASSERT_TRUE(Run(
        QStringLiteral("1000000200") + ItemRtf(),
        [](QDialog& d) {
            // The text is changed first, so that there would be something to ask about.
            Editor(d).insertPlainText(QStringLiteral("typed "));
            Click(d, "btnFileNew");
            EXPECT_TRUE(Editor(d).toPlainText().isEmpty());
            Ok(d);
        },
        [&](QDialog&) { ++questions; }));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(FDialog->FileName(), QStringLiteral("Untitled"));
    // An emptied document still has one block, but no runs in it.
    EXPECT_TRUE(Runs().isEmpty());
}

TEST_F(RichEditorTest, SavedFilesOpenAgain)
{
    const QString fileName = FDir.filePath(QStringLiteral("note.rtf"));
    // Save, then open it in a dialog whose text was changed and answer No to saving.
    ASSERT_TRUE(Run(
        QStringLiteral("1000000200") + ItemRtf(),
        [&](QDialog& d) {
            // Opens a file dialog, which the second function answers with the name.
            Click(d, "btnFileSaveAs");
            EXPECT_EQ(FDialog->FileName(), fileName);
            Editor(d).selectAll();
            Editor(d).insertPlainText(QStringLiteral("other"));
            // By now the text differs from the saved file, so a question comes first and then the
            // file dialog. Whatever is opened replaces "other", and the final check finds the
            // saved text again.
            Click(d, "btnFileOpen");
            Ok(d);
        },
        [&](QDialog& d) {
            // The same function serves saving, opening and the question; the type of the dialog
            // tells which of them it is.
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                Choose(*files, fileName);
            } else {
                d.findChild<QPushButton*>("No")->click();
            }
        }));
    EXPECT_EQ(Runs(), QStringList({ "Hello ::#000000", "big::#000000" }));
}

TEST_F(RichEditorTest, OverwritingAFileAsksFirst)
{
    const QString fileName = FDir.filePath(QStringLiteral("keep.rtf"));
    {
        // The inner block closes the file, so the content is on disk before the dialog gets to it.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QStringList asked;
    // OK is never pressed here and the result is not used: only the question and the file matter.
    Run(
        QStringLiteral("1000000200") + ItemRtf(), [&](QDialog& d) { Click(d, "btnFileSaveAs"); },
        [&](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                Choose(*files, fileName);
            } else {
                asked << d.findChild<QLabel*>("Message")->text();
                d.findChild<QPushButton*>("No")->click();
            }
        });
    // Exactly one question is expected, and it names the full path.
    EXPECT_EQ(asked, QStringList { QStringLiteral("OK to overwrite %1").arg(fileName) });
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "precious");
}

TEST_F(RichEditorTest, FilesAreLoadedAsRtfOrPlainTextAndHugeFilesRefused)
{
    const QString plain = FDir.filePath(QStringLiteral("plain.txt"));
    const QString huge = FDir.filePath(QStringLiteral("huge.rtf"));
    {
        // Both files are closed, and so completely written, at the end of this block, before the
        // dialog loads them.
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // It has braces and a control word but does not begin as RTF, so it has to arrive
        // unchanged as plain text.
        file.write("{not rtf} \\par plain");
        QFile big(huge);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("{\\rtf1 ");
        // The filler alone is 10 * 1024 * 1024 = 10485760 bytes; with the 7 before it and the 1
        // after it the file is just above 10 MiB.
        big.write(QByteArray(10 * 1024 * 1024, 'a'));
        big.write("}");
    }
    Run(QStringLiteral("1000000200") + ItemRtf(), [&](QDialog& d) {
        FDialog->LoadFile(plain);
        EXPECT_EQ(Editor(d).toPlainText(), QStringLiteral("{not rtf} \\par plain"));
        // A refused or missing file throws EFileError before the editor is touched: the text
        // loaded earlier is still there afterwards.
        EXPECT_THROW(FDialog->LoadFile(huge), EFileError);
        EXPECT_THROW(FDialog->LoadFile(FDir.filePath(QStringLiteral("missing.rtf"))), EFileError);
        EXPECT_EQ(Editor(d).toPlainText(), QStringLiteral("{not rtf} \\par plain"));
        Ok(d);
    });
    EXPECT_EQ(TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText())
                  .contains(QStringLiteral("plain")),
        true);
}

TEST_F(RichEditorTest, AHugeStoredTextIsReportedAndKept)
{
    const QString text
        = QStringLiteral("1000000200{\\rtf1 ") + QString(10 * 1024 * 1024, u'b') + u'}';
    QStringList messages;
    ASSERT_TRUE(Run(
        text,
        [](QDialog& d) {
            // Read-only, because the editor does not hold the item's text, and anything typed here
            // would otherwise take its place on OK.
            EXPECT_TRUE(Editor(d).isReadOnly());
            Ok(d);
        },
        [&](QDialog& d) { messages << d.findChild<QLabel*>("Message")->text(); }));
    EXPECT_EQ(messages,
        QStringList { QStringLiteral("The text of this item is too large to be edited here.") });
    // The stored text comes back whole although the editor never showed it.
    EXPECT_EQ(FDialog->GetSemioText(), text);
}

} // namespace

// Pale text (white, light yellow) is shown on a background it can be read on: the item's own
// fill where it reads there, else another; dark text keeps the white page. What the dialog
// writes is what it wrote before: the text's colours, never the editor's background.
TEST_F(RichEditorTest, PaleTextShowsOnABackgroundItCanBeReadOn)
{
    struct Case
    {
        const char* Name;
        TColor ItemColor;
        QColor OwnColor; // a colour of the text's own for its second word; invalid: none
        std::optional<TColor32> Fill;
        QColor Page; // the page expected; invalid: any on which the text reads
    };
    // An exact page is expected only where the text reads on white, or on the item's own fill, as
    // white does on navy. The other rows leave the choice of page open and rely on the count of
    // visible pixels.
    const Case cases[] = {
        { "white", clWhite, QColor(), std::nullopt, QColor() },
        { "light yellow", ColorFromRGB(255, 255, 224), QColor(), std::nullopt, QColor() },
        { "black", clBlack, QColor(), std::nullopt, QColor(Qt::white) },
        { "green", ColorFromRGB(0, 128, 0), QColor(), std::nullopt, QColor(Qt::white) },
        { "white on a navy fill", clWhite, QColor(), Color32(0, 0, 128), QColor(0, 0, 128) },
        { "black with a white word", clBlack, QColor(Qt::white), std::nullopt, QColor() },
        { "light yellow word", clBlack, QColor(255, 255, 160), std::nullopt, QColor() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTextDocument stored;
        QTextCursor cursor(&stored);
        QTextCharFormat plain;
        plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
        plain.setFontPointSize(16);
        cursor.insertText(u"Monday "_s, plain);
        QTextCharFormat own = plain;
        // Without a valid colour the second word keeps the plain format and takes the item's
        // colour like the first.
        if (c.OwnColor.isValid())
            own.setForeground(c.OwnColor);
        cursor.insertText(u"swimming pool"_s, own);
        QString text = u"1000000200"_s + QString::fromLatin1(TextDocumentToRtf(stored));
        // The member keeps its value from one case to the next, so the fill of an earlier case
        // must be cleared.
        FItemTextEx.clear();
        if (c.Fill)
            TSemioSheetItem::SemioTextSetBackground(text, FItemTextEx, pcSelectedColor, *c.Fill);
        FItemColor = c.ItemColor;
        const QString storedText = TSemioSheetItem::SemioTextGetText(text);
        QStringList shown;
        ASSERT_TRUE(Run(text, [&](QDialog& d) {
            QTextEdit& editor = Editor(d);
            const QColor page = editor.palette().color(QPalette::Base);
            if (c.Page.isValid()) {
                EXPECT_EQ(page.name().toStdString(), c.Page.name().toStdString());
            }
            // Light yellow on white differs by only 31 over the three channels, below the 120 that
            // VisibleInk asks for, so pale text on a white page would count as none.
            EXPECT_GT(VisibleInk(editor), 400)
                << "the text can be seen on " << page.name().toStdString();
            // A word typed at the end, in the colour the text shows in.
            QTextCursor end = editor.textCursor();
            end.movePosition(QTextCursor::End);
            editor.setTextCursor(end);
            // An edit is needed: OK on an unchanged text gives the stored one back, and nothing
            // would show which colours are written.
            editor.insertPlainText(u"!"_s);
            shown = ColouredText(*editor.document(), editor.palette().color(QPalette::Text));
            Ok(d);
        }));
        const QString saved = TSemioSheetItem::SemioTextGetText(FDialog->GetSemioText());
        // Proves that the text was really written anew, so the colour checks below do not just
        // look at the stored one.
        EXPECT_NE(saved, storedText);
        // Written in the text's own colours: the page colour is nowhere in it.
        EXPECT_EQ(PrintedText(saved, TColor { FDialog->GetFont().Color }).join(u'|').toStdString(),
            shown.join(u'|').toStdString());
        const QString item = ToQColor(c.ItemColor).name();
        // The item's own colour must still be among those shown: a readable page may not be had by
        // recolouring the text.
        EXPECT_TRUE(shown.join(u'|').contains(item)) << shown.join(u'|').toStdString();
    }
}

// White, cream, yellow and black, as the item's text colour and as its fill: the text shows on
// a background it can be read on, and OK without a change gives the item back as it came.
TEST_F(RichEditorTest, EveryTextColourOnEveryFillCanBeSeenAndIsKept)
{
    struct TColourCase
    {
        const char* Name;
        std::optional<TColor32> Color;
    };
    const TColourCase colours[]
        = { { "white", Color32(0xFF, 0xFF, 0xFF) }, { "cream", Color32(0xFF, 0xFB, 0xF0) },
              { "yellow", Color32(0xFF, 0xFF, 0) }, { "black", Color32(0, 0, 0) } };
    // No fill and the four colours again. With four text colours that makes 20 pairs, among them
    // each colour on a fill of the same colour, where the fill cannot serve as the page.
    const TColourCase fills[]
        = { { "no fill", std::nullopt }, colours[0], colours[1], colours[2], colours[3] };
    for (const TColourCase& colour : colours)
        for (const TColourCase& fill : fills) {
            SCOPED_TRACE(std::string(colour.Name) + " text, item " + fill.Name);
            QTextDocument stored;
            QTextCursor cursor(&stored);
            QTextCharFormat plain;
            plain.setFontFamilies({ QStringLiteral("DejaVu Sans") });
            plain.setFontPointSize(16);
            cursor.insertText(u"Snow day"_s, plain);
            QString text = u"1000000200"_s + QString::fromLatin1(TextDocumentToRtf(stored));
            FItemTextEx.clear();
            if (fill.Color)
                TSemioSheetItem::SemioTextSetBackground(
                    text, FItemTextEx, pcSelectedColor, *fill.Color);
            // Each entry of colours has a value; only the first entry of fills is without one.
            const TColor32 c = *colour.Color;
            FItemColor = ColorFromRGB(RedComponent(c), GreenComponent(c), BlueComponent(c));
            // The text and this copy are the item as it came; both are compared with what the
            // dialog gives back.
            const QString textEx = FItemTextEx;
            ASSERT_TRUE(Run(text, [&](QDialog& d) {
                // Cream on white differs by 0 + 4 + 15 = 19, far below what VisibleInk counts, so
                // a white page would fail here. The limit is lower than in the test above because
                // the text is shorter.
                EXPECT_GT(VisibleInk(Editor(d)), 100)
                    << "on " << Editor(d).palette().color(QPalette::Base).name().toStdString();
                Ok(d);
            }));
            // Nothing was edited, so the page chosen for reading must leave no trace in the text,
            // the extra text or the colour.
            EXPECT_EQ(FDialog->GetSemioText().toStdString(), text.toStdString());
            EXPECT_EQ(FDialog->GetSemioTextEx().toStdString(), textEx.toStdString());
            EXPECT_EQ(TColor { FDialog->GetFont().Color }, FItemColor);
        }
}
