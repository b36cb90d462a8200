#include "source/foundation/ui/print/UfrmPrintPreview.h"

#include "platform/base/UException.h"
#include "platform/print/PrinterSettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/print/UfrmPaperSetup.h"
#include "tests/platform/print/SampleDocument.h"
#include "source/foundation/threads/UClock.h"
#include "source/foundation/threads/USyncQueue.h"
#include "tests/support/FakeFacebook.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OrdinaryUser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QScreen>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QTabBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// These tests run without a print service: libcups is pointed at a socket nobody listens on.
const bool NoPrintService = [] {
    qputenv("CUPS_SERVER", "/tmp/ordanix-no-print-service.sock");
    return true;
}();

// The window with its printing recorded instead of sent to a printer.
class TRecordingPreview : public TfrmPrintPreview
{
public:
    struct TJob
    {
        int From;
        int To;
        int Copies;
    };
    std::vector<TJob> Jobs;

protected:
    void PrintPages(int fromPage, int toPage, int copies) override
    {
        Jobs.push_back({ fromPage, toPage, copies });
    }
};

class PrintPreviewWindow : public ::testing::Test
{
protected:
    void AddPages(int count)
    {
        TPrintPreview& preview = *FWindow.PrintPreview();
        for (int i = 0; i < count; ++i) {
            QPainter& painter = preview.BeginPage();
            sample::DrawPage(painter, preview.Document().PageSize(), preview.TotalPages());
            preview.EndPage();
        }
    }
    QTabBar& Tabs() { return *FWindow.findChild<QTabBar*>(QStringLiteral("tabPages")); }
    QComboBox& Zoom() { return *FWindow.findChild<QComboBox*>(QStringLiteral("cbxZoom")); }
    QAction& Action(const char* name) { return *FWindow.findChild<QAction*>(QLatin1String(name)); }
    QStringList TabCaptions()
    {
        QStringList captions;
        for (int i = 0; i < Tabs().count(); ++i)
            captions << Tabs().tabText(i);
        return captions;
    }

    TRecordingPreview FWindow;
};

TEST_F(PrintPreviewWindow, ZoomListAndItsSeparator)
{
    QStringList captions;
    for (int i = 0; i < Zoom().count(); ++i)
        captions << Zoom().itemText(i);
    EXPECT_EQ(captions,
        (QStringList { u"25%"_s, u"50%"_s, u"100%"_s, u"150%"_s, u"200%"_s, u"-"_s, u"Page Width"_s,
            u"Page Height"_s, u"Whole Width"_s }));
    EXPECT_EQ(Zoom().currentText(), u"Whole Width");
    EXPECT_EQ(FWindow.PrintPreview()->ZoomState(), zsZoomToFit);

    Zoom().setCurrentIndex(1);
    Q_EMIT Zoom().activated(1);
    EXPECT_EQ(FWindow.PrintPreview()->ZoomState(), zsZoomOther);
    EXPECT_EQ(FWindow.PrintPreview()->Zoom(), 50);

    Zoom().setCurrentIndex(5);
    Q_EMIT Zoom().activated(5);
    EXPECT_EQ(Zoom().currentIndex(), 1) << "the separator keeps the previous zoom";
    EXPECT_EQ(FWindow.PrintPreview()->Zoom(), 50);

    Zoom().setCurrentIndex(6);
    Q_EMIT Zoom().activated(6);
    EXPECT_EQ(FWindow.PrintPreview()->ZoomState(), zsZoomToWidth);
}

// Counts the layouts of the preview after the window is shown: each time its page area (the
// viewport) is given another size, and each time a scroll bar comes or goes. A preview that
// lays itself out again for ever would keep the event loop busy without end; past a hundred
// layouts in a row its page area hears of no more sizes, which ends the round.
class TLayoutCounter : public QObject
{
public:
    explicit TLayoutCounter(TPrintPreview& preview)
        : FViewport(*preview.viewport())
    {
        for (QWidget* watched : std::initializer_list<QWidget*> {
                 preview.viewport(), preview.horizontalScrollBar(), preview.verticalScrollBar() })
            watched->installEventFilter(this);
    }
    int Layouts = 0;
    // A new round of layouts begins (the window was resized).
    void Resized() { FInRound = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide)
            return false;
        ++Layouts;
        ++FInRound;
        return watched == &FViewport && type == QEvent::Resize && FInRound > 100;
    }

private:
    QWidget& FViewport;
    int FInRound = 0;
};

// The layouts made while the events the window posts to itself are delivered, round after
// round: a preview that settles makes none in the later rounds, one that keeps laying itself
// out (a scroll bar that comes and goes) makes some in every round.
struct TSettling
{
    int Layouts = 0;
    int InLaterRounds = 0;
};
TSettling LayoutsUntilSettled(TLayoutCounter& counter)
{
    constexpr int Rounds = 30;
    constexpr int Later = 20;
    const int before = counter.Layouts;
    int beforeLater = before;
    for (int round = 0; round < Rounds; ++round) {
        if (round == Rounds - Later)
            beforeLater = counter.Layouts;
        QCoreApplication::processEvents();
    }
    return { counter.Layouts - before, counter.Layouts - beforeLater };
}

// An empty page of either orientation in the preview, at every zoom of its list, the window at
// its first size and then resized through sizes up to a 1366 x 768 screen: after each resize
// the preview lays itself out once or twice (the new size, a scroll bar) and then stays as it
// is. The fitting zooms show what they promise without a bar across it: the whole page, the
// page's width, the page's height.
TEST(PrintPreviewFit, ThePageSettlesOnOneLayoutAfterEveryResize)
{
    const QSize sizes[] = { { 900, 700 }, { 1366, 768 }, { 1000, 700 }, { 900, 600 }, { 800, 700 },
        { 1200, 650 }, { 700, 500 }, { 1100, 768 }, { 640, 480 }, { 1366, 600 }, { 900, 700 } };
    for (const TPrinterOrientation orientation : { poPortrait, poLandscape }) {
        TfrmPrintPreview window;
        TPrintPreview& preview = *window.PrintPreview();
        preview.Document().SetPaperType(pA4);
        preview.Document().SetOrientation(orientation);
        (void)preview.BeginPage();
        preview.EndPage();
        auto* zoom = window.findChild<QComboBox*>(u"cbxZoom"_s);
        ASSERT_NE(zoom, nullptr);
        for (int option = 0; option < zoom->count(); ++option) {
            if (zoom->itemText(option) == u"-")
                continue;
            zoom->setCurrentIndex(option);
            Q_EMIT zoom->activated(option);
            TLayoutCounter counter(preview);
            window.resize(sizes[0]);
            window.show();
            for (const QSize& size : sizes) {
                SCOPED_TRACE(testing::Message()
                    << (orientation == poLandscape ? "landscape, " : "portrait, ")
                    << zoom->itemText(option).toStdString() << ", " << size.width() << " x "
                    << size.height());
                counter.Resized();
                window.resize(size);
                const TSettling settling = LayoutsUntilSettled(counter);
                EXPECT_EQ(settling.InLaterRounds, 0) << "the preview keeps laying itself out";
                EXPECT_LE(settling.Layouts, 3);
                const bool across = preview.horizontalScrollBar()->isVisible();
                const bool down = preview.verticalScrollBar()->isVisible();
                switch (preview.ZoomState()) {
                case zsZoomToFit:
                    EXPECT_FALSE(across || down) << "the whole page does not show";
                    break;
                case zsZoomToWidth:
                    EXPECT_FALSE(across) << "the page's width does not show";
                    break;
                case zsZoomToHeight:
                    EXPECT_FALSE(down) << "the page's height does not show";
                    break;
                case zsZoomOther:
                    break;
                }
            }
            window.hide();
            QCoreApplication::processEvents();
        }
    }
}

// The preview opens over its owner, a main window filling the screen, with the whole window on
// the screen, however much smaller than the preview's own size the screen is.
TEST(PrintPreviewPlacement, TheWindowOpensWholeOnTheScreen)
{
    QMainWindow owner;
    const QRect area = owner.screen()->availableGeometry();
    owner.setGeometry(area);
    owner.show();
    TfrmPrintPreview preview(&owner);
    // Its own size larger than the screen, as on a small screen (910 x 600) whatever this one is.
    preview.resize(preview.size().expandedTo(area.size() + QSize(100, 100)));
    preview.show();
    QApplication::processEvents();
    const QRect frame = preview.frameGeometry();
    EXPECT_TRUE(area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    preview.close();
}

TEST_F(PrintPreviewWindow, TabsFollowThePagesAndOnePageHidesThem)
{
    FWindow.show();
    AddPages(1);
    EXPECT_FALSE(Tabs().isVisible());
    EXPECT_FALSE(Action("actDeletePage").isEnabled());
    FWindow.DeleteCurrentPage();
    EXPECT_EQ(FWindow.PrintPreview()->TotalPages(), 1) << "the last page is never deleted";

    AddPages(2);
    EXPECT_TRUE(Tabs().isVisible());
    EXPECT_EQ(TabCaptions(), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    Tabs().setCurrentIndex(1);
    EXPECT_EQ(FWindow.PrintPreview()->CurrentPage(), 2);
    EXPECT_TRUE(Action("actDeletePage").isEnabled());

    // The remaining tabs keep their captions; the page after the deleted one is shown.
    FWindow.DeleteCurrentPage();
    EXPECT_EQ(FWindow.PrintPreview()->TotalPages(), 2);
    EXPECT_EQ(TabCaptions(), (QStringList { u"1"_s, u"3"_s }));
    EXPECT_EQ(FWindow.PrintPreview()->CurrentPage(), 2);
    EXPECT_EQ(Tabs().currentIndex(), 1);

    FWindow.Clear();
    EXPECT_EQ(Tabs().count(), 0);
    EXPECT_FALSE(Tabs().isVisible());
}

TEST_F(PrintPreviewWindow, PrintMultipleTimesAsksUntilANumberAndIsCapped)
{
    AddPages(2);
    struct TCase
    {
        QStringList Answers; // the last one is accepted unless it is "cancel"
        int Asked;
        int Copies; // 0: nothing printed
    };
    const TCase cases[] = {
        { { u"abc"_s, u"-1"_s, u"2.5"_s, u"3"_s }, 4, 3 },
        { { u"0"_s }, 1, 0 },
        { { u"-4"_s }, 1, 0 },
        { { u"x"_s, u"cancel"_s }, 2, 0 },
        { { u"100000"_s }, 1, TfrmPrintPreview::MaxCopies },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Answers.join(u' ').toStdString());
        FWindow.Jobs.clear();
        int asked = 0;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            auto* input = qobject_cast<QInputDialog*>(&dialog);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->windowTitle(), u"Print");
            EXPECT_EQ(input->labelText(), u"Number of copies");
            EXPECT_EQ(input->textValue(), u"1");
            const QString answer = c.Answers.value(asked++);
            if (answer == u"cancel") {
                dialog.reject();
                return;
            }
            input->setTextValue(answer);
            dialog.accept();
        }));
        FWindow.PrintMultipleTimes();
        EXPECT_EQ(asked, c.Asked);
        if (c.Copies == 0) {
            EXPECT_TRUE(FWindow.Jobs.empty());
        } else {
            ASSERT_EQ(FWindow.Jobs.size(), 1u);
            EXPECT_EQ(FWindow.Jobs[0].From, 1);
            EXPECT_EQ(FWindow.Jobs[0].To, 0);
            EXPECT_EQ(FWindow.Jobs[0].Copies, c.Copies);
        }
    }

    FWindow.Jobs.clear();
    FWindow.PrintPreview()->SetCurrentPage(2);
    FWindow.PrintCurrentPage();
    ASSERT_EQ(FWindow.Jobs.size(), 1u);
    EXPECT_EQ(FWindow.Jobs[0].From, 2);
    EXPECT_EQ(FWindow.Jobs[0].To, 2);
}

TEST_F(PrintPreviewWindow, PageSetupWithoutPrinterSetsPaperAndAsksForNewPages)
{
    PrinterSettingsInstance() = TPrinterSettings();
    PrinterSettingsInstance().SetPrinterName(u"Gone"_s);
    int reprints = 0;
    FWindow.SetOnReprintNeeded([&](TPrintPreview& preview) {
        ++reprints;
        EXPECT_EQ(&preview, FWindow.PrintPreview());
    });
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) {
            auto* setup = qobject_cast<TfrmPaperSetup*>(&dialog);
            ASSERT_NE(setup, nullptr);
            // Without the system's printers the PDF file printer is the one offered.
            auto* printers = dialog.findChild<QComboBox*>(u"cbxPrinter"_s);
            ASSERT_NE(printers, nullptr);
            EXPECT_EQ(printers->count(), 1);
            EXPECT_EQ(setup->PrinterName(), u"PDF file"_s);
            EXPECT_EQ(setup->PaperType(), pA4);
            setup->SetPaperType(pLetter);
            setup->SetOrientation(poLandscape);
            dialog.findChild<QPushButton*>(u"btnOk"_s)->click();
        }));
        FWindow.PrinterSetup();
    }
    EXPECT_EQ(reprints, 1);
    EXPECT_EQ(PrinterSettingsInstance().PaperType(), pLetter);
    EXPECT_EQ(PrinterSettingsInstance().Orientation(), poLandscape);
    EXPECT_EQ(PrinterSettingsInstance().PrinterName(), u"PDF file"_s);
    EXPECT_EQ(FWindow.PrintPreview()->Document().PaperSize(), QSize(2794, 2159));
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
        FWindow.PrinterSetup();
    }
    EXPECT_EQ(reprints, 1) << "cancelled: nothing to draw again";
    PrinterSettingsInstance() = TPrinterSettings();
}

class PrintPreviewFiles : public PrintPreviewWindow
{
protected:
    // Answers the save dialog with a name in the temporary folder and a filter; a message that
    // follows is read into Told and closed with OK.
    [[nodiscard]] TScopedDialogRunner Answer(const QString& name, const QString& filterStart)
    {
        return TScopedDialogRunner(Answering(name, filterStart));
    }
    [[nodiscard]] TDialogRunner Answering(const QString& name, const QString& filterStart)
    {
        return ScriptedDialogRunner([this, name, filterStart](QDialog& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files) {
                const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
                auto* ok = dialog.findChild<QPushButton*>(u"OK"_s);
                ASSERT_TRUE(message && ok) << dialog.objectName().toStdString();
                Told << message->text();
                ok->click();
                return;
            }
            for (const QString& filter : files->nameFilters())
                if (filter.startsWith(filterStart))
                    files->selectNameFilter(filter);
            // The user types the name into the dialog's file name box.
            files->setDirectory(FDir.path());
            auto* edit = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_NE(edit, nullptr);
            edit->setText(name);
            dialog.done(QDialog::Accepted);
        });
    }

    QTemporaryDir FDir;
    QStringList Told;
};

// Without a printer, Print writes every page into a PDF file the user names.
TEST_F(PrintPreviewFiles, PrintWithoutAPrinterWritesTheNamedPdfFile)
{
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(3);
    FWindow.SetTitle(u"Week plan"_s);
    ASSERT_TRUE(FWindow.findChild<QPushButton*>(u"btnPrint"_s)->isEnabled());
    {
        const auto runner = Answer(u"week"_s, u"PDF"_s);
        FWindow.Print();
    }
    QFile pdf(FDir.filePath(u"week.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the name gets the filter's extension";
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page>>")
            + bytes.count("/Type /Page ") + bytes.count("/Type /Page/"),
        3)
        << "every page";

    // Cancelled: nothing is written.
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([](QDialog& dialog) { dialog.reject(); }));
        FWindow.Print();
    }
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList { u"week.pdf"_s });
}

// A clock that has moved on by a step each time it is read.
class TSteppingClock : public IClock
{
public:
    explicit TSteppingClock(quint64 stepMs)
        : FStep(stepMs)
    { }
    quint64 NowMs() const override { return FNow += FStep; }
    void WaitFor(quint64, const std::function<bool()>&) override { }

private:
    quint64 FStep;
    mutable quint64 FNow = 1000;
};

// Notes the progress windows that show anywhere in the program.
class TShownProgress : public QObject
{
public:
    TShownProgress() { qApp->installEventFilter(this); }
    ~TShownProgress() override { qApp->removeEventFilter(this); }
    QStringList Texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == u"FeedbackForm"_s)
            if (auto* label = watched->findChild<QLabel*>(u"lblMessage"_s))
                Texts << label->text();
        return false;
    }
};

// A print that takes longer than a moment shows its progress; a quick one shows nothing.
TEST_F(PrintPreviewFiles, APrintShowsItsProgressOnlyWhenItTakesLongerThanAMoment)
{
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(5);
    for (const quint64 step : { quint64(0), quint64(400) }) {
        SCOPED_TRACE(step);
        FWindow.SetProgressClock(std::make_shared<TSteppingClock>(step));
        TShownProgress shown;
        {
            const auto runner = Answer(u"slow"_s, u"PDF"_s);
            FWindow.Print();
        }
        ASSERT_TRUE(QFile::exists(FDir.filePath(u"slow.pdf"_s)));
        if (step == 0) {
            EXPECT_TRUE(shown.Texts.isEmpty()) << shown.Texts.join(u'|').toStdString();
        } else {
            ASSERT_EQ(shown.Texts.size(), 1);
            EXPECT_TRUE(shown.Texts[0].startsWith(u"Printing ("_s)) << shown.Texts[0].toStdString();
            EXPECT_TRUE(shown.Texts[0].endsWith(u" of 5)"_s)) << shown.Texts[0].toStdString();
        }
        EXPECT_EQ(FWindow.findChild<QDialog*>(u"FeedbackForm"_s), nullptr) << "closed after";
        QFile::remove(FDir.filePath(u"slow.pdf"_s));
    }
}

// A clock that lets a test look at the print while it runs: each reading calls Look with
// the number of readings so far (the first at the print's start, one more per sheet).
class TLookingClock : public IClock
{
public:
    explicit TLookingClock(std::function<void(int reading)> look)
        : FLook(std::move(look))
    { }
    quint64 NowMs() const override
    {
        FLook(++FReadings);
        return 1000;
    }
    void WaitFor(quint64, const std::function<bool()>&) override { }

private:
    std::function<void(int reading)> FLook;
    mutable int FReadings = 0;
};

// The temporary files of safe writers in a folder.
QStringList WriterTempFiles(const QString& folder)
{
    return QDir(folder).entryList({ u".*.~ox-*.tmp"_s }, QDir::Files | QDir::Hidden);
}

// A PDF printed into a file is written under a temporary name beside it: the old file stays
// as it was until the print is done, and a print that fails leaves it and no leftover.
TEST_F(PrintPreviewFiles, APdfPrintReplacesTheFileOnlyWhenDone)
{
    struct TCase
    {
        const char* Name;
        int FailAtReading; // 0: the print succeeds
    };
    const TCase cases[] = { { "done", 0 }, { "failed on the third sheet", 4 } };
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString target = FDir.filePath(u"week.pdf"_s);
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old bytes");
        }
        int looked = 0;
        FWindow.SetProgressClock(std::make_shared<TLookingClock>([&](int reading) {
            if (reading >= 3) {
                // The second sheet is being printed: the PDF is open and written.
                ++looked;
                QFile now(target);
                EXPECT_TRUE(now.open(QIODevice::ReadOnly));
                EXPECT_EQ(now.readAll(), QByteArray("old bytes"));
                EXPECT_EQ(WriterTempFiles(FDir.path()).size(), 1)
                    << WriterTempFiles(FDir.path()).join(u' ').toStdString();
            }
            if (reading == c.FailAtReading)
                throw EFileError(u"No space left on device"_s);
        }));
        {
            // The user names the old file and answers Yes to replacing it.
            TScopedDialogRunner runner([this](QDialog& dialog) {
                if (qobject_cast<QFileDialog*>(&dialog))
                    return Answering(u"week"_s, u"PDF"_s)(dialog);
                return ScriptedDialogRunner([](QDialog& question) {
                    question.findChild<QPushButton*>(u"Yes"_s)->click();
                })(dialog);
            });
            if (c.FailAtReading == 0)
                FWindow.Print();
            else
                EXPECT_THROW(FWindow.Print(), EFileError);
        }
        EXPECT_GE(looked, 1);
        QFile pdf(target);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        if (c.FailAtReading == 0)
            EXPECT_TRUE(bytes.startsWith("%PDF-")) << bytes.left(20).toStdString();
        else
            EXPECT_EQ(bytes, QByteArray("old bytes"));
        EXPECT_EQ(WriterTempFiles(FDir.path()), QStringList()) << "no leftover";
        EXPECT_EQ(
            QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"week.pdf"_s });
    }
    FWindow.SetProgressClock(nullptr);
}

// A PDF printed into a file that does not fit (a full disk; here a file size limit) is no
// PDF: the old file stays byte for byte, nothing is left beside it, and the user is told which
// file could not be written and why, in the program's message window.
TEST_F(PrintPreviewFiles, APdfPrintThatDoesNotFitKeepsTheOldFileAndSaysWhy)
{
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(4);
    const QString target = FDir.filePath(u"week.pdf"_s);
    const QByteArray old = "%PDF-1.4 the old week, whole\n%%EOF\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QStringList messages;
    {
        // The user names the old file, answers Yes to replacing it and reads the message.
        TScopedDialogRunner runner([&](QDialog& dialog) {
            if (qobject_cast<QFileDialog*>(&dialog))
                return Answering(u"week"_s, u"PDF"_s)(dialog);
            const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
            messages << (message ? message->text() : u"?"_s);
            auto* yes = dialog.findChild<QPushButton*>(u"Yes"_s);
            auto* ok = dialog.findChild<QPushButton*>(u"OK"_s);
            return ScriptedDialogRunner([yes, ok](QDialog&) { (yes ? yes : ok)->click(); })(dialog);
        });
        const TFileSizeLimit limit(4096);
        FWindow.findChild<QPushButton*>(u"btnPrint"_s)->click();
    }
    QFile pdf(target);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), old);
    EXPECT_EQ(WriterTempFiles(FDir.path()), QStringList()) << "no leftover";
    EXPECT_EQ(
        QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"week.pdf"_s });
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    const QString error = messages.last();
    EXPECT_TRUE(error.contains(u"week.pdf"_s)) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << error.toStdString();
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget& widget)
        : FWidget(widget)
    {
        FWidget.installEventFilter(this);
    }
    ~TPaintCounter() override { FWidget.removeEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }

private:
    QWidget& FWidget;
};

// The closed file dialog is not left drawn over the window while the print runs: the window
// is drawn again before the print starts.
TEST_F(PrintPreviewFiles, TheWindowIsDrawnAgainBeforeTheLongPrintStarts)
{
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(2);
    FWindow.show();
    QCoreApplication::processEvents();
    TPaintCounter paints(FWindow);
    int paintsAtStart = -1;
    FWindow.SetProgressClock(std::make_shared<TLookingClock>([&](int reading) {
        if (reading == 1)
            paintsAtStart = paints.Paints;
    }));
    {
        // The dialog closes as on screen: what it covered waits to be drawn again.
        TScopedDialogRunner runner([this, &paints](QDialog& dialog) {
            const int result = Answering(u"plan"_s, u"PDF"_s)(dialog);
            paints.Paints = 0;
            FWindow.update();
            return result;
        });
        FWindow.Print();
    }
    ASSERT_TRUE(QFile::exists(FDir.filePath(u"plan.pdf"_s)));
    EXPECT_GE(paintsAtStart, 1);
    FWindow.SetProgressClock(nullptr);
}

TEST_F(PrintPreviewFiles, CurrentPageAsPictureAtTheScreenResolution)
{
    AddPages(2);
    FWindow.PrintPreview()->SetPixelsPerInch(100);
    FWindow.PrintPreview()->SetCurrentPage(2);
    {
        const auto runner = Answer(u"page"_s, u"Portable Network Graphics"_s);
        FWindow.DoSaveAsFile();
    }
    const QImage png(FDir.filePath(u"page.png"_s));
    ASSERT_FALSE(png.isNull()) << "the name without extension gets the filter's";
    EXPECT_EQ(Told.size(), 1);
    EXPECT_EQ(png.size(), QSize(827, 1169)); // A4 at 100 pixels per inch
    EXPECT_EQ(png.dotsPerMeterX(), 3937);
    EXPECT_EQ(png.pixel(5, 5), qRgb(255, 255, 255));

    {
        const auto runner = Answer(u"photo"_s, u"JPEG Image File (*.jpeg)"_s);
        FWindow.DoSaveAsFile();
    }
    EXPECT_TRUE(QFileInfo::exists(FDir.filePath(u"photo.jpeg"_s)));
    {
        const auto runner = Answer(u"kept.bmp"_s, u"Portable Network Graphics"_s);
        FWindow.DoSaveAsFile();
    }
    EXPECT_EQ(QImage(FDir.filePath(u"kept.bmp"_s)).size(), QSize(827, 1169));

    {
        const auto runner = Answer(u"all"_s, u"PDF"_s);
        FWindow.DoSaveAsPDF();
    }
    EXPECT_GT(QFileInfo(FDir.filePath(u"all.pdf"_s)).size(), 1000);
}

// A picture holds one page. The user saves the page shown with the preview's Save As File...
// button: of several pages, the user is told that only that page is in the picture and how to
// keep every page; a single page says nothing.
TEST_F(PrintPreviewFiles, SavingOnePageOfSeveralAsAPictureSaysSo)
{
    struct TCase
    {
        int Pages;
        int Shown;
        QStringList Told;
    };
    const TCase cases[] = {
        { 1, 1, {} },
        { 3, 2,
            { u"Only page 2 of 3 was saved as a picture. Save As PDF... keeps every page."_s } },
        { 2, 1,
            { u"Only page 1 of 2 was saved as a picture. Save As PDF... keeps every page."_s } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pages);
        FWindow.Clear();
        AddPages(c.Pages);
        Tabs().setCurrentIndex(c.Shown - 1); // the user clicks the page's tab
        ASSERT_EQ(FWindow.PrintPreview()->CurrentPage(), c.Shown);
        Told.clear();
        const QString name = u"page-of-"_s + QString::number(c.Pages);
        {
            const auto runner = Answer(name, u"Portable Network Graphics"_s);
            FWindow.findChild<QPushButton*>(u"btnSaveAsFile"_s)->click();
        }
        EXPECT_FALSE(QImage(FDir.filePath(name + u".png"_s)).isNull());
        EXPECT_EQ(Told.join(u" | "_s).toStdString(), c.Told.join(u" | "_s).toStdString());
    }
}

// A folder in the picture's place cannot be written: the user is told that it is a folder.
TEST_F(PrintPreviewFiles, PictureOverAFileThatCannotBeWrittenIsRefused)
{
    AddPages(1);
    const QString taken = FDir.filePath(u"taken.png"_s);
    ASSERT_TRUE(QDir().mkpath(taken));
    try {
        FWindow.SaveCurrentPageAs(taken);
        FAIL() << "no exception";
    } catch (const EFileError& e) {
        EXPECT_EQ(e.Message(), u"Unable to write to file " + taken + u". It is a folder.");
    }
    EXPECT_TRUE(QFileInfo(taken).isDir());
}

// A file the user may not write (made read-only) is printed into, saved as PDF or saved as a
// picture: the user is told that it is read-only, which the user can change, and it stays.
TEST_F(PrintPreviewFiles, AReadOnlyFileIsRefusedSayingSoAndStays)
{
    struct TCase
    {
        const char* Button;
        const char16_t* Typed;
        const char16_t* Filter;
        const char16_t* File;
    };
    const TCase cases[] = {
        { "btnPrint", u"week", u"PDF", u"week.pdf" },
        { "btnSaveAsPDF", u"week", u"PDF", u"week.pdf" },
        { "btnSaveAsFile", u"page", u"Portable Network Graphics", u"page.png" },
    };
    PrinterSettingsInstance() = TPrinterSettings();
    AddPages(2);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Button);
        const QString target = FDir.filePath(QString::fromUtf16(c.File));
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
        QStringList messages;
        {
            // The user names the file, answers Yes to replacing it and reads the message.
            TScopedDialogRunner runner([&](QDialog& dialog) {
                if (qobject_cast<QFileDialog*>(&dialog))
                    return Answering(QString::fromUtf16(c.Typed), QString::fromUtf16(c.Filter))(
                        dialog);
                const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
                messages << (message ? message->text() : u"?"_s);
                auto* yes = dialog.findChild<QPushButton*>(u"Yes"_s);
                auto* ok = dialog.findChild<QPushButton*>(u"OK"_s);
                return ScriptedDialogRunner([yes, ok](QDialog&) { (yes ? yes : ok)->click(); })(
                    dialog);
            });
            const TOrdinaryUser user(FDir.path());
            FWindow.findChild<QPushButton*>(QLatin1String(c.Button))->click();
        }
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last().toStdString(),
            QString(u"Unable to write to file "_s + target + u". The file is read-only."_s)
                .toStdString());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "old");
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
            QString::fromUtf16(c.File).toStdString());
        ASSERT_TRUE(QFile::remove(target));
    }
}

TEST_F(PrintPreviewFiles, NothingToSaveWithoutPagesOrWhenCancelled)
{
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        ++shown;
        dialog.reject();
    }));
    FWindow.DoSaveAsFile();
    EXPECT_EQ(shown, 0);
    AddPages(1);
    FWindow.DoSaveAsFile();
    FWindow.DoSaveAsPDF();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(QDir(FDir.path()).isEmpty());
}

// The user takes the name the dialog proposes for the title: the file lands in the folder the
// dialog shows, under the title made into one file name.
TEST_F(PrintPreviewFiles, TheProposedNameOfATitleIsOneFileInTheChosenFolder)
{
    AddPages(1);
    FWindow.SetTitle(u"Week 1/2: Monday \"quoted\""_s);
    QString proposed;
    const auto accept = [&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        files->setDirectory(FDir.path());
        proposed = files->findChild<QLineEdit*>(u"fileNameEdit"_s)->text();
        dialog.done(QDialog::Accepted);
    };
    {
        TScopedDialogRunner runner(ScriptedDialogRunner(accept));
        FWindow.DoSaveAsPDF();
    }
    EXPECT_EQ(proposed, u"Week 12 Monday quoted"_s);
    EXPECT_GT(QFileInfo(FDir.filePath(u"Week 12 Monday quoted.pdf"_s)).size(), 1000);
    {
        TScopedDialogRunner runner(ScriptedDialogRunner(accept));
        FWindow.DoSaveAsFile();
    }
    EXPECT_FALSE(QImage(FDir.filePath(u"Week 12 Monday quoted.png"_s)).isNull());
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 2);
}

// ---- Post on Facebook, against a stand-in of the service on 127.0.0.1 ------------------------

class PrintPreviewFacebookPost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TPrintPreviewFacebook hooks;
        hooks.Settings = FFacebook.Settings();
        hooks.LoadTokens = [this] { return FStored; };
        hooks.SaveTokens = [this](const QString& tokens) {
            FStored = tokens;
            ++FSaves;
        };
        hooks.OpenBrowser = [this](const QUrl& url) { return FFacebook.OpenBrowser(url); };
        SetPrintPreviewFacebook(hooks);
        FWindow = std::make_unique<TRecordingPreview>();
        TPrintPreview& preview = *FWindow->PrintPreview();
        for (int i = 0; i < 2; ++i) {
            QPainter& painter = preview.BeginPage();
            sample::DrawPage(painter, preview.Document().PageSize(), preview.TotalPages());
            preview.EndPage();
        }
        FWindow->SetTitle(u"Week 1/2"_s);
    }
    void TearDown() override
    {
        FWindow.reset();
        SetPrintPreviewFacebook({});
    }

    // Clicks "Post on Facebook" and plays the user: the description typed (empty: cancelled),
    // every message read and closed.
    void Post(const QString& description)
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
                FPrompts << input->windowTitle() + u": "_s + input->labelText();
                if (description.isEmpty()) {
                    dialog.reject();
                    return;
                }
                input->setTextValue(description);
                dialog.accept();
                return;
            }
            QString text;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                text += label->text();
            FMessages << text;
        }));
        FWindow->findChild<QPushButton*>(u"btnFacebook"_s)->click();
        // The transfers run on workers and the sign-in in the browser: their results arrive
        // through the event loop.
        QElapsedTimer clock;
        clock.start();
        const auto settled = [&] {
            return !FWindow->FacebookBusy()
                && !(FWindow->Facebook() && FWindow->Facebook()->Authorizing());
        };
        while (!settled() && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            TSyncQueue::Instance().ProcessPending();
        }
        FFacebook.WaitForBrowser();
        QCoreApplication::processEvents();
    }

    FakeFacebook FFacebook;
    std::unique_ptr<TRecordingPreview> FWindow;
    QString FStored;
    int FSaves = 0;
    QStringList FPrompts;
    QStringList FMessages;
};

TEST_F(PrintPreviewFacebookPost, TheFirstPostSignsInTheNextPostsThePage)
{
    ASSERT_FALSE(FWindow->findChild<QPushButton*>(u"btnFacebook"_s)->isHidden());
    Post(u"Our week"_s);
    ASSERT_EQ(FPrompts.size(), 1);
    EXPECT_EQ(
        FPrompts[0], u"Post on Facebook: Please enter a photo description for \"Week 1/2\""_s);
    EXPECT_EQ(FFacebook.SignIns(), 1);
    EXPECT_TRUE(FWindow->FacebookConnected());
    EXPECT_EQ(FSaves, 1) << "the tokens are kept for the next run";
    EXPECT_FALSE(FStored.isEmpty());
    EXPECT_TRUE(FFacebook.Photos().empty()) << "nothing is posted while signing in";
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].contains(u"sign in"_s)) << FMessages[0].toStdString();

    FWindow->PrintPreview()->SetCurrentPage(2);
    Post(u"Our week"_s);
    EXPECT_EQ(FFacebook.SignIns(), 1);
    const auto photos = FFacebook.Photos();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0].Message, u"Our week"_s);
    const QImage page = QImage::fromData(photos[0].Picture, "JPG");
    EXPECT_FALSE(page.isNull()) << "the current page as a JPEG picture";
    EXPECT_TRUE(photos[0].FileName.endsWith(u".jpg"_s));
    ASSERT_EQ(FMessages.size(), 2);
    EXPECT_EQ(FMessages[1], u"Posted to Facebook"_s);

    // Cancelled: nothing is asked or posted.
    Post(QString());
    EXPECT_EQ(FFacebook.Photos().size(), 1u);
    EXPECT_EQ(FMessages.size(), 2);
}

// The tokens of an earlier run post at once when the service accepts them; expired ones lead
// to signing in again, and nothing is posted meanwhile.
TEST_F(PrintPreviewFacebookPost, KeptTokensPostAtOnceUnlessTheyExpired)
{
    ox::net::FacebookClient kept(FFacebook.Settings());
    ASSERT_TRUE(
        kept.SetTokensText(u"{\"access_token\":\"%1\"}"_s.arg(FakeFacebook::IssuedToken())));
    FStored = kept.TokensText();
    Post(u"From last week"_s);
    EXPECT_EQ(FFacebook.SignIns(), 0);
    EXPECT_EQ(FFacebook.MeRequests(), 1);
    ASSERT_EQ(FFacebook.Photos().size(), 1u);
    EXPECT_EQ(FMessages, QStringList { u"Posted to Facebook"_s });

    auto other = std::make_unique<TRecordingPreview>();
    FWindow.swap(other);
    other.reset();
    TPrintPreview& preview = *FWindow->PrintPreview();
    QPainter& painter = preview.BeginPage();
    sample::DrawPage(painter, preview.Document().PageSize(), 1);
    preview.EndPage();
    FFacebook.AcceptsToken = false;
    FMessages.clear();
    Post(u"Expired"_s);
    EXPECT_EQ(FFacebook.SignIns(), 1);
    EXPECT_EQ(FFacebook.Photos().size(), 1u);
}

TEST(PrintPreviewFacebookButton, HiddenWithoutTheApplicationsId)
{
    SetPrintPreviewFacebook({});
    TRecordingPreview window;
    EXPECT_TRUE(window.findChild<QPushButton*>(u"btnFacebook"_s)->isHidden());
    int shown = 0;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog&) { ++shown; }));
    window.PostOnFacebook();
    EXPECT_EQ(shown, 0);
}

} // namespace

// The name typed without its extension gets it after the dialog: a file of that full name is
// replaced only when the user says so; No brings the dialog back.
TEST_F(PrintPreviewFiles, AnExistingFileIsReplacedOnlyAfterAsking)
{
    AddPages(1);
    const QString existing = FDir.filePath(u"week.pdf"_s);
    const auto writeOld = [&] {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    };
    writeOld();
    for (const bool replace : { false, true }) {
        SCOPED_TRACE(replace);
        QStringList seen;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                seen << u"file dialog"_s;
                if (seen.count(u"file dialog"_s) > 1) {
                    dialog.reject();
                    return;
                }
                files->setDirectory(FDir.path());
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(u"week"_s);
                dialog.done(QDialog::Accepted);
                return;
            }
            const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
            seen << (message ? message->text() : u"?"_s);
            dialog.findChild<QPushButton*>(replace ? u"Yes"_s : u"No"_s)->click();
        }));
        FWindow.DoSaveAsPDF();
        const QString question = QDir::toNativeSeparators(existing)
            + u" already exists.\nDo you want to replace it?"_s;
        if (replace) {
            EXPECT_EQ(seen, QStringList({ u"file dialog"_s, question }));
            EXPECT_GT(QFileInfo(existing).size(), 1000);
        } else {
            EXPECT_EQ(seen, QStringList({ u"file dialog"_s, question, u"file dialog"_s }));
            EXPECT_EQ(QFileInfo(existing).size(), 3);
        }
    }
}

namespace {

// A home folder of the test's own, and a working folder that is neither it nor in it.
class TOwnHome
{
public:
    TOwnHome()
        : FOldHome(qgetenv("HOME"))
        , FOldConfig(qgetenv("XDG_CONFIG_HOME"))
        , FOldWorking(QDir::currentPath())
    {
        qputenv("HOME", QFile::encodeName(FHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.filePath(u".config"_s)));
        QDir::setCurrent(FWorking.path());
    }
    ~TOwnHome()
    {
        QDir::setCurrent(FOldWorking);
        qputenv("HOME", FOldHome);
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }
    TOwnHome(const TOwnHome&) = delete;
    TOwnHome& operator=(const TOwnHome&) = delete;

    [[nodiscard]] QString Path(const QString& name = QString()) const
    {
        return QFileInfo(name.isEmpty() ? FHome.path() : FHome.filePath(name)).absoluteFilePath();
    }

private:
    QTemporaryDir FHome;
    QTemporaryDir FWorking;
    QByteArray FOldHome;
    QByteArray FOldConfig;
    QString FOldWorking;
};

} // namespace

// Printing into a file without a printer, and saving a PDF or a picture, start in the user's
// documents folder (the home folder while there is none), never in the folder the program was
// started from; then where the user last saved, also in the next preview window and, through
// the program's store, the next run.
TEST(PrintPreviewSaveFolder, StartsInDocumentsThenWhereTheUserLastSaved)
{
    TOwnHome home;
    QString kept;
    SetPrintPreviewFolders({ [&] { return kept; }, [&](const QString& folder) { kept = folder; } });
    const auto forget = qScopeGuard([] { SetPrintPreviewFolders({}); });
    QStringList started;
    QString answer;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        started << QFileInfo(files->directory().absolutePath()).absoluteFilePath();
        if (answer.isEmpty()) {
            dialog.reject();
            return;
        }
        files->setDirectory(QFileInfo(answer).absolutePath());
        files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(QFileInfo(answer).fileName());
        dialog.done(QDialog::Accepted);
    }));
    PrinterSettingsInstance() = TPrinterSettings();
    const QString lessons = home.Path(u"lessons"_s);
    ASSERT_TRUE(QDir().mkpath(lessons));
    {
        TfrmPrintPreview first;
        first.DoSaveAsPDF(); // cancelled
        ASSERT_TRUE(QDir().mkpath(home.Path(u"Documents"_s)));
        TfrmPrintPreview second;
        second.DoSaveAsPDF();
        answer = QDir(lessons).filePath(u"week.pdf"_s);
        second.DoSaveAsPDF();
        answer.clear();
        second.DoSaveAsPDF();
    }
    EXPECT_EQ(kept, lessons);
    TfrmPrintPreview next;
    next.DoSaveAsPDF();
    EXPECT_EQ(started,
        QStringList({ home.Path(), home.Path(u"Documents"_s), home.Path(u"Documents"_s), lessons,
            lessons }));
    EXPECT_FALSE(started.contains(QDir::currentPath()));
}
