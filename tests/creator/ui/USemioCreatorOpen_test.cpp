// The creator's file dialogs start in the user's pictures or documents folder, never in the
// program's working folder, and the next dialog of the same kind starts where the user chose
// the last file.

#include "source/creator/ui/USemioCreatorOpen.h"

#include "source/foundation/ui/UDialogRunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

TEST(CreatorFileDialogs, StartInTheUsersFoldersAndRememberTheLastOneOfTheirKind)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto expected = [](const QString& folder) {
        return QFileInfo(folder).isDir() ? QDir(folder).absolutePath() : QDir::homePath();
    };

    TCreatorFileFolders folders;
    QStringList started;
    QString answer;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        started << QDir(files.directory()).absolutePath();
        if (answer.isEmpty()) {
            dialog.reject();
            return;
        }
        // The user goes to the folder and keeps the proposed name.
        files.setDirectory(answer);
        dialog.accept();
    }));
    const TCreatorFileDialog png { nullptr, u"Save As Semio..."_s, u"PNG (*.png)"_s, u"png"_s,
        u"Cat"_s, QStandardPaths::PicturesLocation, true };
    const TCreatorFileDialog drawing { nullptr, u"Export..."_s, u"Drawings (*.oximage)"_s,
        u"oximage"_s, u"Cat"_s, QStandardPaths::DocumentsLocation, true };

    EXPECT_EQ(RunCreatorFileDialog(folders, png), QString()); // cancelled
    EXPECT_EQ(RunCreatorFileDialog(folders, drawing), QString());
    answer = home.path();
    EXPECT_EQ(RunCreatorFileDialog(folders, png).toStdString(),
        home.filePath(u"Cat.png"_s).toStdString());
    answer.clear();
    (void)RunCreatorFileDialog(folders, png);
    (void)RunCreatorFileDialog(folders, drawing);

    ASSERT_EQ(started.size(), 5);
    EXPECT_EQ(started[0], expected(pictures)) << started.join(u' ').toStdString();
    EXPECT_EQ(started[1], expected(documents));
    EXPECT_NE(started[0], QDir::currentPath());
    EXPECT_EQ(started[3], QDir(home.path()).absolutePath()); // the last picture folder
    EXPECT_EQ(started[4], expected(documents)); // drawings keep their own folder
}
