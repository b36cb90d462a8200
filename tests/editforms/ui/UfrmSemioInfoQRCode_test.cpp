/*
 * Drives the QR code item dialog from scripts and checks what it leaves in the caller's strings,
 * in its message boxes and in the web page opener. A test packs content and colour into an item
 * text, runs the dialog through the fixture, acts on widgets found by object name, and unpacks the
 * text afterwards. The fixture puts a recording opener in place of the real one and restores the
 * internet services after the test, so no browser starts and a shortener setting does not reach
 * the next test. Scripts run while the dialog is up, so values they need to pass out go through
 * locals captured by reference.
 */
#include "source/editforms/ui/UfrmSemioInfoQRCode.h"

#include "EditFormsTestSupport.h"

#include "source/foundation/ui/UDialogRunner.h"
#include "source/online/UUtilsInternet.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheetItem.h"
#include "tests/support/LocalHttpServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// Goes through the sheet item's own writer, so the tests need not know how content and colour are
// laid out behind the code digits. ContentOf is the reverse.
QString QRText(const QString& content, TColor32 color)
{
    QString text = QStringLiteral("1000000200");
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(text, content, color);
    return text;
}

QString ContentOf(const QString& text, TColor32* color = nullptr)
{
    // The getter always needs a variable for the colour, even when the caller did not ask for it.
    TColor32 found = clBlack32;
    const QString content = TSemioSheetItem::SemioTextGetQRCodeSemioInfo(text, found);
    if (color)
        *color = found;
    return content;
}

class QRCodeDialogTest : public ItemDialogTest
{
protected:
    void SetUp() override
    {
        ItemDialogTest::SetUp();
        FServices = InternetServices();
        // SetWebPageOpener hands back the opener it replaces, which is kept for TearDown.
        // Returning true reports the page as opened.
        FOpener = SetWebPageOpener([this](const QUrl& url) {
            Opened << url.toString();
            return true;
        });
    }
    void TearDown() override
    {
        // The recording opener captures this fixture, so it has to be taken out before the fixture
        // is destroyed.
        SetWebPageOpener(FOpener);
        SetInternetServices(FServices);
        ItemDialogTest::TearDown();
    }
    // Changes a copy of the current services, so the other settings stay as they are. The default
    // address is only for tests that look at the button without clicking it, as nothing needs to
    // answer there.
    static void EnableShortener(const QString& baseUrl = QStringLiteral("http://127.0.0.1:1"))
    {
        TInternetServices services = InternetServices();
        services.ShortenerEnabled = true;
        services.ShortenerBaseUrl = baseUrl;
        SetInternetServices(services);
    }
    // Runs the dialog as the sheet editor does; nested dialogs (messages, questions) go to
    // onMessage.
    bool Run(QString& text, QString& textEx, QString& title,
        const std::function<void(QDialog&)>& act,
        const std::function<void(QDialog&)>& onMessage = {})
    {
        // The runner is called for the dialog itself and again for each dialog opened from it. The
        // object name tells them apart: the main one goes to act, and any other has its message
        // text recorded first, so Messages is filled even without onMessage.
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            if (d.objectName() == u"frmSemioInfoQRCode")
                act(d);
            else {
                Messages << d.findChild<QLabel*>(QStringLiteral("Message"))->text();
                if (onMessage)
                    onMessage(d);
            }
        }));
        return ExecuteQRCodeItemDialog(nullptr, text, textEx, title);
    }
    static QLineEdit& Contents(QDialog& d) { return *d.findChild<QLineEdit*>("edtContents"); }
    // The button must exist, since the pointer is dereferenced unchecked. ClickButtonNamed reports
    // a missing one as a test failure instead.
    static QPushButton& Button(QDialog& d, const char* name)
    {
        return *d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Returns void because FAIL() leaves the function with a plain return. After a failure the
    // calling script carries on.
    static void ClickButtonNamed(QDialog& d, const char* name)
    {
        for (auto* button : d.findChildren<QPushButton*>())
            if (button->objectName() == QString::fromLatin1(name)) {
                button->click();
                return;
            }
        FAIL() << name;
    }

    QStringList Opened;
    QStringList Messages;

private:
    TInternetServices FServices;
    TWebPageOpener FOpener;
};

TEST_F(QRCodeDialogTest, ShortenIsOfferedOnlyForAddressesBetweenSlashes)
{
    EnableShortener();
    struct TCase
    {
        const char* Content;
        bool Enabled;
    } const cases[] = {
        { "https://www.example.com/page", true },
        { "http://www.example.com/a/b?x=1", true },
        { "https://example.com/page", false }, // no "www." host after the slash
        { "https://www.example.com", false }, // ends right after its host
        { "www.example.com/page", false }, // no slash in front of the host
        { "just some words", false },
        { "", false },
    };
    QString text = QRText(QString(), clBlack32);
    QString textEx;
    QString title;
    Run(text, textEx, title, [&](QDialog& d) {
        // One dialog serves all rows, so the button must also switch off again, as it does between
        // the second and third row. The state is read right after setText, so it has to follow the
        // edit at once.
        for (const TCase& c : cases) {
            Contents(d).setText(QString::fromLatin1(c.Content));
            EXPECT_EQ(Button(d, "btnShorten").isEnabled(), c.Enabled) << c.Content;
        }
    });
}

TEST_F(QRCodeDialogTest, TheShortenerIsOffUntilSwitchedOn)
{
    EXPECT_FALSE(InternetServices().ShortenerEnabled);
    // This address would qualify if the shortener were on, so only the switch can disable the
    // button.
    QString text = QRText(QStringLiteral("https://www.example.com/page"), clBlack32);
    QString textEx;
    QString title;
    // Starts as true so that a script that never ran fails the test.
    bool enabled = true;
    Run(text, textEx, title, [&](QDialog& d) { enabled = Button(d, "btnShorten").isEnabled(); });
    EXPECT_FALSE(enabled);
}

TEST_F(QRCodeDialogTest, ShortenReplacesTheContentWithTheServersAnswer)
{
    LocalHttpServer server;
    std::string asked;
    // The handler is registered before the server starts, and the server runs before its address
    // goes to the dialog.
    server.Http().Get(
        "/l/yourls-api.php", [&](const httplib::Request& req, httplib::Response& res) {
            asked = req.get_param_value("url");
            res.set_content("https://ord.nx/q7", "text/plain");
        });
    server.Start();
    EnableShortener(server.Url(QString()));
    QString text = QRText(QStringLiteral("https://www.example.com/page?id=5"), clBlack32);
    QString textEx;
    QString title;
    ASSERT_TRUE(Run(text, textEx, title, [&](QDialog& d) {
        // The next line already expects the answer, so the click must not return before the
        // request is finished.
        Button(d, "btnShorten").click();
        EXPECT_EQ(Contents(d).text(), QStringLiteral("https://ord.nx/q7"));
        ClickButtonNamed(d, "btnOk");
    }));
    EXPECT_EQ(asked, "https://www.example.com/page?id=5");
    EXPECT_EQ(ContentOf(text), QStringLiteral("https://ord.nx/q7"));
}

TEST_F(QRCodeDialogTest, AShortenerThatCannotBeReachedIsReportedAndTheContentKept)
{
    EnableShortener(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::UnusedPort()));
    QString text = QRText(QStringLiteral("https://www.example.com/page"), clBlack32);
    QString textEx;
    QString title;
    Run(text, textEx, title, [&](QDialog& d) {
        Button(d, "btnShorten").click();
        EXPECT_EQ(Contents(d).text(), QStringLiteral("https://www.example.com/page"));
    });
    // ASSERT stops the test here when no message came, so Messages[0] is never read from an empty
    // list.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_FALSE(Messages[0].isEmpty());
}

TEST_F(QRCodeDialogTest, OpenShowsTheAddressAndOpensOnlyWebPages)
{
    struct TCase
    {
        const char* Content;
        bool Asked;
    } const cases[] = {
        { "https://www.example.com/page", true },
        { "http://example.com", true },
        { "file:///etc/passwd", false },
        { "/etc/passwd", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "C:\\Windows\\notepad.exe", false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        // Both lists belong to the fixture and grow with every Run, so each row starts them
        // afresh.
        Opened.clear();
        Messages.clear();
        QString text = QRText(QString::fromLatin1(c.Content), clBlack32);
        QString textEx;
        QString title;
        Run(
            text, textEx, title, [&](QDialog& d) { Button(d, "btnOpen").click(); },
            [](QDialog& d) {
                // A refusal may have no Yes button, so its absence is accepted. If a refused
                // address did bring up the question, this click would open it and the Opened check
                // below would fail.
                if (auto* yes = d.findChild<QPushButton*>("Yes"))
                    yes->click();
            });
        // Every row gives exactly one message: the question for a web page, a refusal for the
        // rest.
        ASSERT_EQ(Messages.size(), 1);
        if (c.Asked) {
            EXPECT_TRUE(Messages[0].contains(QString::fromLatin1(c.Content)))
                << Messages[0].toStdString();
            EXPECT_EQ(Opened, QStringList { QString::fromLatin1(c.Content) });
        } else {
            EXPECT_TRUE(Opened.isEmpty());
        }
    }
    // Answering No opens nothing.
    Opened.clear();
    QString text = QRText(QStringLiteral("https://www.example.com/"), clBlack32);
    QString textEx;
    QString title;
    Run(
        text, textEx, title, [&](QDialog& d) { Button(d, "btnOpen").click(); },
        [](QDialog& d) { ClickButtonNamed(d, "No"); });
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(QRCodeDialogTest, ColoursLoadAndTheDefaultIsBlack)
{
    TExtraInfoEx ex;
    ex.SetSemioAction_OpenSemioSheetTitle(QStringLiteral("Next"));
    // Starts red so that the default button has something to change.
    QString text = QRText(QStringLiteral("hello"), clRed32);
    QString textEx = ex.GetAsString();
    QString title = QStringLiteral("Code");
    QString shown;
    ASSERT_TRUE(Run(text, textEx, title, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("QR-Code Semio"));
        auto* color = d.findChild<QComboBox*>("cbxColor");
        shown = color->currentText();
        // The current entry's data holds the raw colour value, so the check does not depend on the
        // entry's caption.
        EXPECT_EQ(color->currentData().toUInt(), Raw(clRed32));
        Button(d, "btnDefaultColors").click();
        EXPECT_EQ(color->currentData().toUInt(), Raw(clBlack32));
        ClickButtonNamed(d, "btnOk");
    }));
    EXPECT_FALSE(shown.isEmpty());
    TColor32 color = clRed32;
    EXPECT_EQ(ContentOf(text, &color), QStringLiteral("hello"));
    EXPECT_EQ(color, clBlack32);
    // The item's actions are kept.
    EXPECT_EQ(textEx, ex.GetAsString());
}

TEST_F(QRCodeDialogTest, OkAfterOnlyATitleChangeKeepsTheTexts)
{
    // The colour is not the default black, so falling back to black at OK would change the text
    // and fail the comparison.
    const QString original
        = QRText(QStringLiteral("https://www.example.com/"), Color32(0, 0, 0x80));
    QString text = original;
    QString textEx;
    QString title = QStringLiteral("Old");
    ASSERT_TRUE(Run(text, textEx, title, [&](QDialog& d) {
        d.findChild<QLineEdit*>("edtTitle")->setText(QStringLiteral("New"));
        ClickButtonNamed(d, "btnOk");
    }));
    EXPECT_EQ(title, QStringLiteral("New"));
    EXPECT_EQ(text, original);
}

TEST_F(QRCodeDialogTest, TooMuchDataIsShownAndRefusedAtOk)
{
    // A QR code holds at most 2953 bytes in byte mode, so 10000 letters cannot fit at any size.
    QString text = QRText(QString(10000, u'x'), clBlack32);
    QString textEx;
    QString title;
    QString previewText;
    EXPECT_FALSE(Run(text, textEx, title, [&](QDialog& d) {
        previewText = d.findChild<QLabel*>("imgPreview")->text();
        // OK brings up the message and leaves the dialog open, so the script goes on with the same
        // dialog.
        ClickButtonNamed(d, "btnOk");
        EXPECT_TRUE(d.isVisible());
        // Shortening the content makes the code fit again.
        Contents(d).setText(QStringLiteral("short"));
        EXPECT_TRUE(d.findChild<QLabel*>("imgPreview")->text().isEmpty());
        ClickButtonNamed(d, "btnCancel");
    }));
    EXPECT_EQ(previewText, QStringLiteral("Too much data in the QR-Code"));
    // Exactly one entry: the preview shows the problem in its label, and only OK raises a message.
    EXPECT_EQ(Messages, QStringList { QStringLiteral("Too much data in the QR-Code") });
    // Cancel leaves the caller's texts alone.
    EXPECT_EQ(ContentOf(text).size(), 10000);
}

} // namespace
