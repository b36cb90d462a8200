// The creator's file dialogs start in the user's pictures or documents folder, never in the
// program's working folder, and the next dialog of the same kind starts where the user chose
// the last file. A custom semio made from a catalogue semio: its name and categories, and
// nothing for a semio whose picture is gone.

#include "source/creator/ui/USemioCreatorOpen.h"

#include "source/foundation/UIntegerArray.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

TEST(CustomSemioCopy, NamedAfterTheSemioWithItsCategoriesWhenItsPictureIsThere)
{
    QTemporaryDir library;
    const TSemioCatalogueContext saved = SemioCatalogueContext();
    SemioCatalogueContext().SemioDir = library.path();
    {
        QFile picture(library.filePath(u"bus.png"_s));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("png");
    }
    TSemios semios;
    semios.AddSemio(5, u"  Bus "_s, u"bus.png"_s, false, 0);
    semios.AddSemio(6, u"Tram"_s, u"tram.png"_s, false, 0);
    TKeyWords keyWords;
    keyWords.AddKeyword(u"Traffic"_s, CreateIntegerArrayOf({ 5, 6 }));
    keyWords.AddKeyword(u"School trip"_s, CreateIntegerArrayOf({ 5 }));
    keyWords.AddKeyword(u"Animals"_s, CreateIntegerArrayOf({ 7 }));

    const std::optional<TCustomSemioCopy> bus = CustomSemioCopyOf(semios, keyWords, 5);
    ASSERT_TRUE(bus.has_value());
    EXPECT_EQ(bus->Name, u"Bus - (Copy)"_s);
    EXPECT_EQ(
        bus->Categories, TCustomSemio::CategoriesToString({ u"School trip"_s, u"Traffic"_s }));
    EXPECT_FALSE(CustomSemioCopyOf(semios, keyWords, 6).has_value()) << "no picture file";
    EXPECT_FALSE(CustomSemioCopyOf(semios, keyWords, 7).has_value()) << "no such semio";
    SemioCatalogueContext() = saved;
}
