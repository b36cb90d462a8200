// The creator's file dialogs start in the user's pictures or documents folder, never in the
// program's working folder, and the next dialog of the same kind starts where the user chose
// the last file. A custom semio made from a catalogue semio: its name and categories, and
// nothing for a semio whose picture is gone.

#include "source/creator/ui/USemioCreatorOpen.h"

#include "source/creator/UDrawObjGraphic.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioCreatorAddActions.h"
#include "source/creator/ui/UDrawObjInspect.h"
#include "source/creator/ui/UFrameDrawObjBase.h"
#include "source/creator/ui/ULayerView.h"
#include "source/creator/ui/USemioCreatorInspector.h"
#include "source/creator/ui/USemioCreatorObjectCommands.h"
#include "source/creator/ui/UfrmSemioPageInitialLayout.h"
#include "source/foundation/UIntegerArray.h"
#include "source/db/USettings.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/symbols/UCustomSemios.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemios.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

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
    const TCreatorFileDialog png { nullptr, u"pictures"_s, u"Save As Semio..."_s, u"PNG (*.png)"_s,
        u"png"_s, u"Cat"_s, QStandardPaths::PicturesLocation, true };
    const TCreatorFileDialog drawing { nullptr, u"drawings"_s, u"Export..."_s,
        u"Drawings (*.oximage)"_s, u"oximage"_s, u"Cat"_s, QStandardPaths::DocumentsLocation,
        true };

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

// ---- every dialog of a page's window fits a small screen --------------------------------------

namespace {

// What the user saw of one dialog.
struct TShownDialog
{
    QString Class;
    QString Title;
    QRect Frame;
    // Shown through the program's dialog runner (a dialog that runs its own modal loop cannot
    // be played by tests and escapes the program's handling of dialogs).
    bool ThroughRunner;
};

// A page's window wired as the program opens it, on a screen of 1366 x 768 that it fills.
class CreatorDialogSizes : public CreatorWindowFixture
{
public:
    static constexpr QRect Screen { 0, 0, 1366, 768 };

    void BeforeOpen(TSemioPage&) override
    {
        FSavedObjectDialogs = DrawObjDialogServices();
        FSavedInspector = ObjInspectorProgramServices();
        FSavedCommands = CreatorObjectCommandServices();
        InstallSemioCreatorDialogs();
        // The program asks for the properties of each new object; the user's border is kept
        // here instead of in the settings.
        TCreatorObjectCommandServices& commands = CreatorObjectCommandServices();
        commands.PropertiesAfterInsert = true;
        commands.ReadUserBorder = [](TSemioBorderValues&) {};
        commands.WriteUserBorder = [](const TSemioBorderValues&) {};
    }
    void SetUp() override
    {
        CreatorWindowFixture::SetUp();
        ASSERT_NE(FWindow, nullptr);
        FWindow->show();
        QApplication::processEvents();
        // The window with its frame covers the screen.
        FWindow->resize(Screen.size() - (FWindow->frameGeometry().size() - FWindow->size()));
        FWindow->move(Screen.topLeft());
        QApplication::processEvents();
        // A dialog that runs its own modal loop is noted and closed, so that the test goes on.
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || FPlaying.contains(dialog))
                return;
            Note(*dialog, false);
            dialog->reject();
        });
        FWatch.start(200);
    }
    void TearDown() override
    {
        FWatch.stop();
        if (FWindow) {
            FPage->SetChanged(false);
            FWindow->close();
        }
        QApplication::processEvents();
        FWindow = nullptr;
        CreatorObjectCommandServices() = FSavedCommands;
        DrawObjDialogServices() = FSavedObjectDialogs;
        ObjInspectorProgramServices() = FSavedInspector;
        CreatorWindowFixture::TearDown();
    }

    // The runner every dialog of the window goes through: notes the dialog as shown, then
    // Cancel.
    [[nodiscard]] TDialogRunner Runner()
    {
        return ScriptedDialogRunner([this](QDialog& dialog) {
            FPlaying.insert(&dialog);
            Note(dialog, true);
            FPlaying.remove(&dialog);
        });
    }

    // Press, move and release on the view between two page points.
    void Drag(QPointF from, QPointF to)
    {
        TLayerView& view = FWindow->View();
        const QPoint a = view.Layers().LayerToViewport(from).toPoint();
        const QPoint b = view.Layers().LayerToViewport(to).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(&view, (a + b) / 2);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, b);
        QApplication::processEvents();
    }
    // Draws an object of the kind with the mouse; the program then opens its properties.
    void Draw(TAddAction action)
    {
        FWindow->AddAction(action)->trigger();
        Drag(QPointF(100, 120), QPointF(300, 260));
    }
    // A command of the pop-up on the selected object, enabled as the pop-up enables it.
    void Popup(TDrawObjLayerBase& object, const char* command)
    {
        FWindow->DeselectAll();
        FWindow->SelectLayer(object);
        Q_EMIT FWindow->PopupMenu().aboutToShow();
        auto* action = FWindow->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        QApplication::processEvents();
    }
    TDrawObjGraphic& Picture()
    {
        auto& graphic = FWindow->Layers().Add<TDrawObjGraphic>();
        graphic.SetPicture(TBitmap32(100, 80, clWhite32));
        graphic.Position(QRectF(500, 600, 100, 80), 0);
        graphic.RePaint();
        return graphic;
    }
    TDrawObjectsSemioText& SemioText()
    {
        auto& semio = FWindow->Layers().Add<TDrawObjectsSemioText>();
        semio.Position(QRectF(400, 100, 150, 150), 0);
        semio.RePaint();
        return semio;
    }

    std::vector<TShownDialog> FShown;

private:
    void Note(QDialog& dialog, bool throughRunner)
    {
        FShown.push_back({ QString::fromLatin1(dialog.metaObject()->className()),
            dialog.windowTitle(), dialog.frameGeometry(), throughRunner });
    }

    QTimer FWatch;
    QSet<QDialog*> FPlaying;
    TDrawObjDialogServices FSavedObjectDialogs;
    TObjInspectorServices FSavedInspector;
    TCreatorObjectCommandServices FSavedCommands;
};

} // namespace

TEST_F(CreatorDialogSizes, EveryDialogOfAPageWindowFitsA1366By768ScreenAndOpensOnIt)
{
    using F = CreatorDialogSizes;
    struct TCase
    {
        const char* What;
        std::function<void(F&)> Open;
    };
    const auto draw = [](TAddAction action) { return [action](F& f) { f.Draw(action); }; };
    const TCase cases[] = {
        { "rectangle", draw(TAddAction::Rect) },
        { "diamond", draw(TAddAction::Diamond) },
        { "ellipse", draw(TAddAction::Ellipse) },
        { "arc", draw(TAddAction::Arc) },
        { "polygon", draw(TAddAction::Polygon) },
        { "star", draw(TAddAction::Star) },
        { "arrow", draw(TAddAction::Arrow) },
        { "simple arrow", draw(TAddAction::SimpleArrow) },
        { "wide curve", draw(TAddAction::WideBezier) },
        { "point", draw(TAddAction::Point) },
        { "text", draw(TAddAction::PlainText) },
        { "icon", draw(TAddAction::Icon) },
        { "title", draw(TAddAction::Title) },
        { "copyright", draw(TAddAction::Copyright) },
        { "line", draw(TAddAction::Line) },
        { "curve", draw(TAddAction::Bezier) },
        { "curly brace", draw(TAddAction::CurlyBrace) },
        { "graphic: its picture file", draw(TAddAction::Graphic) },
        { "graphic properties", [](F& f) { f.Popup(f.Picture(), "mniPUProperties"); } },
        { "rotate", [](F& f) { f.Popup(f.Picture(), "actRotate"); } },
        { "change scale", [](F& f) { f.Popup(f.Picture(), "actChangeScale"); } },
        { "picture background", [](F& f) { (void)EditGraphicBackground(f.FWindow, f.Picture()); } },
        { "change layout", [](F& f) { f.Popup(f.SemioText(), "actChangeLayoutSelection"); } },
        { "default values", [](F& f) { EditCreatorDefaultValues(*f.FWindow); } },
        { "page layout", [](F& f) { (void)ShowInitialLayout(*f.FWindow); } },
        { "grid size",
            [](F& f) {
                auto* grid = f.FWindow->findChild<QPushButton*>(u"btnGridSize"_s);
                ASSERT_NE(grid, nullptr);
                grid->click();
            } },
        { "categories",
            [](F&) {
                QString categories;
                (void)SemioCreatorWindowServices().ChooseCategories(categories);
            } },
        { "export", [](F& f) { f.FWindow->SemioCreatorExport(); } },
        { "import", [](F& f) { f.FWindow->SemioCreatorImport(); } },
        { "save as semio", [](F& f) { f.FWindow->SemioCreatorSaveAsSemio(); } },
    };
    // Room for the title bar and borders a window manager adds.
    const QSize most(Screen.width() - 20, Screen.height() - 50);
    TScopedDialogRunner runner(Runner());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FShown.clear();
        c.Open(*this);
        // A dialog the command posts (the properties of a drawn object) comes from the event
        // queue: these rounds run it however slowly the machine works.
        for (int round = 0; round < 10; ++round) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        ASSERT_FALSE(FShown.empty()) << "no dialog opened";
        for (const TShownDialog& shown : FShown) {
            SCOPED_TRACE(shown.Class.toStdString() + " \"" + shown.Title.toStdString() + "\"");
            EXPECT_TRUE(shown.ThroughRunner);
            EXPECT_LE(shown.Frame.width(), most.width());
            EXPECT_LE(shown.Frame.height(), most.height());
            EXPECT_TRUE(Screen.contains(shown.Frame))
                << shown.Frame.x() << "," << shown.Frame.y() << " " << shown.Frame.width() << "x"
                << shown.Frame.height();
        }
    }
}

// The next run's dialogs start where the user last saved or opened a file of the kind (the
// program's settings keep it), as long as that folder exists.
TEST(CreatorFileDialogs, TheNextRunStartsWhereTheUserLastChoseThatKind)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString lessons = QDir(home.filePath(u"lessons"_s)).absolutePath();
    ASSERT_TRUE(QDir().mkpath(lessons));
    QStringList started;
    bool accept = true;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        started << QDir(files.directory()).absolutePath();
        if (!accept) {
            dialog.reject();
            return;
        }
        files.setDirectory(lessons);
        dialog.accept();
    }));
    const TCreatorFileDialog exportDrawing { nullptr, u"drawings"_s, u"Export..."_s,
        u"Drawings (*.oximage)"_s, u"oximage"_s, u"Cat"_s, QStandardPaths::DocumentsLocation,
        true };
    const TCreatorFileDialog importDrawing { nullptr, u"drawings"_s, u"Import..."_s,
        u"Drawings (*.oximage)"_s, u"oximage"_s, QString(), QStandardPaths::DocumentsLocation,
        false };
    const TCreatorFileDialog png { nullptr, u"pictures"_s, u"Save As Semio..."_s, u"PNG (*.png)"_s,
        u"png"_s, u"Cat"_s, QStandardPaths::PicturesLocation, true };
    {
        TCreatorFileFolders run;
        EXPECT_EQ(
            RunCreatorFileDialog(run, exportDrawing), QDir(lessons).filePath(u"Cat.oximage"_s));
        EXPECT_EQ(RunCreatorFileDialog(run, png), QDir(lessons).filePath(u"Cat.png"_s));
    }
    accept = false;
    started.clear();
    TCreatorFileFolders nextRun;
    (void)RunCreatorFileDialog(nextRun, importDrawing);
    (void)RunCreatorFileDialog(nextRun, exportDrawing);
    (void)RunCreatorFileDialog(nextRun, png);
    EXPECT_EQ(started, QStringList({ lessons, lessons, lessons }));

    // A kept folder that is gone is passed over.
    ASSERT_TRUE(QDir(lessons).removeRecursively());
    started.clear();
    (void)RunCreatorFileDialog(nextRun, exportDrawing);
    ASSERT_EQ(started.size(), 1);
    EXPECT_NE(started[0], lessons);
    SettingsInstance().SetLastSaveFolder(u"drawings"_s, QString());
    SettingsInstance().SetLastSaveFolder(u"pictures"_s, QString());
}

namespace {

// A page's window with the program's file dialogs, for a user whose home holds a documents and
// a pictures folder.
class CreatorWindowFileDialogs : public CreatorWindowFixture
{
public:
    void BeforeOpen(TSemioPage&) override
    {
        ASSERT_TRUE(FHome.isValid());
        qputenv("HOME", QFile::encodeName(FHome.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHome.filePath(u".config"_s)));
        for (const char* folder : { "Documents", "Pictures" })
            ASSERT_TRUE(QDir().mkpath(Folder(folder)));
        InstallSemioCreatorDialogs();
    }
    void TearDown() override
    {
        // What the test drew is not to be stored.
        if (FPage)
            FPage->SetChanged(false);
        CreatorWindowFixture::TearDown();
        qputenv("HOME", FPreviousHome);
        qputenv("XDG_CONFIG_HOME", FPreviousConfig);
        for (const QString& kind : { u"drawings"_s, u"pictures"_s, u"semiopictures"_s })
            SettingsInstance().SetLastSaveFolder(kind, QString());
    }

    [[nodiscard]] QString Folder(const char* name) const
    {
        return QDir(FHome.filePath(QString::fromLatin1(name))).absolutePath();
    }

private:
    QTemporaryDir FHome;
    QByteArray FPreviousHome = qgetenv("HOME");
    QByteArray FPreviousConfig = qgetenv("XDG_CONFIG_HOME");
};

} // namespace

// The window's file dialogs as the program installs them: each starts in the user's folder for
// its kind of file, then where the user last saved or opened a file of that kind, in this run
// and the next; "Save As Semio" pictures keep a folder of their own, apart from the pictures
// put into a drawing.
TEST_F(CreatorWindowFileDialogs, EachKindStartsInItsUsersFolderThenWhereTheUserLastChoseOne)
{
    using W = TfrmSemioCreatorWorkSpace;
    struct Case
    {
        const char* Name;
        std::function<void(W&)> Run;
        // Where the dialog starts the first time.
        const char* Standard;
        // Where the user goes, and the file chosen there.
        const char* Folder;
        const char* File;
    };
    const Case cases[] = {
        { "save as semio", [](W& w) { w.SemioCreatorSaveAsSemio(); }, "Documents", "semios",
            "Page.png" },
        { "export", [](W& w) { w.SemioCreatorExport(); }, "Documents", "drawings", "Page.oximage" },
        // A drawing exported above is imported: the import starts in the export's folder.
        { "import", [](W& w) { w.SemioCreatorImport(); }, "Documents", "drawings", "Page.oximage" },
        { "open picture", [](W& w) { (void)SemioCreatorWindowServices().ChoosePictureFile(&w); },
            "Pictures", "photos", "leaf.png" },
    };
    for (const char* folder : { "semios", "drawings", "photos" })
        ASSERT_TRUE(QDir().mkpath(Folder(folder)));
    QImage leaf(8, 8, QImage::Format_ARGB32);
    leaf.fill(Qt::green);
    ASSERT_TRUE(leaf.save(QDir(Folder("photos")).filePath(u"leaf.png"_s)));

    const Case* running = nullptr;
    bool choose = false;
    QStringList started;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files)
            return; // a message of the import: closed
        started << QDir(files->directory()).absolutePath();
        if (!choose)
            return; // cancelled
        files->setDirectory(Folder(running->Folder));
        files->findChild<QLineEdit*>(u"fileNameEdit"_s)
            ->setText(QString::fromLatin1(running->File));
        dialog.accept();
    }));
    const auto runAll = [&] {
        started.clear();
        for (const Case& c : cases) {
            running = &c;
            c.Run(*FWindow);
            QApplication::processEvents();
        }
        return started;
    };

    EXPECT_EQ(runAll(),
        QStringList(
            { Folder("Documents"), Folder("Documents"), Folder("Documents"), Folder("Pictures") }))
        << "before any file was chosen";
    choose = true;
    (void)runAll();
    EXPECT_TRUE(QFileInfo::exists(QDir(Folder("semios")).filePath(u"Page.png"_s)));
    choose = false;
    const QStringList last { Folder("semios"), Folder("drawings"), Folder("drawings"),
        Folder("photos") };
    EXPECT_EQ(runAll(), last) << "later in the same run";
    // The next run: the dialogs are installed anew and read the folders from the settings.
    InstallSemioCreatorDialogs();
    EXPECT_EQ(runAll(), last) << "in the next run";
}
