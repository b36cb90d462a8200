// The Word document that "Copy To Word" and "Add To Word Document" fill: chosen through the real
// dialog (played by the test), added to and never replaced, proposed again, opened only when
// the user says so.

#include "source/app/ui/USheetExportDialogs.h"

#include "source/app/USemioSheetsGUI.h"
#include "source/app/ui/USheetFileDialogs.h"
#include "source/app/ui/UShellOpen.h"

#include "source/db/USettingsDBUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "tests/sheets/export/ExportTestSupport.h"
#include "tests/support/OrdinaryUser.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Png(QRgb color)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class WordDocumentTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        target.AskYesNo = [this](const QString& question) {
            questions.append(question);
            return yes;
        };
        target.OpenDocument = [this](const QString& file) { opened.append(file); };
    }
    void TearDown() override { SetSettingsUserInstance(nullptr); }

    int PicturesIn(const QString& file) const
    {
        return int(exporttest::ZipEntryNames(file).filter(u"media/"_s).size());
    }

    QTemporaryDir dir;
    TWordDocumentTarget target;
    bool yes = false;
    QStringList questions;
    QStringList opened;
    const std::vector<QByteArray> pngs { Png(qRgb(200, 0, 0)), Png(qRgb(0, 0, 200)) };
};

TEST_F(WordDocumentTargetTest, PicturesAreAddedToTheChosenDocumentWhichIsProposedAgain)
{
    const QString file = QDir(dir.path()).filePath(u"pictures.docx"_s);
    QStringList proposed;
    bool accept = true;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Select Word Document"_s);
        proposed.append(QFileInfo(dialog->selectedFiles().value(0)).fileName());
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(dir.path());
        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(file);
        static_cast<QDialog*>(dialog)->accept();
    }));
    EXPECT_TRUE(target.AddPictures(pngs));
    EXPECT_EQ(PicturesIn(file), 2);
    EXPECT_TRUE(opened.isEmpty());

    // The existing document is added to without a question about replacing it.
    yes = true;
    EXPECT_TRUE(target.AddPictures(pngs));
    EXPECT_EQ(PicturesIn(file), 4);
    EXPECT_EQ(opened, QStringList { file });
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(proposed, (QStringList { u"Semios.docx"_s, u"pictures.docx"_s }));

    // Cancel leaves the document as it was and asks nothing more.
    accept = false;
    EXPECT_FALSE(target.AddPictures(pngs));
    EXPECT_EQ(PicturesIn(file), 4);
    EXPECT_EQ(questions.size(), 2);
}

TEST_F(WordDocumentTargetTest, AFileThatIsNoWordDocumentIsLeftAlone)
{
    const QString file = QDir(dir.path()).filePath(u"notes.docx"_s);
    {
        QFile notes(file);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("plain text, not a document");
    }
    target.ChooseDocument = [&](const QString&) { return file; };
    EXPECT_ANY_THROW((void)target.AddPictures(pngs));
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("plain text, not a document"));
    EXPECT_TRUE(opened.isEmpty());
}

// "Do you want to open the document now?" answered Yes on a desktop that has no program for
// the document: the user is told so and gets the document's path to copy, from the sheet
// exports and from the Word document of the editor and the browser alike.
TEST(OpenWrittenDocumentTest, WithoutAProgramForItThePathIsShownToCopy)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(u"Week plan.docx"_s);
    QStringList asked;
    const TAddressOpener previous = SetAddressOpener([&](const QString& address) {
        asked.append(address);
        return false;
    });
    const auto restore = qScopeGuard([&] { (void)SetAddressOpener(previous); });
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* message = dynamic_cast<TMessageForm*>(&d);
        ASSERT_NE(message, nullptr) << d.metaObject()->className();
        // The path is the message's last line.
        shown.append(message->WholeMessage().section(u'\n', -1));
        d.accept();
    }));

    TSemioSheetsGUIEnvironment environment;
    InstallSheetExportDialogs(environment);
    ASSERT_TRUE(bool(environment.OpenDocument));
    environment.OpenDocument(file);
    EXPECT_EQ(asked, QStringList { QUrl::fromLocalFile(file).toString() });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].trimmed(), file);

    // Opened: nothing more to say.
    asked.clear();
    (void)SetAddressOpener([&](const QString& address) {
        asked.append(address);
        return true;
    });
    environment.OpenDocument(file);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(shown.size(), 1);
}

// The file dialogs start in the user's documents folder, not where the program was started,
// and then where the user last chose a file of the same kind.
TEST(FileDialogFolders, StartInDocumentsThenWhereTheUserLastChoseThatKind)
{
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", previousHome);
        qputenv("XDG_CONFIG_HOME", previousConfig);
    });
    ASSERT_EQ(TFileDialogFolders::DocumentsFolder(), QDir::homePath()) << "no documents folder yet";
    const QString documents = home.filePath(u"Documents"_s);
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_EQ(QFileInfo(TFileDialogFolders::DocumentsFolder()).absoluteFilePath(),
        QFileInfo(documents).absoluteFilePath());
    const QString lessons = home.filePath(u"lessons"_s);
    ASSERT_TRUE(QDir().mkpath(lessons));

    TFileDialogFolders folders;
    QStringList started;
    QString answer;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(dialog, nullptr);
        started << QFileInfo(dialog->directory().absolutePath()).absoluteFilePath();
        if (answer.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(QFileInfo(answer).absolutePath());
        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(QFileInfo(answer).fileName());
        static_cast<QDialog*>(dialog)->accept();
    }));
    const TExportDocumentDialog rtf { u"SaveDialogRTF"_s, u"Select Rich Text Format File"_s,
        u"Rich Text Format"_s, u"rtf"_s, u"Week.rtf"_s };
    const TExportDocumentDialog docx { u"SaveDialogWord"_s, u"Select Word Document File"_s,
        u"Word Document"_s, u"docx"_s, u"Week.docx"_s };
    EXPECT_TRUE(ChooseExportDocumentDialog(folders, rtf).isEmpty()) << "cancelled";
    answer = QDir(lessons).filePath(u"Week.rtf"_s);
    EXPECT_EQ(ChooseExportDocumentDialog(folders, rtf), answer);
    answer.clear();
    (void)ChooseExportDocumentDialog(folders, rtf);
    (void)ChooseExportDocumentDialog(folders, docx);
    // Sheet packages, exported and imported, are one kind.
    (void)ChooseImportFileDialog(folders);
    answer = QDir(lessons).filePath(u"all.oxzip"_s);
    EXPECT_EQ(ChooseExportFileDialog(folders, u"Week.oxzip"_s), answer);
    answer.clear();
    (void)ChooseImportFileDialog(folders);
    const QString doc = QFileInfo(documents).absoluteFilePath();
    const QString les = QFileInfo(lessons).absoluteFilePath();
    EXPECT_EQ(started, QStringList({ doc, doc, les, doc, doc, doc, les }));

    // A remembered folder that the user can no longer list is taken for gone: the dialog starts
    // in the documents folder again, and in the remembered one once it can be listed again.
    const QByteArray lessonsPath = QFile::encodeName(lessons);
    ASSERT_EQ(::chmod(lessonsPath.constData(), 0), 0);
    {
        const TOrdinaryUser user(home.path());
        EXPECT_EQ(QFileInfo(folders.InitialFolder(u"rtf"_s)).absoluteFilePath(), doc);
        answer.clear();
        started.clear();
        (void)ChooseExportDocumentDialog(folders, rtf);
        EXPECT_EQ(started, QStringList { doc });
    }
    ASSERT_EQ(::chmod(lessonsPath.constData(), 0755), 0);
    EXPECT_EQ(QFileInfo(folders.InitialFolder(u"rtf"_s)).absoluteFilePath(), les);

    // A remembered folder that is gone gives the documents folder again.
    ASSERT_TRUE(QDir(lessons).removeRecursively());
    EXPECT_EQ(QFileInfo(folders.InitialFolder(u"rtf"_s)).absoluteFilePath(), doc);
}

} // namespace
