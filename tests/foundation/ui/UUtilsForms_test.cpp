/*
 * Drives message dialogs without a user. Most tests install a scripted runner that gets the dialog
 * while it is open, finds its children by object name, presses buttons or keys and notes what it
 * sees in captured variables; the test then checks those and the value the asking function
 * returned. Layout tests build the form with CreateMessageForm instead and measure it without
 * running it. Language and text direction are shared by the whole application, so the fixture puts
 * them back after each test.
 */
#include "source/foundation/ui/UUtilsForms.h"

#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Gives nullptr when the dialog has no button of that name. Some tests check for exactly that, but
// the scripts use the result at once, so a name used in a script must be among the buttons asked
// for.
QPushButton* Button(QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Sorts by position because findChildren follows the object tree and not the screen. Each x is
// relative to the button's parent, so the order means something only while the buttons share one
// parent.
QStringList ButtonNamesLeftToRight(QDialog& dialog)
{
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList names;
    for (auto* b : buttons)
        names.append(b->objectName());
    return names;
}

class MessageDialogTest : public ::testing::Test
{
protected:
    // Runs also when a test stops early at a failed ASSERT, so a right-to-left or Dutch test
    // cannot change the outcome of a later one.
    void TearDown() override
    {
        SetApplicationRightToLeft(false);
        UseLanguage(QStringLiteral("en"));
    }
};

} // namespace

TEST_F(MessageDialogTest, ButtonsResultsAndCaptions)
{
    struct Case
    {
        const char* click;
        int result;
    };
    // One case for each button that ends the dialog. Help is missing because it does not close it
    // and so has no result; it has a test of its own below.
    const Case cases[] = { { "Yes", mrYes }, { "No", mrNo }, { "OK", mrOk }, { "Cancel", mrCancel },
        { "Abort", mrAbort }, { "Retry", mrRetry }, { "Ignore", mrIgnore }, { "All", mrAll },
        { "NoToAll", mrNoToAll }, { "YesToAll", mrYesToAll }, { "Close", mrClose } };
    const TMsgDlgButtons all { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll,
        mbNoToAll, mbYesToAll, mbHelp, mbClose };
    for (const Case& c : cases) {
        // Declared before the runner, since its script holds references to them and they are read
        // after the dialog has ended.
        QStringList order;
        QString yesCaption, closeCaption;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            order = ButtonNamesLeftToRight(d);
            yesCaption = Button(d, "Yes")->text();
            closeCaption = Button(d, "Close")->text();
            Button(d, c.click)->click();
        }));
        EXPECT_EQ(ShowMessageDlg(QStringLiteral("Message"), mtWarning, all, 0), c.result)
            << c.click;
        // Help keeps its place in the row, between YesToAll and Close, though no case clicks it.
        EXPECT_EQ(order,
            (QStringList { "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All",
                "NoToAll", "YesToAll", "Help", "Close" }));
        EXPECT_EQ(yesCaption, QStringLiteral("Yes")) << "relabelled without accelerator";
        EXPECT_EQ(closeCaption, QStringLiteral("&Close")) << "Close keeps its own caption";
    }
}

TEST_F(MessageDialogTest, HelpButtonKeepsTheDialogOpen)
{
    // Has to be read between the two clicks: after OK the dialog is closed whatever Help did.
    // Starting as false, it also fails the test if the script never runs.
    bool stillOpen = false;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        Button(d, "Help")->click();
        stillOpen = d.isVisible();
        Button(d, "OK")->click();
    }));
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("x"), mtInformation, { mbOK, mbHelp }, 12), mrOk);
    EXPECT_TRUE(stillOpen);
}

TEST_F(MessageDialogTest, CaptionByKindAndIcon)
{
    // A custom message has no caption of its own kind and shows the application's display name, so
    // the name is set to a known text for the last case.
    QApplication::setApplicationDisplayName(QStringLiteral("Ordanix Test"));
    struct Case
    {
        TMsgDlgType type;
        const char* caption;
        bool icon;
    };
    const Case cases[] = { { mtWarning, "Warning", true }, { mtError, "Error", true },
        { mtInformation, "Information", true }, { mtConfirmation, "Confirmation", true },
        { mtCustom, "Ordanix Test", false } };
    for (const Case& c : cases) {
        QString caption;
        bool hasIcon = false;
        // The script only looks and presses nothing; the runner then closes the dialog itself, and
        // the result is of no interest here.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            caption = d.windowTitle();
            hasIcon = d.findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
        }));
        ShowMessageDlg(QStringLiteral("x"), c.type, { mbOK }, 0);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(hasIcon, c.icon) << c.caption;
    }
    // The fixture does not reset this name, so the test has to do it.
    QApplication::setApplicationDisplayName(QString());
}

TEST_F(MessageDialogTest, DefaultAndCancelButtons)
{
    struct Case
    {
        TMsgDlgButtons buttons;
        const char* defaultButton;
        const char* cancelButton; // nullptr: Escape does nothing
    };
    // The cases show which button wins. For the default, OK goes before Yes, even with both
    // present, and Retry is taken where neither exists. For Escape, Cancel goes before No, and a
    // lone OK serves as both. Abort, Retry and Ignore together leave Escape without a button.
    const Case cases[] = { { { mbOK, mbYes, mbNo }, "OK", "No" },
        { mbYesNoCancel, "Yes", "Cancel" }, { mbOKCancel, "OK", "Cancel" },
        { { mbOK }, "OK", "OK" }, { { mbAbort, mbRetry, mbIgnore }, "Retry", nullptr } };
    for (const Case& c : cases) {
        // The roles are settled when the form is built, so they can be read without running the
        // dialog.
        std::unique_ptr<TMessageForm> form
            = CreateMessageForm(QStringLiteral("x"), mtConfirmation, c.buttons);
        const QPushButton* def = Button(*form, c.defaultButton);
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->isDefault()) << c.defaultButton;
        EXPECT_EQ(form->CancelButton(), c.cancelButton ? Button(*form, c.cancelButton) : nullptr);
    }
}

TEST_F(MessageDialogTest, EnterPressesTheDefaultButton)
{
    // The key goes to the dialog and not to one of its buttons, so it is the default button that
    // has to answer it. With OK and Yes present that is OK.
    TScopedDialogRunner runner(
        ScriptedDialogRunner([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }));
    EXPECT_EQ(ShowMessageDlg(QStringLiteral("x"), mtWarning, { mbOK, mbYes }, 0), mrOk);
}

TEST_F(MessageDialogTest, EscapeAndCloseBox)
{
    {
        // One runner serves all three calls, as the script runs anew for each dialog. The same key
        // gives 0 where there is a Cancel button, and No where there are only Yes and No.
        TScopedDialogRunner runner(
            ScriptedDialogRunner([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?")), 0) << "Escape presses Cancel";
        EXPECT_FALSE(AskYesNo(QStringLiteral("Save?"))) << "Escape presses No";
        EXPECT_EQ(ShowMessageDlg(QStringLiteral("x"), mtWarning, mbYesNo, 0), mrNo);
    }
    {
        // Escape must leave the dialog open, so the script needs a second step to end it. Getting
        // mrIgnore back shows that the result came from that click and not from Escape.
        bool stillOpen = false;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            stillOpen = d.isVisible();
            Button(d, "Ignore")->click();
        }));
        EXPECT_EQ(ShowMessageDlg(QStringLiteral("x"), mtError, { mbAbort, mbRetry, mbIgnore }, 0),
            mrIgnore);
        EXPECT_TRUE(stillOpen) << "without a cancel button Escape does nothing";
    }
    {
        // Closing the window counts as Cancel, the same 0 that Escape gives above.
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& d) { d.close(); }));
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save?")), 0) << "close box";
    }
}

TEST_F(MessageDialogTest, AskYesNoAndAskYesNoCancelResults)
{
    // The name is captured by value because the returned runner outlives this call; the pointer
    // stays valid since the callers pass string literals.
    const auto clicking = [](const char* name) {
        return ScriptedDialogRunner([name](QDialog& d) { Button(d, name)->click(); });
    };
    {
        TScopedDialogRunner runner(clicking("Yes"));
        EXPECT_TRUE(AskYesNo(QStringLiteral("?")));
        // The three answers have numbers of their own, apart from the mr codes: 2 for Yes, 1 for
        // No and 0 for Cancel.
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("?")), 2);
    }
    {
        TScopedDialogRunner runner(clicking("No"));
        EXPECT_FALSE(AskYesNo(QStringLiteral("?")));
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("?")), 1);
    }
    {
        // AskYesNo is not tried here: its dialog has no Cancel button, so the script would find
        // nullptr.
        TScopedDialogRunner runner(clicking("Cancel"));
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("?")), 0);
    }
}

// However a message joins its lines, each join is one line break and no line starts with a
// stray character.
TEST_F(MessageDialogTest, LineJoinsBecomeOneLineBreakEach)
{
    struct Case
    {
        QString Text;
        QString Shown;
    };
    // In the first case \n\r is one break, just as \r\n is in the second. "Lost!\n\r\n\rDetails"
    // therefore holds two pairs and gives two breaks. Taking the \r\n in its middle as the pair
    // would leave a lone \n before it and a lone \r after it, three breaks in all. The last case
    // shows that two plain line feeds stay two and are not merged.
    const Case cases[] = {
        { QStringLiteral("Lost!\n\r\n\rDetails"), QStringLiteral("Lost!\n\nDetails") },
        { QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a\nb\nc\nd") },
        { QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb") },
    };
    for (const Case& c : cases) {
        QString shown;
        TScopedDialogRunner runner(ScriptedDialogRunner(
            [&](QDialog& d) { shown = d.findChild<QLabel*>(QStringLiteral("Message"))->text(); }));
        ShowMessageDlg(c.Text, mtInformation, { mbOK }, 0);
        EXPECT_EQ(shown, c.Shown);
    }
}

TEST_F(MessageDialogTest, MessageIsShownAsPlainText)
{
    const QString msg = QStringLiteral("<b>not bold</b>\tand a tab");
    QString shown;
    // The text alone would prove nothing, because a label returns its markup unchanged even when
    // it draws it as rich text. Starting from AutoText, the check below passes only if the label
    // was really set to plain text.
    Qt::TextFormat format = Qt::AutoText;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* label = d.findChild<QLabel*>(QStringLiteral("Message"));
        shown = label->text();
        format = label->textFormat();
    }));
    ShowMessageDlg(msg, mtInformation, { mbOK }, 0);
    EXPECT_EQ(shown, msg);
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(MessageDialogTest, RightToLeftMirrorsButtonsAndIcon)
{
    SetApplicationRightToLeft(true);
    QStringList order;
    // With these starting values the comparison is -1 > 0, so it fails if the script never ran.
    int iconLeft = -1;
    int formWidth = 0;
    // Used for both dialogs below. It reads the icon without checking for it, so each dialog shown
    // through it has to be of a kind that has one.
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        order = ButtonNamesLeftToRight(d);
        iconLeft = d.findChild<QLabel*>(QStringLiteral("Image"))->x();
        formWidth = d.width();
    }));
    AskYesNo(QStringLiteral("Right to left?"));
    EXPECT_EQ(order, (QStringList { "No", "Yes" }));
    EXPECT_GT(iconLeft, formWidth / 2) << "the icon stands at the right edge";

    // Fills order a second time. Yes, No and Cancel are reversed among themselves, while Close
    // stays at the right end where it also stands from left to right.
    ShowMessageDlg(QStringLiteral("x"), mtWarning, { mbYes, mbNo, mbCancel, mbClose }, 0);
    EXPECT_EQ(order, (QStringList { "Cancel", "No", "Yes", "Close" })) << "Close is not mirrored";
}

TEST_F(MessageDialogTest, CtrlCCopiesTheWholeDialog)
{
    // A known text, so that a copy made by Ctrl+Shift+C would show as a change.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString afterShiftCopy;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Read before the next key press, which overwrites the clipboard.
        afterShiftCopy = QGuiApplication::clipboard()->text();
        QTest::keyClick(Button(d, "No"), Qt::Key_C, Qt::ControlModifier); // focus on a button
        Button(d, "Cancel")->click();
    }));
    AskYesNoCancel(QStringLiteral("Save the sheet?"));
    EXPECT_EQ(afterShiftCopy, QStringLiteral("before")) << "Ctrl+Shift+C copies nothing";
    // The copy is the caption, the message and the row of buttons, with a divider before, between
    // and after them, four in all. Each button caption is followed by three spaces, the last one
    // too, and is written without its accelerator mark.
    const QString divider = QStringLiteral("---------------------------\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        divider + QStringLiteral("Confirmation\n") + divider + QStringLiteral("Save the sheet?\n")
            + divider + QStringLiteral("Yes   No   Cancel   \n") + divider);
}

TEST_F(MessageDialogTest, DutchCatalogueTranslatesCaptionsButNotTheMessage)
{
    // The translations are read from the build tree, so this test needs the catalogues to have
    // been put there first.
    SetLocaleDirectory(QStringLiteral(ORDANIX_BINARY_DIR "/bin/resources/locale"));
    UseLanguage(QStringLiteral("nl"));
    QString caption, message;
    QStringList captions;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        caption = d.windowTitle();
        message = d.findChild<QLabel*>(QStringLiteral("Message"))->text();
        for (const char* name : { "Yes", "No", "Cancel" })
            captions.append(Button(d, name)->text());
    }));
    // The message is deliberately the same word as a button caption. The catalogue knows it, so a
    // dialog that translated its message would show "Annuleren" here.
    AskYesNoCancel(QStringLiteral("Cancel"));
    EXPECT_EQ(caption, QStringLiteral("Bevestiging"));
    EXPECT_EQ(captions, (QStringList { "Ja", "Nee", "Annuleren" }));
    EXPECT_EQ(message, QStringLiteral("Cancel")) << "callers translate their own texts";
    // The fixture goes back to English but leaves the directory alone, so it is reset here.
    SetLocaleDirectory(QString());
}

TEST_F(MessageDialogTest, LongMessageWrapsWithinHalfTheScreen)
{
    // Makes 400 words of five characters each, 2000 in all, with a space after every word where
    // the line can wrap.
    const QString msg
        = QString(400, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word "));
    std::unique_ptr<TMessageForm> form = CreateMessageForm(msg, mtInformation, { mbOK });
    const auto* label = form->findChild<QLabel*>(QStringLiteral("Message"));
    // Taken from the screen the test runs on, so the limit holds whatever its size.
    const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
    EXPECT_LE(label->width(), halfScreen);
    // Being taller than three lines of text shows that the message was wrapped and not just cut
    // off at the width.
    EXPECT_GT(label->height(), 3 * label->fontMetrics().height());
    EXPECT_LE(label->geometry().right(), form->width());
    EXPECT_LE(Button(*form, "OK")->geometry().bottom(), form->height());
    EXPECT_GE(Button(*form, "OK")->y(), label->geometry().bottom());
}

// A message of a megabyte (a log, a server's answer) is cut to a box that fits a small screen;
// all of it can still be copied, by the button and by Ctrl+C.
TEST_F(MessageDialogTest, AVeryLongMessageIsCutToFitAndCopiedWhole)
{
    // Two kinds of long text: many lines, just over 1,048,576 characters in all, which strain the
    // height, and below them one word of 200000 characters with no space to wrap at, which strains
    // the width.
    QString msg;
    for (int i = 0; msg.size() < (1 << 20); ++i)
        msg += QStringLiteral("Line %1 of what the server answered, with some words to wrap.\n")
                   .arg(i);
    const QString longLine(200000, QLatin1Char('x'));
    for (const QString& text : { msg, longLine }) {
        std::unique_ptr<TMessageForm> form = CreateMessageForm(text, mtError, { mbOK });
        EXPECT_LE(form->width(), 1366);
        // Leaves 60 of the 768 pixels free, so the form may be at most 708 high.
        EXPECT_LE(form->height(), 768 - 60);
        const auto* label = form->findChild<QLabel*>(QStringLiteral("Message"));
        EXPECT_LT(label->text().size(), 2000);
        EXPECT_TRUE(label->text().startsWith(text.left(40)));
        // This button exists only when the message was cut; the short message at the end of the
        // test has none.
        QPushButton* copy = Button(*form, "CopyAll");
        ASSERT_NE(copy, nullptr);
        EXPECT_LE(copy->geometry().bottom(), form->height());
        EXPECT_LE(Button(*form, "OK")->geometry().right(), form->width());
        // Emptied for each text, so that what an earlier copy left behind cannot satisfy the
        // check.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
        // Contains and not equals, because CopyText gives the whole box, with caption and buttons
        // around the message, while the button copies the message alone.
        EXPECT_TRUE(form->CopyText().contains(text));
    }
    // A short message is shown whole, without the copy button.
    std::unique_ptr<TMessageForm> form
        = CreateMessageForm(QStringLiteral("Saved."), mtInformation, { mbOK });
    EXPECT_EQ(Button(*form, "CopyAll"), nullptr);
}

// Short texts that are tall all the same (line and paragraph separators, tabs that expand) are
// cut on their height: the box fits a 1366 x 768 screen with its buttons on it, and all of the
// text can still be copied.
TEST_F(MessageDialogTest, AShortButTallMessageIsCutToFitTheScreen)
{
    const auto repeated = [](const QString& piece, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    // Every text is short in characters but tall or wide once laid out: 290 pieces of "word" and a
    // separator are 290 x 5 = 1450 characters, and 740 pieces of a letter and a tab are 1480. The
    // last case is the counterpart, a text of several lines that still fits and must not be cut.
    const struct
    {
        const char* Name;
        QString Text;
        bool Cut;
    } cases[] = {
        { "line separators", repeated(QStringLiteral(u"\u2028"), 1499), true },
        { "paragraph separators", repeated(QStringLiteral(u"\u2029"), 1499), true },
        { "words between line separators", repeated(QStringLiteral(u"word\u2028"), 290), true },
        { "tabs", repeated(QStringLiteral("\t"), 1499), true },
        { "words between tabs", repeated(QStringLiteral("a\t"), 740), true },
        { "19 line feeds and tabs", repeated(QStringLiteral("\t\t\t\t\t\t\t\t\t\t\t\t\n"), 19),
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Guards the table itself: a longer text added here would no longer show that height alone
        // leads to a cut.
        ASSERT_LT(c.Text.size(), 1500);
        std::unique_ptr<TMessageForm> form = CreateMessageForm(c.Text, mtInformation, { mbOK });
        EXPECT_LE(form->width(), 1366);
        EXPECT_LE(form->height(), 768 - 60);
        // The screen of the test run may be lower than 768, so the form is held to both limits.
        EXPECT_LE(form->height(), QGuiApplication::primaryScreen()->geometry().height());
        QPushButton* ok = Button(*form, "OK");
        ASSERT_NE(ok, nullptr);
        EXPECT_LE(ok->geometry().bottom(), form->height());
        EXPECT_LE(ok->geometry().right(), form->width());
        const auto* label = form->findChild<QLabel*>(QStringLiteral("Message"));
        // The message has to end above the buttons; fitting inside the form would not exclude that
        // the two overlap.
        EXPECT_LE(label->geometry().bottom(), ok->y());
        QPushButton* copy = Button(*form, "CopyAll");
        // Checks both directions: a cut text must offer the button and a whole one must not. An
        // uncut case therefore ends here, as there is no button to click.
        ASSERT_EQ(copy != nullptr, c.Cut) << "a cut text can be copied whole";
        if (!copy)
            continue;
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Text);
    }
}

TEST_F(MessageDialogTest, AtASystemStopQuestionsAreAnsweredYesAndOtherDialogsClosed)
{
    // Installed directly, without ScriptedDialogRunner around it, so the function decides the
    // result by itself. A question with a Yes button is answered Yes, which gives 2 or true; a
    // dialog without one ends as Rejected.
    const TScopedDialogRunner runner(AnswerDialogAtSystemStop);
    // The close question of a changed sheet stores it instead of keeping the program alive.
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save the changes?")), 2);
    EXPECT_TRUE(AskYesNo(QStringLiteral("Store?")));
    EXPECT_EQ(
        ShowMessageDlg(QStringLiteral("Done"), mtInformation, { mbOK }, 0), int(QDialog::Rejected));
    // A plain dialog, not a message form, so the runner must also cope with a dialog that has none
    // of the named buttons.
    QDialog other;
    EXPECT_EQ(ExecDialog(other), int(QDialog::Rejected));
}

// A short message does not make the box so narrow that the window manager cuts its title.
TEST_F(MessageDialogTest, AShortMessageLeavesRoomForTheWholeTitle)
{
    // The caption of the first kind comes from the application's name and those of the others from
    // the kind, so the titles differ in length while the message stays at two letters.
    for (const TMsgDlgType kind : { mtCustom, mtInformation, mtConfirmation }) {
        const std::unique_ptr<TMessageForm> form
            = CreateMessageForm(QStringLiteral("OK"), kind, { mbOK });
        const int title = QFontMetrics(QApplication::font()).horizontalAdvance(form->windowTitle());
        // Asks for 100 pixels beyond the title. The window manager draws the title bar, so the
        // application's font serves as an estimate of the title's width.
        EXPECT_GE(form->width(), title + 100) << form->windowTitle().toStdString();
    }
}

// A wizard page of wrapped radio buttons, taller than its texts need: each text still starts
// beside its button, and a click on the text chooses the button.
TEST(WrappedRadioGroup, TextsStartBesideTheirButtonsAndAClickOnOneChooses)
{
    QWidget page;
    page.setLayout(new QVBoxLayout);
    QButtonGroup* group
        = AddWrappedRadioGroup(&page, QStringLiteral("rgWhere"), QStringLiteral("Where"),
            { QStringLiteral("I want to store all the semio sheets and other information on this "
                             "computer."),
                QStringLiteral("On a database server.") });
    // 400 pixels are more than the two texts need, so the layout has height to spare. A text
    // centred in a label stretched that way would start well below its button.
    page.resize(420, 400);
    page.show();
    // Lets the layout take effect before any position is measured.
    QApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        auto* radio = page.findChild<QRadioButton*>(QStringLiteral("rgWhere_%1").arg(i));
        auto* label = page.findChild<QLabel*>(QStringLiteral("rgWhere_label_%1").arg(i));
        ASSERT_NE(radio, nullptr);
        ASSERT_NE(label, nullptr);
        // The label's own position does not tell where its text begins, so the drawn label is
        // searched from the top for the first row with a dark pixel. The inner break leaves only
        // that row; the outer loop then stops because firstInk is no longer negative.
        const QImage text = label->grab().toImage();
        int firstInk = -1;
        for (int y = 0; y < text.height() && firstInk < 0; ++y)
            for (int x = 0; x < text.width(); ++x)
                if (qGray(text.pixel(x, y)) < 100) {
                    firstInk = y;
                    break;
                }
        ASSERT_GE(firstInk, 0) << i;
        // Label and button each have their own coordinates; both are mapped to the page so that
        // they can be compared.
        const int textTop = label->mapTo(&page, QPoint(0, firstInk)).y();
        const QRect button(radio->mapTo(&page, QPoint(0, 0)), radio->size());
        // Together with the next check this gives a range: the text starts no more than 2 pixels
        // above the button's top and no lower than its centre.
        EXPECT_LE(textTop, button.center().y()) << "the text starts beside its button " << i;
        EXPECT_GE(textTop, button.top() - 2) << i;
    }
    auto* second = page.findChild<QLabel*>(QStringLiteral("rgWhere_label_1"));
    // The click lands on the label and not on the radio button. The group's ids follow the order
    // of the texts from 0, so the second text gives 1; with nothing chosen checkedId would be -1.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(group->checkedId(), 1);
}

// The update check's message names the download page: a drag of the mouse over the message
// selects it, and Ctrl+C then copies what was selected, the address as it is written (without
// the break chances a long address gets to wrap). Without a selection, Ctrl+C in the message
// still copies the whole box.
TEST_F(MessageDialogTest, TheMessageCanBeSelectedWithTheMouseAndCopied)
{
    // Long and without spaces, the kind of text that needs extra break chances to wrap inside the
    // box.
    const QString address = QStringLiteral(
        "https://downloads.example.org/ordanix/releases/ordanix-setup-9.9.1-for-every-user.exe");
    const QString text = QStringLiteral("A new version of Ordanix (9.9.1) is available.\n\n"
                                        "Its download page will open in your browser: ")
        + address;
    QString selected;
    QString whole;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* message = d.findChild<QLabel*>(QStringLiteral("Message"));
        QGuiApplication::clipboard()->clear();
        // A click without a drag selects nothing, so the copy that follows takes the whole box.
        QTest::mouseClick(message, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::keyClick(message, Qt::Key_C, Qt::ControlModifier);
        whole = QGuiApplication::clipboard()->text();
        // Press, move and release are sent separately to make a drag, from the top left corner to
        // the bottom right one, so that the selection reaches the end of the text.
        QTest::mousePress(message, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseMove(message, QPoint(message->width() - 1, message->height() - 1));
        QTest::mouseRelease(
            message, Qt::LeftButton, {}, QPoint(message->width() - 1, message->height() - 1));
        // The clipboard still holds the whole box, which contains the address too, so it is
        // emptied before the second copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(message, Qt::Key_C, Qt::ControlModifier);
        selected = QGuiApplication::clipboard()->text();
        Button(d, "OK")->click();
    }));
    ShowMessageDlg(text, mtInformation, { mbOK }, 0);
    // A divider at the start marks a copy of the whole box; a copied selection would begin with
    // the message.
    EXPECT_TRUE(whole.startsWith(QStringLiteral("---"))) << whole.toStdString();
    EXPECT_TRUE(whole.contains(address)) << whole.toStdString();
    EXPECT_TRUE(selected.endsWith(address)) << selected.toStdString();
    // U+200B is the zero-width space. One inside the address would already fail the check above;
    // this one covers the rest of the selection.
    EXPECT_FALSE(selected.contains(QChar(0x200B)));
}
