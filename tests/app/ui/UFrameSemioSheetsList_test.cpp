// The main window with its sheet list and controller, offscreen, against a real embedded
// database: the File menu's sheet commands, the list's buttons and pop-up menu, the search.

#include "source/app/ui/UFrameSemioSheetsList.h"

#include "source/app/UMainMessages.h"
#include "source/app/USheetTreeModel.h"
#include "platform/print/PageDocument.h"
#include "source/app/ui/USemioSheetsGUIServices.h"
#include "source/app/ui/USheetCommandsRun.h"
#include "source/db/UDatabase.h"
#include "source/db/UOrdanixGlobals.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"
#include "source/app/ui/USheetFileDialogs.h"
#include "source/app/ui/UfrmSemioSheets.h"
#include "source/app/ui/UStartupUI.h"
#include "source/board/ui/UfrmBingoCardsGenerator.h"
#include "source/sheets/ui/UfrmSemioSheetSelect.h"
#include "source/db/UDB_Interface.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/UWindowsLoginUser.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/app/ui/USheetExportDialogs.h"
#include "source/db/USettingsDBUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/package/USemioExportImport.h"
#include "platform/archive/ZipArchive.h"
#include "source/foundation/UTextFiles.h"
#include "source/sheets/package/ui/UfrmSemioImport.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/db/USettings.h"
#include "source/symbols/UKeywords.h"
#include "source/symbols/USemioSearch.h"
#include "source/symbols/USemios.h"
#include "source/symbols/ui/USemioListCommands.h"
#include "source/symbols/ui/UfrmSemioList.h"
#include "tests/db/DBTestSupport.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QIcon>
#include <QLabel>
#include <QImage>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using C = TMainCommand;

class SheetListFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGlyphFolder(QStringLiteral(ORDANIX_SOURCE_DIR "/resources/glyphs"));
        sheettest::ResetServices();
        me.SetInitials(u"ZZ"_s);
        me.SetFullname(u"Zora Zwart"_s);
        ASSERT_TRUE(temp.DB().UsersAdd(me));
        SheetServices().Store = &store;
        SheetServices().LoggedinUserID = [this] { return me.ID(); };
        SheetServices().AskYesNoCancel = [this](const QString&) { return answer; };
        OpenWindow();
    }
    // The main window as the program opens it, its list loaded.
    void OpenWindow()
    {
        TMainWindowServices s;
        s.SheetTreeContext.LoggedinUserID = [this] { return me.ID(); };
        s.SheetTreeContext.LoadUser = [this](const TGuoidString& id) {
            std::unique_ptr<TOXUserInfo> user;
            if (!temp.DB().UsersGetById(id, user))
                user.reset();
            return user;
        };
        s.SheetListHooks.ExpertMode = [this] { return expert; };
        s.SheetListHooks.CloudOn = [this] { return cloud; };
        s.SheetListHooks.NimbaraAccessKey = [this] { return accessKey; };
        s.SheetListHooks.ShowError
            = [this](const std::exception& e) { errors.append(QString::fromUtf8(e.what())); };
        s.ShowError = s.SheetListHooks.ShowError;
        s.CommandContext = [this] {
            TMainCommandContext context;
            context.ShowSheetPreview = previewSetting;
            context.ExpertMode = expert;
            context.AllowDatabaseSave = databaseSave;
            return context;
        };
        s.SetShowSheetPreview = [this](bool show) { previewSetting = show; };
        s.ShowSynchronization = [this] {
            if (synchronize)
                synchronize();
        };
        s.CreateController = [this](ISemioSheetsGUI& list) {
            TSemioSheetsGUIEnvironment env;
            env.Store = &store;
            env.AskYesNo = [](const QString&) { return true; };
            env.ImportChooser = [this]() -> ISheetImportChooser* { return &chooser; };
            InstallSheetExportDialogs(env);
            env.ShowMessage = [this](const QString& text) { messages.append(text); };
            env.OpenDocument = [this](const QString& file) { opened.append(file); };
            return std::make_unique<TSemioSheetsGUIHelper>(list, std::move(env));
        };
        window = std::make_unique<TfrmSemioSheets>(std::move(s));
        frame = window->SheetList();
        window->Controller()->Load();
    }
    void TearDown() override
    {
        window.reset();
        sheettest::ResetServices();
        SetGlyphFolder(QString());
    }

    QStringList SelectedTexts()
    {
        QStringList texts;
        for (const QModelIndex& index : frame->Tree()->selectionModel()->selectedRows(0))
            texts.append(index.data().toString());
        return texts;
    }
    // The ways a user opens a package: File > Load (Ctrl+L) and the list's Open button while
    // the sheets are kept in files, File > Import (Ctrl+I) in either mode.
    struct TPackageRoad
    {
        const char* Name;
        bool FileMode;
        std::function<void()> Go;
    };
    std::vector<TPackageRoad> PackageRoads()
    {
        return {
            { "File > Load", true,
                [this] { QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier); } },
            { "the list's Open button", true, [this] { Button("btnOpen")->click(); } },
            { "File > Import", false,
                [this] { QTest::keyClick(window.get(), Qt::Key_I, Qt::ControlModifier); } },
        };
    }
    // Sheets kept in files (a user without database saving) or in the database.
    void EnterStorageMode(bool fileMode)
    {
        SheetServices().AllowDatabaseSave = [fileMode] { return !fileMode; };
        databaseSave = !fileMode;
        window->UpdateCommands();
        frame->UpdateButtons();
    }
    // Opens the package the road's way: the user names it in the file dialog, and the import
    // chooser, when it comes, takes every sheet. The titles the chooser offered.
    QStringList OpenPackage(const TPackageRoad& road, const QString& file)
    {
        QStringList offered;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                files->setDirectory(QFileInfo(file).absolutePath());
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)
                    ->setText(QFileInfo(file).fileName());
                dialog.done(QDialog::Accepted);
                return;
            }
            auto* import = dynamic_cast<TfrmSemioImport*>(&dialog);
            ASSERT_NE(import, nullptr) << dialog.objectName().toStdString();
            EXPECT_LE(dialog.width(), 1366);
            EXPECT_LE(dialog.height(), 768);
            for (QAbstractItemView* view : import->findChildren<QAbstractItemView*>())
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    offered.append(view->model()->index(row, 0).data().toString());
            import->findChild<QPushButton*>(u"btnImport"_s)->click();
        }));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        road.Go();
        QApplication::processEvents();
        return offered;
    }
    // The texts the list shows for its sheets, in list order, leaving out the sheets given.
    QStringList ListedTexts(const QList<TSheetBase*>& leaveOut = {})
    {
        QStringList texts;
        TSheetTreeModel& model = frame->Model();
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const QModelIndex index = model.index(row, 0, parent);
                const TSheetTreeModel::TNode* node = model.NodeOf(index);
                if (node && node->Kind == TSheetTreeModel::nkSheet
                    && !leaveOut.contains(node->Sheet))
                    texts.append(index.data().toString());
                walk(index);
            }
        };
        walk({});
        return texts;
    }
    int StoredCount()
    {
        std::vector<TDBListEntry<TSemioSheet>> entries;
        store.FillList(EmptyGuoid, QString(), entries, false);
        return int(entries.size());
    }
    QAction* PopupAction(const char* name)
    {
        for (QAction* action : frame->PopupMenu()->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    }
    QPushButton* Button(const char* name)
    {
        return frame->findChild<QPushButton*>(QLatin1String(name));
    }

    dbtest::TTempDatabase temp;
    TSemioSheetDBStore store { temp.DB() };
    TOXUserInfo me;
    TSemioImportChooser chooser;
    TAskAnswer answer = TAskAnswer::Cancel;
    bool expert = false;
    bool databaseSave = true;
    bool cloud = false;
    QString accessKey;
    QStringList errors;
    std::function<void()> synchronize;
    bool previewSetting = false;
    QStringList messages;
    QStringList opened;
    std::unique_ptr<TfrmSemioSheets> window;
    TframeSemioSheetsList* frame = nullptr;
};

TEST_F(SheetListFrameTest, NewSaveCopyAndDeleteThroughTheWindow)
{
    window->Action(C::FileNew)->trigger();
    EXPECT_EQ(SelectedTexts(), QStringList({ u"Unnamed 1*"_s }));
    auto* sheet = dynamic_cast<TSemioSheet*>(frame->SelectedNodes().front()->Sheet);
    ASSERT_NE(sheet, nullptr);
    for (int i = 0; i < 12; ++i)
        sheet->AddSemio(200 + i, u"Item %1"_s.arg(i), QString(), QString(), true, false);

    window->UpdateCommands();
    EXPECT_TRUE(window->Action(C::FileSave)->isEnabled());
    EXPECT_TRUE(window->Action(C::FilePrintPreview)->isEnabled()
        || !window->Action(C::FilePrintPreview)->isVisible());
    EXPECT_TRUE(window->Action(C::FilePrint)->isEnabled());
    window->Action(C::FileSave)->trigger();
    EXPECT_EQ(SelectedTexts(), QStringList({ u"Unnamed 1"_s }));
    EXPECT_EQ(StoredCount(), 1);
    window->UpdateCommands();
    EXPECT_FALSE(window->Action(C::FileSave)->isEnabled());

    // Copy from the pop-up menu: the copy is stored and selected.
    frame->UpdatePopupMenu();
    ASSERT_TRUE(PopupAction("mniCopy")->isEnabled());
    PopupAction("mniCopy")->trigger();
    EXPECT_EQ(SelectedTexts(), QStringList({ u"Unnamed 1 - (Copy)"_s }));
    EXPECT_EQ(StoredCount(), 2);

    // Delete from the button.
    ASSERT_TRUE(Button("btnDelete")->isEnabled());
    Button("btnDelete")->click();
    EXPECT_EQ(StoredCount(), 1);
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front()->Title(), u"Unnamed 1"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A user is pictured by the user glyph and a sheet by the glyph of its storage state.
TEST_F(SheetListFrameTest, TheTreePicturesUsersAndSheetsByTheirGlyphs)
{
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto glyph = [&](const char* name) {
        const QString file = FindGlyphFile(QString::fromLatin1(name));
        EXPECT_FALSE(file.isEmpty()) << name;
        return picture(QIcon(file));
    };
    window->Action(C::FileNew)->trigger();
    const QModelIndexList selected = frame->Tree()->selectionModel()->selectedRows(0);
    ASSERT_EQ(selected.size(), 1);
    const QModelIndex sheet = selected.front();
    ASSERT_TRUE(sheet.parent().isValid());

    EXPECT_EQ(picture(sheet.data(Qt::DecorationRole).value<QIcon>()),
        glyph("OXPNG_IML_CLOUD_DOCUMENT_NEW"));
    EXPECT_EQ(picture(sheet.parent().data(Qt::DecorationRole).value<QIcon>()),
        glyph("OXPNG_IML_CLOUD_USER"));
}

TEST_F(SheetListFrameTest, ButtonsAndMenuFollowTheSelection)
{
    window->Action(C::FileNew)->trigger();
    window->Action(C::FileNew)->trigger();
    // One sheet selected: Open and Delete work.
    EXPECT_TRUE(Button("btnOpen")->isEnabled());
    EXPECT_TRUE(Button("btnDelete")->isEnabled());

    // The user node with a sheet: not clean, nothing to open or delete.
    const QModelIndex user = frame->Model().index(0, 0);
    frame->SelectionModel().select(user, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(Button("btnOpen")->isEnabled());
    EXPECT_FALSE(Button("btnDelete")->isEnabled());
    frame->UpdatePopupMenu();
    EXPECT_FALSE(PopupAction("mniOpen")->isEnabled());
    EXPECT_FALSE(PopupAction("mniSemioBoard")->isEnabled());
    EXPECT_FALSE(PopupAction("mniCopy")->isEnabled());

    // Two sheets: copy yes, open no.
    frame->SelectionModel().clearSelection();
    for (int row = 0; row < 2; ++row)
        frame->SelectionModel().select(frame->Model().index(row, 0, user),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->UpdatePopupMenu();
    EXPECT_FALSE(PopupAction("mniOpen")->isEnabled());
    EXPECT_FALSE(PopupAction("mniSemioBoard")->isEnabled());
    EXPECT_TRUE(PopupAction("mniCopy")->isEnabled());
    EXPECT_FALSE(Button("btnOpen")->isEnabled());
}

TEST_F(SheetListFrameTest, TheOnlineColumnAndTheNimbaraMenuAreThereWithTheCloudOnly)
{
    window->Action(C::FileNew)->trigger();
    ASSERT_TRUE(window->Controller()->Save(true));
    const auto cloudAction
        = [&](const char* name) { return frame->findChild<QAction*>(QLatin1String(name)); };
    frame->UpdatePopupMenu();
    EXPECT_TRUE(frame->Tree()->isColumnHidden(1));
    EXPECT_FALSE(frame->findChild<QMenu*>(u"mniNimbara"_s)->menuAction()->isVisible());

    cloud = true;
    accessKey = u"school"_s;
    window->Controller()->Load();
    QList<TSheetBase*> sheets;
    frame->FillSheetList(sheets, false, false);
    ASSERT_EQ(sheets.size(), 1);
    frame->SelectSheet(sheets.front()->ID());
    frame->UpdatePopupMenu();
    const TSelectionCounts counts = frame->GetSelectionCounts();
    ASSERT_EQ(counts.OwnSheets, 1) << counts.Sheets << " " << counts.EmptyNodes;
    EXPECT_FALSE(frame->Tree()->isColumnHidden(1));
    EXPECT_TRUE(frame->findChild<QMenu*>(u"mniNimbara"_s)->menuAction()->isVisible());
    EXPECT_TRUE(cloudAction("mniNimbaraSync")->isEnabled());
    EXPECT_TRUE(cloudAction("mniNimbaraDownload")->isEnabled());
    // Overwriting and deleting online need a private key.
    EXPECT_FALSE(cloudAction("mniNimbaraUpload")->isEnabled());
    EXPECT_FALSE(cloudAction("mniNimbaraDelete")->isEnabled());
    accessKey = u"school_Private"_s;
    frame->UpdatePopupMenu();
    EXPECT_TRUE(cloudAction("mniNimbaraUpload")->isEnabled());
    EXPECT_TRUE(cloudAction("mniNimbaraDelete")->isEnabled());

    // The user node makes the selection unclean.
    frame->SelectionModel().select(
        frame->Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->UpdatePopupMenu();
    EXPECT_FALSE(cloudAction("mniNimbaraDownload")->isEnabled());
    EXPECT_FALSE(cloudAction("mniNimbaraDelete")->isEnabled());
}

TEST_F(SheetListFrameTest, TheBoardOpensFromTheFileMenuAndThePopUpMenu)
{
    std::vector<QObject*> made;
    QStringList shown;
    TSemioSheetsGUIEnvironment& env = window->Controller()->Environment();
    env.NewSemioBoard = [&made] {
        made.push_back(new QObject);
        return made.back();
    };
    env.ShowInSemioBoard = [&](QObject* board, TSheetBase& sheet, const TGuoidString&) {
        const auto at = std::find(made.begin(), made.end(), board) - made.begin();
        shown.append(sheet.Title() + u" in "_s + QString::number(at));
    };
    window->Action(C::FileNew)->trigger();
    // The File menu's board commands are there in expert mode.
    window->UpdateCommands();
    EXPECT_FALSE(window->Action(C::FileSemioBoard)->isVisible());
    expert = true;
    window->UpdateCommands();
    ASSERT_TRUE(window->Action(C::FileSemioBoard)->isEnabled());
    window->Action(C::FileSemioBoard)->trigger();
    frame->UpdatePopupMenu();
    ASSERT_TRUE(PopupAction("mniSemioBoard")->isEnabled());
    PopupAction("mniSemioBoard")->trigger();
    window->Action(C::FileSemioBoardNew)->trigger();
    EXPECT_EQ(
        shown, QStringList({ u"Unnamed 1 in 0"_s, u"Unnamed 1 in 0"_s, u"Unnamed 1 in 1"_s }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SheetListFrameTest, TheSearchIsThereInExpertModeAndSelectsWhatItFinds)
{
    window->Action(C::FileNew)->trigger();
    window->Action(C::FileNew)->trigger();
    auto* search = frame->findChild<QLineEdit*>(u"edtFilter"_s);
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->isVisibleTo(frame));
    expert = true;
    frame->CheckExpertMode();
    EXPECT_TRUE(search->isVisibleTo(frame));

    QTest::keyClicks(search, u"NAMED 2"_s);
    EXPECT_EQ(SelectedTexts(), QStringList({ u"Unnamed 2*"_s }));
}

TEST_F(SheetListFrameTest, ClosingWithAChangedSheetAsksAndCancelKeepsTheWindow)
{
    window->show();
    window->Action(C::FileNew)->trigger();
    answer = TAskAnswer::Cancel;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    answer = TAskAnswer::No;
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredCount(), 0);
}

// A package file dialog that the test fills in: the file name typed, or the dialog cancelled
// (empty name). Records the dialog's name and whether it saves.
TDialogRunner FileDialog(const QString& fileName, QStringList& shown)
{
    return ScriptedDialogRunner([fileName, &shown](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        shown.append(dialog.objectName());
        if (fileName.isEmpty())
            return;
        files->setDirectory(QFileInfo(fileName).absolutePath());
        auto* edit = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(edit, nullptr);
        edit->setText(QFileInfo(fileName).fileName());
        dialog.done(QDialog::Accepted);
    });
}

TEST_F(SheetListFrameTest, ExportedSelectionComesBackThroughTheChooserWithItsPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString photos = folder.filePath(u"photos/"_s);
    QDir().mkpath(photos);
    SemioSheetServices().PhotoDir = [photos] { return photos; };
    SheetServices().AllowDatabaseSave = [] { return true; };
    SheetServices().SearchWindowsLoginUser = [] { return QString(); };
    InstallSemioSheetsGUIServices(*window);
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(photos + u"apple.png"_s));

    // Two stored sheets; the first holds a photo item.
    window->Action(C::FileNew)->trigger();
    auto* first = dynamic_cast<TSemioSheet*>(frame->SelectedNodes().front()->Sheet);
    ASSERT_NE(first, nullptr);
    first->SetTitle(u"Fruit"_s);
    QString photo = SemioCodePhoto;
    TSemioSheetItem::SemioTextSetPhoto(
        photo, u"apple.png"_s, { 0, 0, 24, 24 }, EmptyGuoid, QString(), true);
    first->AddSemio(SEMIONR_PHOTO, u"apple"_s, photo, QString(), true, false);
    first->AddSemio(200, u"pear"_s, QString(), QString(), true, false);
    window->Action(C::FileSave)->trigger();
    window->Action(C::FileNew)->trigger();
    window->Action(C::FileSave)->trigger();
    frame->SelectionModel().clearSelection();
    frame->SelectSheet(first->ID());
    frame->UpdatePopupMenu();
    ASSERT_TRUE(PopupAction("mniExport")->isEnabled());

    // Cancel writes nothing; the dialog proposed the sheet's title.
    const QString file = folder.filePath(u"x.oxzip"_s);
    QStringList shown;
    QString proposed;
    {
        TScopedDialogRunner cancel(ScriptedDialogRunner([&](QDialog& dialog) {
            shown.append(dialog.objectName());
            if (auto* files = qobject_cast<QFileDialog*>(&dialog))
                proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
        }));
        PopupAction("mniExport")->trigger();
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(proposed, u"Fruit.oxzip"_s);
    // OK writes the selected sheet alone.
    {
        TScopedDialogRunner save(FileDialog(file, shown));
        PopupAction("mniExport")->trigger();
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(shown, QStringList({ u"SaveDialogExports"_s, u"SaveDialogExports"_s }));
    {
        TSemioExportImport package(folder.path());
        package.Load(file, false);
        ASSERT_EQ(package.GetSheetCount(), 1);
        EXPECT_EQ(package.GetSheet(0).Title(), u"Fruit"_s);
    }

    // The photo is gone from this computer; the import brings it back with the sheet.
    ASSERT_TRUE(QFile::remove(photos + u"apple.png"_s));
    QStringList offered;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
                shown.append(dialog.objectName());
                EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
                files->setDirectory(folder.path());
                files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(u"x.oxzip"_s);
                dialog.done(QDialog::Accepted);
                return;
            }
            auto* import = dynamic_cast<TfrmSemioImport*>(&dialog);
            ASSERT_NE(import, nullptr);
            for (QAbstractItemView* view : import->findChildren<QAbstractItemView*>())
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    offered.append(view->model()->index(row, 0).data().toString());
            import->findChild<QPushButton*>(u"btnImport"_s)->click();
        }));
        frame->UpdatePopupMenu();
        PopupAction("mniImport")->trigger();
    }
    EXPECT_EQ(shown.back(), u"OpenDialogExports"_s);
    EXPECT_EQ(offered, QStringList({ u"Fruit"_s }));
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 3);
    auto* imported = dynamic_cast<TSemioSheet*>(frame->SelectedNodes().front()->Sheet);
    ASSERT_NE(imported, nullptr);
    EXPECT_NE(imported->ID(), first->ID());
    EXPECT_TRUE(imported->Title().startsWith(u"Fruit"_s)) << imported->Title().toStdString();
    imported->CheckFullLoad();
    EXPECT_EQ(imported->SemioSheetItems().Count(), 2);
    EXPECT_TRUE(QFile::exists(photos + u"apple.png"_s));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    UninstallSemioSheetsGUIServices();
}

namespace {

// A sound package of two sheets of six semios each, with their previews, and packages made
// from it as a download cut off, a disk or another writer damages them.
class TPackageTable
{
public:
    explicit TPackageTable(const QString& folder)
        : FFolder(folder)
    {
        TSemioExportImport package(folder);
        for (const QString& title : { u"Morning"_s, u"Evening"_s }) {
            TSemioSheet sheet;
            sheet.SetTitle(title);
            for (int nr = 200; nr < 206; ++nr)
                sheet.AddSemio(nr, u"semio %1"_s.arg(nr), QString(), QString(), true, false);
            package.Add(sheet);
        }
        Sound = FFolder + u"/sound.oxzip"_s;
        package.Save(Sound, true);
        QFile file(Sound);
        if (file.open(QIODevice::ReadOnly))
            FBytes = file.readAll();
    }

    QString Sound;

    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString file = FFolder + u'/' + name;
        WriteFileAtomically(file, bytes);
        return file;
    }
    QString CutZip() const { return Write(u"cut.oxzip"_s, FBytes.left(FBytes.size() / 2)); }
    QString Empty() const { return Write(u"empty.oxzip"_s, {}); }
    QString Random() const { return Write(u"random.oxzip"_s, RandomBytes(4096)); }
    // The sound package's entries, each as change gives it (a null array leaves it out).
    QString Rewritten(const QString& name,
        const std::function<QByteArray(const QString&, const QByteArray&)>& change) const
    {
        const QString file = FFolder + u'/' + name;
        ox::archive::ZipReader reader(Sound);
        ox::archive::ZipWriter writer(file);
        for (int i = 0; i < int(reader.Entries().size()); ++i) {
            const QString entry = reader.Entries()[std::size_t(i)].Name;
            const QByteArray bytes = change(entry, reader.ExtractToBytes(i));
            if (!bytes.isNull())
                writer.Add(entry, bytes);
        }
        writer.Close();
        return file;
    }
    QString NeitherEntry() const
    {
        return Rewritten(u"neither.oxzip"_s, [](const QString& entry, const QByteArray& bytes) {
            return entry == u"bitmapinfo"_s || entry == u"sheetinfo"_s ? QByteArray() : bytes;
        });
    }
    QString RandomSheetInfo() const
    {
        return Rewritten(
            u"random-sheetinfo.oxzip"_s, [](const QString& entry, const QByteArray& bytes) {
                return entry == u"sheetinfo"_s ? RandomBytes(3000) : bytes;
            });
    }
    // The list of sheets ends inside the first sheet's fourth semio: the second sheet is gone.
    QString CutSheetInfo() const
    {
        return Rewritten(
            u"cut-sheetinfo.oxzip"_s, [](const QString& entry, const QByteArray& bytes) {
                if (entry != u"sheetinfo"_s)
                    return bytes;
                qsizetype at = -1;
                for (int i = 0; i < 4; ++i)
                    at = bytes.indexOf("Semionr=", at + 1);
                return bytes.left(at + 10);
            });
    }

private:
    static QByteArray RandomBytes(int size)
    {
        QByteArray bytes(size, '\0');
        quint32 state = 2463534242U;
        for (char& b : bytes) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            b = char(state & 0xff);
        }
        return bytes;
    }

    QString FFolder;
    QByteArray FBytes;
};

} // namespace

// File > Load (Ctrl+L) and File > Import (Ctrl+I) go through one check: a sound package comes
// in whole, and a damaged one, however it is damaged, is told as damaged with what is wrong
// and leaves the list as it was.
TEST_F(SheetListFrameTest, LoadAndImportTellADamagedPackageAndTakeNothingOfIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    SheetServices().AllowDatabaseSave = [] { return true; };
    SheetServices().SearchWindowsLoginUser = [] { return QString(); };
    InstallSemioSheetsGUIServices(*window);
    const auto uninstall = qScopeGuard([] { UninstallSemioSheetsGUIServices(); });
    const TPackageTable packages(folder.path());
    ASSERT_TRUE(QFile::exists(packages.Sound));

    struct Case
    {
        const char* Name;
        QString File;
        const char* Damage; // nullptr: a sound package
    };
    const Case cases[] = {
        { "sound", packages.Sound, nullptr },
        { "cut zip", packages.CutZip(), "not a readable zip archive" },
        { "empty", packages.Empty(), "not a readable zip archive" },
        { "random", packages.Random(), "not a readable zip archive" },
        { "neither entry", packages.NeitherEntry(),
            "the entries \"bitmapinfo\" and \"sheetinfo\" are missing" },
        { "random sheetinfo", packages.RandomSheetInfo(),
            "its list of sheets cannot be read at sheet 1" },
        { "cut sheetinfo", packages.CutSheetInfo(), "its list of sheets is cut short" },
    };
    window->resize(1366, 768);
    window->show();
    for (const TPackageRoad& road : PackageRoads()) {
        EnterStorageMode(road.FileMode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.Name) + ", " + c.Name);
            QList<TSheetBase*> before;
            frame->FillSheetList(before, false, false);
            const int stored = StoredCount();
            errors.clear();
            const QStringList offered = OpenPackage(road, c.File);
            QList<TSheetBase*> after;
            frame->FillSheetList(after, false, false);
            if (!c.Damage) {
                EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
                ASSERT_EQ(after.size(), before.size() + 2);
                if (!road.FileMode) {
                    EXPECT_EQ(offered, (QStringList { u"Morning"_s, u"Evening"_s }));
                }
                for (TSheetBase* sheet : after) {
                    if (before.contains(sheet))
                        continue;
                    auto* imported = dynamic_cast<TSemioSheet*>(sheet);
                    ASSERT_NE(imported, nullptr);
                    imported->CheckFullLoad();
                    EXPECT_EQ(imported->SemioSheetItemCount(), 6);
                }
                continue;
            }
            ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
            EXPECT_EQ(errors[0],
                u"The package \""_s + c.File + u"\" is damaged and cannot be opened: "_s
                    + QString::fromUtf8(c.Damage) + u'.')
                << errors[0].toStdString();
            EXPECT_TRUE(offered.isEmpty()) << "the import chooser offered a damaged package";
            EXPECT_EQ(after.size(), before.size()) << "a damaged package was listed";
            EXPECT_EQ(StoredCount(), stored) << "a damaged package was stored";
        }
    }
}

// A package whose sheets were saved with empty titles is taken whole through File > Load, the
// list's Open button and File > Import: each such sheet is named after the package. A sheet
// that no file keeps yet is listed as unsaved, as it is in the database, never with empty
// brackets.
TEST_F(SheetListFrameTest, SheetsSavedWithEmptyTitlesComeInNamedAfterTheirPackage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    SheetServices().SearchWindowsLoginUser = [] { return QString(); };
    InstallSemioSheetsGUIServices(*window);
    SheetServices().AllowDatabaseSave = [] { return true; };
    const auto uninstall = qScopeGuard([] { UninstallSemioSheetsGUIServices(); });
    const auto package = [&folder](const QString& name, const QStringList& titles) {
        TSemioExportImport writer(folder.path());
        for (const QString& title : titles) {
            TSemioSheet sheet;
            sheet.SetTitle(title);
            sheet.AddSemio(200, u"semio"_s, QString(), QString(), true, false);
            writer.Add(sheet);
        }
        const QString file = folder.filePath(name);
        (void)QDir().mkpath(QFileInfo(file).path());
        writer.Save(file, true);
        return file;
    };

    struct Case
    {
        QString File;
        QStringList Offered;
        QStringList ListedInFiles;
        QStringList ListedInTheDatabase;
    };
    window->resize(1366, 768);
    window->show();
    int roadNumber = 0;
    for (const TPackageRoad& road : PackageRoads()) {
        // Each road opens files of its own: a file an open sheet keeps already would come in
        // again kept in no file.
        const QString subfolder = QString::number(++roadNumber) + u'/';
        const QString walk = package(subfolder + u"walk.oxzip"_s, { QString() });
        const QString day
            = package(subfolder + u"day.oxzip"_s, { QString(), u"Evening"_s, u"  "_s });
        const Case cases[] = {
            { walk, { u"walk"_s }, { u"walk ["_s + walk + u']' }, { u"walk*"_s } },
            { day, { u"day"_s, u"Evening"_s, u"day 2"_s },
                { u"day 2*"_s, u"day*"_s, u"Evening*"_s },
                { u"day 2*"_s, u"day*"_s, u"Evening*"_s } },
        };
        EnterStorageMode(road.FileMode);
        for (const Case& c : cases) {
            SCOPED_TRACE(
                std::string(road.Name) + ", " + QFileInfo(c.File).fileName().toStdString());
            QList<TSheetBase*> before;
            frame->FillSheetList(before, false, false);
            errors.clear();
            const QStringList offered = OpenPackage(road, c.File);
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            if (!road.FileMode) {
                EXPECT_EQ(offered, c.Offered) << offered.join(u" | "_s).toStdString();
            }
            // What the list shows of the sheets the package brought.
            QStringList listed = ListedTexts(before);
            listed.sort(Qt::CaseInsensitive);
            EXPECT_EQ(listed, road.FileMode ? c.ListedInFiles : c.ListedInTheDatabase)
                << listed.join(u" | "_s).toStdString();
        }
    }
}

// The export commands of the File menu through their real dialogs, played by the test.
TEST_F(SheetListFrameTest, FileExportsWriteWhatTheUserNamesAndCancelWritesNothing)
{
    window->Action(C::FileNew)->trigger();
    window->UpdateCommands();
    QTemporaryDir dir;
    struct Case
    {
        C Command;
        const char* DialogName;
        const char* Title;
        const char* Proposed;
    };
    const Case cases[] = {
        { C::FileExportRTF, "SaveDialogRTF", "Select Rich Text Format File", "Unnamed 1.rtf" },
        { C::FileExportWord, "SaveDialogWord", "Select Word Document File", "Unnamed 1.docx" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.DialogName);
        ASSERT_TRUE(window->Action(c.Command)->isEnabled());
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(c.Proposed));
        // Cancel first, then the proposed name in the chosen folder.
        for (const bool accept : { false, true }) {
            int shown = 0;
            TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
                if (auto* dialog = qobject_cast<QFileDialog*>(&d)) {
                    ++shown;
                    EXPECT_EQ(dialog->objectName(), QLatin1String(c.DialogName));
                    EXPECT_EQ(dialog->windowTitle(), QLatin1String(c.Title));
                    EXPECT_EQ(QFileInfo(dialog->selectedFiles().value(0)).fileName(),
                        QLatin1String(c.Proposed));
                    if (accept) {
                        dialog->setDirectory(dir.path());
                        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(file);
                        static_cast<QDialog*>(dialog)->accept();
                    } else {
                        dialog->reject();
                    }
                } else {
                    ADD_FAILURE() << d.windowTitle().toStdString();
                }
            }));
            window->Action(c.Command)->trigger();
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(QFileInfo::exists(file), accept);
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The question before opening the Word document was answered Yes.
    EXPECT_EQ(opened, QStringList { QDir(dir.path()).filePath(u"Unnamed 1.docx"_s) });
}

// Export Sheets, Export to RTF and Export to Word start where the user last saved that kind
// of file: at once, and after the window is opened again with the same settings.
TEST_F(SheetListFrameTest, FileExportsStartWhereTheUserLastSavedThatKind)
{
    SetSettingsInstance(std::make_unique<TSettings>(TProgramEnvironment()));
    const auto restore = qScopeGuard([] { SetSettingsInstance(nullptr); });
    QTemporaryDir dir;
    struct Case
    {
        C Command;
        const char* Kind;
        const char* Name;
    };
    const Case cases[] = {
        { C::FileExport, "oxzip", "week.oxzip" },
        { C::FileExportRTF, "rtf", "week.rtf" },
        { C::FileExportWord, "docx", "week.docx" },
    };
    // Shows the command's file dialog: saves as name in folder, or cancels when name is empty;
    // gives the folder the dialog started in.
    const auto run = [this](C command, const QString& folder, const QString& name) {
        QString started;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog) {
                d.accept();
                return;
            }
            started = QFileInfo(dialog->directory().absolutePath()).absoluteFilePath();
            if (name.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        }));
        window->Action(command)->trigger();
        return started;
    };
    window->Action(C::FileNew)->trigger();
    window->UpdateCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const QString folder
            = QFileInfo(dir.filePath(QString::fromLatin1(c.Kind))).absoluteFilePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(window->Action(c.Command)->isEnabled());
        EXPECT_NE(run(c.Command, folder, QString::fromLatin1(c.Name)), folder);
        ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(c.Name))));
        EXPECT_EQ(run(c.Command, folder, QString()), folder) << "the same run";
    }
    // The program starts again with the same settings.
    window.reset();
    OpenWindow();
    window->Action(C::FileNew)->trigger();
    window->UpdateCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        const QString folder
            = QFileInfo(dir.filePath(QString::fromLatin1(c.Kind))).absoluteFilePath();
        EXPECT_EQ(run(c.Command, folder, QString()), folder) << "the next run";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SheetListFrameTest, TheRibbonExportShowsItsOptionsAndKeepsThem)
{
    SetSettingsUserInstance(std::make_unique<TSettingsUser>());
    window->Action(C::FileNew)->trigger();
    window->UpdateCommands();
    ASSERT_TRUE(window->Action(C::FileExportRibbon)->isEnabled());
    QString caption;
    {
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& d) {
            caption = d.windowTitle();
            // The options dialog is not shown again next time.
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == u"Show options dialog before exporting"_s)
                    box->setChecked(false);
            d.accept();
        }));
        window->Action(C::FileExportRibbon)->trigger();
    }
    EXPECT_EQ(caption, u"Export as Ribbon"_s);
    EXPECT_TRUE(SettingsUserInstance().GetExportRibbonInfo().endsWith(u"\t0"_s))
        << SettingsUserInstance().GetExportRibbonInfo().toStdString();
    // A new sheet has no items: nothing to put on the clipboard.
    EXPECT_EQ(messages, QStringList { u"Nothing to export"_s });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    SetSettingsUserInstance(nullptr);
}

} // namespace

TEST_F(SheetListFrameTest, SheetsASynchronisationBringsAreListedAtOnce)
{
    synchronize = [this] {
        TSemioSheet arrived;
        arrived.SetID(TGuoidFactory::NewGuoidString());
        arrived.SetTitle(u"From other"_s);
        arrived.SetUSERID(me.ID());
        arrived.SetVersion(DBVersionNew);
        arrived.Save(false);
    };
    QAction* command = window->Action(C::FileSynchronization);
    command->setEnabled(true);
    command->trigger();
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.front()->Title(), u"From other"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SheetListFrameTest, ThePreviewFollowsTheUsersSettingAndShowPreviewFlipsIt)
{
    window->UpdateCommands();
    EXPECT_FALSE(frame->GetShowPrintPreview());
    previewSetting = true;
    window->UpdateCommands();
    EXPECT_TRUE(frame->GetShowPrintPreview());
    QAction* command = window->Action(C::WindowsShowPreview);
    EXPECT_TRUE(command->isChecked());
    command->trigger();
    EXPECT_FALSE(previewSetting) << "the choice is stored";
    EXPECT_FALSE(frame->GetShowPrintPreview());
    window->UpdateCommands();
    EXPECT_FALSE(command->isChecked());
    command->trigger();
    EXPECT_TRUE(previewSetting);
    EXPECT_TRUE(frame->GetShowPrintPreview());
}

TEST_F(SheetListFrameTest, APreviewLentOutShowsTheListsSheetAgainWhenItsStateIsWrittenBack)
{
    window->Action(C::FileNew)->trigger();
    previewSetting = true;
    window->UpdateCommands();
    ASSERT_TRUE(frame->GetShowPrintPreview());
    QList<TSheetBase*> sheets;
    frame->FillSheetList(sheets, false, false);
    ASSERT_EQ(sheets.size(), 1);
    frame->SelectSheet(sheets.front()->ID());
    ASSERT_EQ(frame->PreviewSheet(), sheets.front());
    TPageDocument* preview = frame->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    const int listPages = preview->PageCount();
    // Someone lays three pages of his own out in it.
    preview->Clear();
    for (int i = 0; i < 3; ++i) {
        (void)preview->BeginPage();
        preview->EndPage();
    }
    frame->RestorePrintPreview(true);
    EXPECT_TRUE(frame->GetShowPrintPreview());
    EXPECT_EQ(frame->GetPrintPreview()->PageCount(), listPages) << "the list's sheet again";
    EXPECT_NE(listPages, 3);
    frame->RestorePrintPreview(false);
    EXPECT_FALSE(frame->GetShowPrintPreview());
    frame->RestorePrintPreview(true);
    EXPECT_TRUE(frame->GetShowPrintPreview());
    EXPECT_EQ(frame->GetPrintPreview()->PageCount(), listPages);
}

namespace {

// The main window as the program wires it: sheet editors open in its MDI area, the browser
// reaches the current sheet through the controller.
class MainWindowEditorTest : public SheetListFrameTest
{
protected:
    void SetUp() override
    {
        SheetListFrameTest::SetUp();
        // The editors read the user's settings; these live in memory here.
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        // What the program asks the logon about, answered here.
        SheetServices().AllowDatabaseSave = [] { return true; };
        SheetServices().SearchWindowsLoginUser = [] { return QString(); };
        InstallSemioSheetsGUIServices(*window);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (browser) {
            SettingsInstance().SetSelectedSets(savedSets);
            SemioCatalogueContext() = savedContext;
        }
        browser.reset();
        UninstallSemioSheetsGUIServices();
        SemioSheetEditorServices() = TSemioSheetEditorServices();
        SheetListFrameTest::TearDown();
        SetSettingsUserInstance(nullptr);
    }

    // A new sheet through File > New, open in its editor.
    TfrmSemioSheet* NewSheetEditor()
    {
        window->Action(C::FileNew)->trigger();
        QApplication::processEvents();
        TfrmSemioSheet* editor = window->CurrentSheetEditor();
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    // A browser on two semios of a small catalogue, with the focus.
    TSemioListCommands& ShowBrowser()
    {
        // The browser lists semios whose pictures are there.
        savedContext = SemioCatalogueContext();
        SemioCatalogueContext().SemioDir = library.path();
        for (const char* name : { "cat", "dog" }) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            EXPECT_TRUE(picture.save(library.filePath(QString::fromLatin1(name) + u".png"_s)));
        }
        semios.AddSemio(1, u"cat"_s, u"cat.png"_s, false, 0);
        semios.AddSemio(2, u"dog"_s, u"dog.png"_s, false, 0);
        savedSets = SettingsInstance().GetSelectedSets();
        SettingsInstance().SetSelectedSets(AllSymbolSetsMask);
        browser = std::make_unique<TfrmSemioList>(semios, nullptr, &keyWords);
        TSemioListCommands* commands = InstallSemioListCommands(*browser, &semios, &keyWords);
        browser->show();
        browser->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(browser.get()));
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(browser->Model->rowCount(), 2);
        return *commands;
    }

    qint32 savedSets = 0;
    TSemioCatalogueContext savedContext;
    QTemporaryDir library;
    TSemios semios;
    TKeyWords keyWords;
    std::unique_ptr<TfrmSemioList> browser;
};

} // namespace

// The user empties a sheet's title field and saves. The sheet stays in the list after a refresh
// and after the next start (a new main window on the same data), whether sheets are kept in
// files or in the database; in a file it comes back named after its file. Before it is saved
// it is listed as unsaved, in a file as in the database.
TEST_F(MainWindowEditorTest, ASheetSavedWithAnEmptyTitleStaysListed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    const QString walk = folder.filePath(u"walk.oxzip"_s);
    // As the program does: sheets kept in files are written as packages.
    InstallSheetPackaging();
    const auto restart = [this] {
        UninstallSemioSheetsGUIServices();
        window.reset();
        OpenWindow();
        InstallSemioSheetsGUIServices(*window);
        SheetServices().AllowDatabaseSave = [this] { return databaseSave; };
        window->resize(1200, 800);
        window->show();
        window->UpdateCommands();
        frame->UpdateButtons();
    };
    struct Mode
    {
        const char* Name;
        bool Files;
        QStringList Saved; // once saved
        QStringList Listed; // after the refresh and after the next start
    };
    // A sheet without a title is told in the list, never an empty-looking row.
    const Mode modes[] = {
        { "sheets in files", true, { u"<no title> ["_s + walk + u']' },
            { u"walk ["_s + walk + u']' } },
        { "sheets in the database", false, { u"<no title>"_s }, { u"<no title>"_s } },
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.Name);
        databaseSave = !mode.Files;
        restart();
        TfrmSemioSheet* editor = NewSheetEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(ListedTexts(), QStringList { u"Unnamed 1*"_s })
            << "listed as unsaved: " << ListedTexts().join(u" | "_s).toStdString();

        auto* title = editor->findChild<QLineEdit*>(u"edtTitle"_s);
        ASSERT_NE(title, nullptr);
        title->setFocus();
        QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(title, Qt::Key_Backspace);
        ASSERT_TRUE(title->text().isEmpty());
        QStringList shown;
        {
            TScopedDialogRunner save(FileDialog(walk, shown));
            window->Action(C::FileSave)->trigger();
        }
        EXPECT_EQ(shown.size(), mode.Files ? 1 : 0);
        EXPECT_EQ(ListedTexts(), mode.Saved)
            << "once saved: " << ListedTexts().join(u" | "_s).toStdString();
        // Its editor's caption tells it as the list does.
        EXPECT_EQ(editor->windowTitle().toStdString(), "<no title> - Semio Sheet");
        if (!mode.Files) {
            // The title stays as the user saved it.
            const std::unique_ptr<TSemioSheet> stored = store.GetById(editor->SemioSheet()->ID());
            ASSERT_TRUE(stored);
            EXPECT_TRUE(stored->Title().trimmed().isEmpty()) << stored->Title().toStdString();
        }

        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F5);
        QApplication::processEvents();
        EXPECT_EQ(ListedTexts(), mode.Listed)
            << "after a refresh: " << ListedTexts().join(u" | "_s).toStdString();

        restart();
        if (mode.Files) {
            TScopedDialogRunner load(FileDialog(walk, shown));
            window->activateWindow();
            QApplication::setActiveWindow(window.get());
            QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
            QApplication::processEvents();
        }
        EXPECT_EQ(ListedTexts(), mode.Listed)
            << "after the next start: " << ListedTexts().join(u" | "_s).toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
}

namespace {

// A package file of one sheet a title, each with one semio.
void WriteSheetPackage(const QString& file, const QStringList& titles)
{
    TSemioExportImport package;
    for (const QString& title : titles) {
        TSemioSheet sheet;
        sheet.SetTitle(title);
        sheet.AddSemio(1, u"cat"_s, QString(), QString(), true, false);
        package.Add(sheet);
    }
    const QByteArray bytes = package.SaveToBytes(false);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// The titles of the sheets a package file holds.
QStringList SheetTitlesIn(const QString& file)
{
    if (!TSemioExportImport::IsFileExportImportFile(file))
        return { u"(no package)"_s };
    TSemioExportImport package;
    package.Load(file, false);
    QStringList titles;
    for (int i = 0; i < package.GetSheetCount(); ++i)
        titles.append(package.GetSheet(i).Title());
    return titles;
}

// The sheet's save dialog filled in by the test: each time it comes, the next of the names is
// chosen (an empty name, or none left: cancelled). Records the dialogs that came.
TDialogRunner SheetFileDialogs(QStringList names, QStringList& shown)
{
    // The runner may be copied: the names left are shared by every copy.
    auto left = std::make_shared<QStringList>(std::move(names));
    return ScriptedDialogRunner([left, &shown](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr) << dialog.objectName().toStdString();
        shown.append(dialog.objectName());
        const QString name = left->isEmpty() ? QString() : left->takeFirst();
        if (name.isEmpty())
            return;
        files->setDirectory(QFileInfo(name).absolutePath());
        files->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(QFileInfo(name).fileName());
        dialog.done(QDialog::Accepted);
    });
}

} // namespace

// A user who keeps sheets in files loads a file (Ctrl+L) and imports the same file (Ctrl+I).
// The file is kept by one sheet at a time: the imported sheet comes in kept in no file, so its
// first save asks where, and saving it over the file the other sheet keeps asks first. No
// saves nothing and the first sheet stays in its file; Yes takes the file, and the first sheet
// stays open, unsaved, until it is saved elsewhere: nothing is lost either way.
TEST_F(MainWindowEditorTest, AFileLoadedAndImportedIsKeptByOneSheetOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    InstallSheetPackaging();
    EnterStorageMode(true);
    const QString file = folder.filePath(u"notitle.oxzip"_s);
    WriteSheetPackage(file, { u"Walk"_s });
    QStringList questions;
    TAskAnswer reply = TAskAnswer::No;
    SheetServices().AskYesNoCancel = [&](const QString& question) {
        questions.append(question);
        return reply;
    };

    const std::vector<TPackageRoad> roads = PackageRoads();
    (void)OpenPackage(roads[0], file); // File > Load
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 1);
    TSheetBase* loaded = listed.front();
    EXPECT_EQ(loaded->FileSystemLocation(), file);
    (void)OpenPackage(roads[2], file); // File > Import
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 2);
    TSheetBase* imported = listed.front() == loaded ? listed.back() : listed.front();
    EXPECT_EQ(imported->FileSystemLocation(), QString())
        << "the imported sheet is kept in " << imported->FileSystemLocation().toStdString();
    EXPECT_TRUE(imported->Changed()) << "the imported sheet is listed as saved";

    // The user renames each sheet in its editor and saves it with the editor's Save button.
    const auto renameAndSave = [](TSheetBase& sheet, const QString& title) {
        auto* editor = dynamic_cast<TfrmSemioSheet*>(sheet.Form());
        ASSERT_NE(editor, nullptr) << "no editor for " << sheet.Title().toStdString();
        auto* edit = editor->findChild<QLineEdit*>(u"edtTitle"_s);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, title);
        editor->findChild<QPushButton*>(u"btnSave"_s)->click();
        QApplication::processEvents();
    };
    QStringList shown;
    {
        TScopedDialogRunner none(SheetFileDialogs({}, shown));
        renameAndSave(*loaded, u"Walk A"_s);
    }
    EXPECT_EQ(shown, QStringList()) << "the loaded sheet saves into its file without asking";
    EXPECT_EQ(SheetTitlesIn(file), QStringList { u"Walk A"_s });

    // The imported sheet asks where; the user names the same file and answers No.
    {
        TScopedDialogRunner dialogs(SheetFileDialogs({ file }, shown));
        renameAndSave(*imported, u"Walk B"_s);
    }
    EXPECT_EQ(shown, QStringList({ u"SaveDialogExports"_s, u"SaveDialogExports"_s }))
        << "the imported sheet's save asked where: " << shown.join(u" | "_s).toStdString();
    ASSERT_EQ(questions.size(), 1) << questions.join(u" | "_s).toStdString();
    EXPECT_TRUE(questions.front().contains(u"\"Walk A\""_s)) << questions.front().toStdString();
    EXPECT_EQ(SheetTitlesIn(file), QStringList { u"Walk A"_s }) << "the first sheet was lost";
    EXPECT_EQ(loaded->FileSystemLocation(), file);
    EXPECT_FALSE(loaded->Changed());
    EXPECT_EQ(imported->FileSystemLocation(), QString());
    EXPECT_TRUE(imported->Changed());

    // Yes: the imported sheet takes the file; the loaded one is kept in no file, unsaved, and
    // its next save asks where.
    shown.clear();
    questions.clear();
    reply = TAskAnswer::Yes;
    {
        TScopedDialogRunner dialogs(SheetFileDialogs({ file }, shown));
        renameAndSave(*imported, u"Walk B"_s);
    }
    EXPECT_EQ(questions.size(), 1) << questions.join(u" | "_s).toStdString();
    EXPECT_EQ(SheetTitlesIn(file), QStringList { u"Walk B"_s });
    EXPECT_EQ(imported->FileSystemLocation(), file);
    EXPECT_FALSE(imported->Changed());
    EXPECT_EQ(loaded->FileSystemLocation(), QString());
    EXPECT_TRUE(loaded->Changed());
    EXPECT_EQ(ListedTexts(), QStringList({ u"Walk A*"_s, u"Walk B ["_s + file + u']' }))
        << ListedTexts().join(u" | "_s).toStdString();
    const QString elsewhere = folder.filePath(u"walk-a.oxzip"_s);
    shown.clear();
    {
        TScopedDialogRunner dialogs(SheetFileDialogs({ elsewhere }, shown));
        renameAndSave(*loaded, u"Walk A"_s);
    }
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(SheetTitlesIn(elsewhere), QStringList { u"Walk A"_s });
    EXPECT_EQ(SheetTitlesIn(file), QStringList { u"Walk B"_s });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

namespace {

// The open sheet with the title.
TSheetBase* ListedSheet(TframeSemioSheetsList& frame, const QString& title)
{
    QList<TSheetBase*> listed;
    frame.FillSheetList(listed, false, false);
    for (TSheetBase* sheet : listed)
        if (sheet->Title() == title)
            return sheet;
    return nullptr;
}

} // namespace

// A user who keeps sheets in files loads two files and chooses File > Save As for the second
// sheet, then cancels: at the question about the first sheet's file, at the file dialog, or at
// the file dialog that comes again after No. Everything stays as it was: both sheets are listed
// with their own files and unchanged, both files hold what they held, and the next Save of the
// second sheet writes its own file without asking.
TEST_F(MainWindowEditorTest, ACancelledSaveAsLeavesEverythingAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    InstallSheetPackaging();
    EnterStorageMode(true);
    const QString walkFile = folder.filePath(u"walk.oxzip"_s);
    const QString swimFile = folder.filePath(u"swim.oxzip"_s);
    WriteSheetPackage(walkFile, { u"Walk"_s });
    WriteSheetPackage(swimFile, { u"Swim"_s });
    QStringList questions;
    TAskAnswer reply = TAskAnswer::Cancel;
    SheetServices().AskYesNoCancel = [&](const QString& question) {
        questions.append(question);
        return reply;
    };
    const std::vector<TPackageRoad> roads = PackageRoads();
    (void)OpenPackage(roads[0], walkFile); // File > Load
    (void)OpenPackage(roads[0], swimFile);
    TSheetBase* swim = ListedSheet(*frame, u"Swim"_s);
    ASSERT_NE(swim, nullptr);
    auto* swimEditor = dynamic_cast<TfrmSemioSheet*>(swim->Form());
    ASSERT_NE(swimEditor, nullptr);
    const QStringList listed = ListedTexts();
    ASSERT_EQ(listed, QStringList({ u"Swim ["_s + swimFile + u']', u"Walk ["_s + walkFile + u']' }))
        << listed.join(u" | "_s).toStdString();

    struct TCase
    {
        const char* Name;
        TAskAnswer Reply;
        QStringList Chosen; // per file dialog; empty: cancelled
        int Dialogs;
        int Questions;
    };
    const TCase cases[] = {
        { "Cancel at the question", TAskAnswer::Cancel, { walkFile }, 1, 1 },
        { "Cancel at the file dialog", TAskAnswer::Cancel, { QString() }, 1, 0 },
        { "No at the question, then Cancel at the file dialog", TAskAnswer::No,
            { walkFile, QString() }, 2, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        window->MdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(swimEditor->parentWidget()));
        QApplication::processEvents();
        window->UpdateCommands();
        ASSERT_EQ(window->Controller()->PrintSemioSheet(), swim);
        questions.clear();
        reply = c.Reply;
        QStringList shown;
        {
            TScopedDialogRunner dialogs(SheetFileDialogs(c.Chosen, shown));
            window->Action(C::FileSaveAs)->trigger();
            QApplication::processEvents();
        }
        EXPECT_EQ(shown.size(), c.Dialogs) << shown.join(u" | "_s).toStdString();
        EXPECT_EQ(questions.size(), c.Questions) << questions.join(u" | "_s).toStdString();
        EXPECT_EQ(swim->FileSystemLocation().toStdString(), swimFile.toStdString());
        EXPECT_FALSE(swim->Changed());
        EXPECT_EQ(ListedTexts(), listed) << ListedTexts().join(u" | "_s).toStdString();
        EXPECT_EQ(SheetTitlesIn(walkFile), QStringList { u"Walk"_s });
        EXPECT_EQ(SheetTitlesIn(swimFile), QStringList { u"Swim"_s });
    }

    // The next Save writes the sheet's own file, without a dialog.
    QStringList shown;
    {
        TScopedDialogRunner none(SheetFileDialogs({}, shown));
        auto* edit = swimEditor->findChild<QLineEdit*>(u"edtTitle"_s);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, u"Swim 2"_s);
        swimEditor->findChild<QPushButton*>(u"btnSave"_s)->click();
        QApplication::processEvents();
    }
    EXPECT_EQ(shown, QStringList()) << "the save asked for a file again";
    EXPECT_EQ(swim->FileSystemLocation().toStdString(), swimFile.toStdString());
    EXPECT_EQ(SheetTitlesIn(swimFile), QStringList { u"Swim 2"_s });
    EXPECT_EQ(SheetTitlesIn(walkFile), QStringList { u"Walk"_s });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A user who keeps sheets in files opens Tools > Bingo Generator and presses Select... for the
// cards' semiosheet. The database holds none of his sheets: the semiosheets open in the main
// window are offered, and the one picked becomes the cards' sheet. With none open, the user is
// told why there is nothing to pick and how to get one.
TEST_F(MainWindowEditorTest, TheBingoGeneratorOffersTheOpenSheetsOfAUserWhoKeepsThemInFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    InstallSheetPackaging();
    EnterStorageMode(true);
    // The selection dialog groups sheets by logon only where the settings say so; not here.
    ResetWindowsLoginUserInstance();
    WindowsLoginUserInstance().SetWindowsLoginUserType(wlNo);
    const auto forgetLogon = qScopeGuard([] { ResetWindowsLoginUserInstance(); });
    // As the program wires Tools > Bingo Generator.
    window->Controller()->Environment().ShowBingoGenerator = [this] {
        TfrmBingoCardsGenerator::ShowBingoGenerator(ProgramBingoEnvironment(*frame), window.get());
    };

    // Opens the generator, presses Select... and picks the line (if offered); gives what the
    // sheet's label then says.
    QStringList told;
    QStringList offered;
    const auto selectSheet = [&](const QString& pick) {
        told.clear();
        offered.clear();
        QString label;
        TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
            if (auto* bingo = dynamic_cast<TfrmBingoCardsGenerator*>(&dialog)) {
                EXPECT_LE(bingo->frameGeometry().width(), 1366);
                EXPECT_LE(bingo->frameGeometry().height(), 768);
                QTest::mouseClick(bingo->btnSelectSemiosheet, Qt::LeftButton);
                QApplication::processEvents();
                label = bingo->lblSelectedSemiosheet->text();
                bingo->btnClose->click();
                return;
            }
            if (auto* select = dynamic_cast<TfrmSemioSheetSelect*>(&dialog)) {
                auto* tree = select->findChild<QTreeWidget*>(u"vtSheets"_s);
                ASSERT_NE(tree, nullptr);
                QTreeWidgetItem* picked = nullptr;
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->childCount() > 0)
                        continue;
                    offered.append((*it)->text(0));
                    if ((*it)->text(0) == pick)
                        picked = *it;
                }
                ASSERT_NE(picked, nullptr) << pick.toStdString();
                tree->setCurrentItem(picked);
                select->findChild<QPushButton*>(u"btnOK"_s)->click();
                return;
            }
            const auto* message = dialog.findChild<QLabel*>(u"Message"_s);
            told.append(message ? message->text() : dialog.objectName());
            if (auto* ok = dialog.findChild<QPushButton*>(u"OK"_s))
                ok->click();
        }));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        window->Action(C::ToolsBingo)->trigger();
        QApplication::processEvents();
        return label;
    };

    EXPECT_EQ(selectSheet(QString()), u"<Select a semiosheet>"_s);
    EXPECT_EQ(offered, QStringList()) << offered.join(u" | "_s).toStdString();
    EXPECT_EQ(told,
        QStringList { u"No semiosheet is open. Your semiosheets are kept in files: open the "
                      "semiosheet with the semios for the cards (File > Load), then select it "
                      "here."_s })
        << told.join(u" | "_s).toStdString();

    for (const QString& title : { u"Walk"_s, u"Swim"_s }) {
        const QString package = folder.filePath(title + u".oxzip"_s);
        WriteSheetPackage(package, { title });
        (void)OpenPackage(PackageRoads()[0], package); // File > Load
    }
    ASSERT_EQ(ListedTexts().size(), 2) << ListedTexts().join(u" | "_s).toStdString();
    // Listed as the main window lists them: with their files.
    const QString swim = u"Swim ["_s + folder.filePath(u"Swim.oxzip"_s) + u']';
    const QString walk = u"Walk ["_s + folder.filePath(u"Walk.oxzip"_s) + u']';
    EXPECT_EQ(selectSheet(swim).toStdString(), "Swim");
    EXPECT_EQ(offered, QStringList({ swim, walk })) << offered.join(u" | "_s).toStdString();
    EXPECT_EQ(told, QStringList()) << told.join(u" | "_s).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A user who keeps sheets in files imports a package of two sheets: both come in unsaved,
// kept in no file, their editors open. Closing an editor offers the save dialog: the sheet is
// saved where the user chooses; when the user cancels, the editor closes and the sheet stays
// listed, unsaved.
TEST_F(MainWindowEditorTest, ClosingTheEditorOfAnImportedUnsavedSheetOffersTheSaveDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SemioSheetServices().PhotoDir = [&folder]() -> QString { return folder.path() + u'/'; };
    InstallSheetPackaging();
    EnterStorageMode(true);
    const QString package = folder.filePath(u"two.oxzip"_s);
    WriteSheetPackage(package, { u"Walk"_s, u"Swim"_s });
    (void)OpenPackage(PackageRoads()[2], package); // File > Import
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    ASSERT_EQ(listed.size(), 2);

    struct Case
    {
        const char* Title;
        QString Chosen; // empty: the user cancels
        QStringList Listed;
    };
    const QString walk = folder.filePath(u"walk.oxzip"_s);
    const Case cases[] = {
        { "Walk", walk, { u"Swim*"_s, u"Walk ["_s + walk + u']' } },
        { "Swim", QString(), { u"Swim*"_s, u"Walk ["_s + walk + u']' } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        TSheetBase* sheet = nullptr;
        for (TSheetBase* s : listed)
            if (s->Title() == QLatin1String(c.Title))
                sheet = s;
        ASSERT_NE(sheet, nullptr);
        auto* editor = dynamic_cast<TfrmSemioSheet*>(sheet->Form());
        ASSERT_NE(editor, nullptr);
        QWidget* subWindow = editor->parentWidget();
        ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(subWindow));
        QStringList shown;
        {
            TScopedDialogRunner dialogs(SheetFileDialogs({ c.Chosen }, shown));
            try {
                subWindow->close();
            } catch (const std::exception& e) {
                errors.append(QString::fromUtf8(e.what()));
            }
            QApplication::processEvents();
        }
        EXPECT_EQ(shown, QStringList { u"SaveDialogExports"_s });
        EXPECT_EQ(sheet->Form(), nullptr) << "the editor is still open";
        EXPECT_EQ(ListedTexts(), c.Listed) << ListedTexts().join(u" | "_s).toStdString();
        if (!c.Chosen.isEmpty()) {
            EXPECT_EQ(SheetTitlesIn(c.Chosen), QStringList { QString::fromLatin1(c.Title) });
        }
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        errors.clear();
    }
}

// The editor of a new sheet is a child window of the main window's MDI area, and the menu's
// Undo and Redo act on it.
TEST_F(MainWindowEditorTest, TheEditorIsAChildWindowAndTheMenuUndoesAndRedoesItsInsert)
{
    TfrmSemioSheet* editor = NewSheetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(window->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(window->MdiArea()->subWindowList().front()->widget(), editor);
    EXPECT_FALSE(editor->isWindow());
    EXPECT_TRUE(editor->windowTitle().startsWith(u"Unnamed 1"_s));

    window->UpdateCommands();
    EXPECT_TRUE(window->Action(C::SemioSheetMenu)->isEnabled());
    EXPECT_FALSE(window->Action(C::SemioSheetUndo)->isEnabled());
    editor->InsertItem(SEMIONR_SPACE);
    ASSERT_EQ(editor->SemioCount(), 1);
    window->UpdateCommands();
    ASSERT_TRUE(window->Action(C::SemioSheetUndo)->isEnabled());
    EXPECT_FALSE(window->Action(C::SemioSheetRedo)->isEnabled());
    window->Action(C::SemioSheetUndo)->trigger();
    EXPECT_EQ(editor->SemioCount(), 0);
    window->UpdateCommands();
    ASSERT_TRUE(window->Action(C::SemioSheetRedo)->isEnabled());
    window->Action(C::SemioSheetRedo)->trigger();
    EXPECT_EQ(editor->SemioCount(), 1);
    EXPECT_EQ(window->Action(C::SemioSheetUndo)->shortcut(), QKeySequence(u"Ctrl+Z"_s));
    EXPECT_EQ(window->Action(C::SemioSheetRedo)->shortcut(), QKeySequence(u"Ctrl+R"_s));

    // Closing the child closes the editor; the sheet's menu has nothing to act on then.
    window->MdiArea()->subWindowList().front()->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
    window->UpdateCommands();
    EXPECT_FALSE(window->Action(C::SemioSheetMenu)->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// While the browser has the focus, the editor active last stays the current sheet: the
// browser's "Add To Current Semio Sheet" and its double click add to it.
TEST_F(MainWindowEditorTest, WithTheBrowserFocusedItsSemiosGoToTheEditorActiveLast)
{
    TfrmSemioSheet* first = NewSheetEditor();
    TfrmSemioSheet* second = NewSheetEditor();
    ASSERT_TRUE(first && second);
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    TSemioListCommands& commands = ShowBrowser();
    EXPECT_EQ(window->CurrentSheetEditor(), first);

    const QModelIndex cat = browser->Model->index(0);
    browser->lvSemios->selectionModel()->select(cat, QItemSelectionModel::ClearAndSelect);
    commands.UpdateMenu();
    QAction* add = commands.Action(u"mniAddToCurrentSemioSheet"_s);
    ASSERT_TRUE(add->isEnabled());
    add->trigger();
    ASSERT_EQ(first->SemioCount(), 1);
    EXPECT_EQ(first->Model().Item(0).Tag, 1);
    EXPECT_EQ(second->SemioCount(), 0);

    EXPECT_TRUE(commands.HandleDoubleClick(Qt::LeftButton));
    EXPECT_EQ(first->SemioCount(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// In the browser, with a sheet's editor open in the main window: Enter on the selected semio
// adds it to the sheet, as a double click does, and Shift+F10 opens the browser's pop-up menu
// at the selected semio, where the menu key opens it.
TEST_F(MainWindowEditorTest, EnterAddsTheSelectedSemioAndShiftF10OpensTheMenu)
{
    TfrmSemioSheet* editor = NewSheetEditor();
    ASSERT_NE(editor, nullptr);
    (void)ShowBrowser();
    QListView* list = browser->lvSemios;
    const QModelIndex cat = browser->Model->index(0);
    list->setCurrentIndex(cat);
    list->setFocus();

    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(editor->SemioCount(), 1) << "Enter added nothing";
    EXPECT_EQ(editor->Model().Item(0).Tag, 1);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(editor->SemioCount(), 2) << "Enter of the keypad added nothing";
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cat).center());
    EXPECT_EQ(editor->SemioCount(), 3) << "a double click adds one more";

    auto* menu = browser->findChild<QMenu*>(u"pmSemioList"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->isVisible());
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    EXPECT_EQ(menu->pos(), list->viewport()->mapToGlobal(list->visualRect(cat).center()));
    menu->close();
    EXPECT_EQ(editor->SemioCount(), 3);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// "Current Semiosheet Settings..." and "Wizard..." have their handlers in the program; here
// the window enables them for the current sheet only.
TEST_F(MainWindowEditorTest, TheSheetCommandsFollowTheCurrentEditor)
{
    int wizards = 0;
    window->InstallHandler(C::SemioSheetWizard, [&] { ++wizards; });
    window->InstallHandler(C::SettingsSemiosheet, [] {});
    window->UpdateCommands();
    EXPECT_FALSE(window->Action(C::SettingsSemiosheet)->isEnabled());
    Q_EMIT window->findChild<QMenu*>(u"mniSemiosheet"_s)->aboutToShow();
    EXPECT_FALSE(window->Action(C::SemioSheetWizard)->isVisible());

    ASSERT_NE(NewSheetEditor(), nullptr);
    (void)ShowBrowser();
    window->UpdateCommands();
    EXPECT_TRUE(window->Action(C::SettingsSemiosheet)->isEnabled());
    Q_EMIT window->findChild<QMenu*>(u"mniSemiosheet"_s)->aboutToShow();
    EXPECT_TRUE(window->Action(C::SemioSheetWizard)->isVisible());
    window->Action(C::SemioSheetWizard)->trigger();
    EXPECT_EQ(wizards, 1);
}

namespace {

QAction* MenuAction(QMenu* menu, const char* name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
        if (action->menu())
            if (QAction* inner = MenuAction(action->menu(), name))
                return inner;
    }
    return nullptr;
}

} // namespace

TEST_F(SheetListFrameTest, TheOrganiseShareAndMailItemsFollowTheSelectionAndTheRights)
{
    TOXUserInfo loggedIn = me;
    loggedIn.SetRights({ urAllowDatabaseSave, urOrdanixComShare });
    SetLoggedinUser(&loggedIn);
    window->Action(C::FileNew)->trigger();
    QMenu* popup = frame->PopupMenu();
    const auto item = [&](const char* name) {
        QAction* action = MenuAction(popup, name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    };
    frame->UpdatePopupMenu();
    EXPECT_TRUE(item("mniSettings")->isEnabled());
    EXPECT_TRUE(item("mniGiveTo")->isVisible());
    EXPECT_TRUE(item("mniGiveTo")->isEnabled());
    EXPECT_TRUE(item("mniFavouritesAdd")->isVisible());
    // No tag is selected: the tag node commands are hidden.
    EXPECT_FALSE(item("mniTagDelete")->isVisible());
    EXPECT_FALSE(item("mniTagRename")->isVisible());
    // What expert mode adds.
    EXPECT_FALSE(item("mniConvertToPage")->isVisible());
    EXPECT_FALSE(item("mniSendEmail")->isVisible());
    EXPECT_FALSE(
        frame->PopupMenu()->findChild<QMenu*>(u"mniOrdanixCom"_s)->menuAction()->isVisible());

    expert = true;
    frame->UpdatePopupMenu();
    EXPECT_TRUE(item("mniSendEmail")->isEnabled());
    EXPECT_TRUE(item("mniSendEmailPDF")->isEnabled());
    // A semiosheet is selected: it can be made into pages.
    EXPECT_TRUE(item("mniConvertToPage")->isVisible());
    EXPECT_TRUE(item("mniConvertToPage")->isEnabled());
    EXPECT_TRUE(
        frame->PopupMenu()->findChild<QMenu*>(u"mniOrdanixCom"_s)->menuAction()->isVisible());
    EXPECT_TRUE(item("mniOrdanixComUpload")->isEnabled());
    // Removing needs its own right.
    EXPECT_FALSE(item("mniOrdanixComDelete")->isEnabled());
    EXPECT_FALSE(item("mniOrdanixComDeleteAll")->isEnabled());

    // Two sheets: one PDF mail only.
    window->Action(C::FileNew)->trigger();
    const QModelIndex user = frame->Model().index(0, 0);
    frame->SelectionModel().clearSelection();
    for (int row = 0; row < 2; ++row)
        frame->SelectionModel().select(frame->Model().index(row, 0, user),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->UpdatePopupMenu();
    EXPECT_TRUE(item("mniSendEmail")->isEnabled());
    EXPECT_FALSE(item("mniSendEmailPDF")->isEnabled());

    // The user node makes the selection unclean.
    frame->SelectionModel().select(user, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    frame->UpdatePopupMenu();
    EXPECT_FALSE(item("mniGiveTo")->isEnabled());
    EXPECT_FALSE(item("mniTags")->isEnabled());
    EXPECT_FALSE(item("mniSendEmail")->isEnabled());
    SetLoggedinUser(nullptr);
}

// What a command raised comes in the error box with its icon.
TEST(CommandErrors, AFormulaErrorIsNeverShown)
{
    QStringList shown;
    TScopedDialogRunner runner(ScriptedDialogRunner([&](QDialog& dialog) {
        auto* form = qobject_cast<TMessageForm*>(&dialog);
        ASSERT_NE(form, nullptr);
        const auto* text = form->findChild<QLabel*>(u"Message"_s);
        shown.append(dialog.windowTitle() + u'|'
            + (form->findChild<QLabel*>(u"Image"_s) ? u"icon"_s : u"no icon"_s) + u'|'
            + (text ? text->text() : QString()));
    }));
    // Develop > "Test Error 2".
    ShowCommandError(EFormulaError(u"Calc Error Message"_s));
    EXPECT_TRUE(shown.isEmpty());
    ShowCommandError(Exception(u"Shown"_s));
    EXPECT_EQ(shown, (QStringList { u"Error|icon|Shown"_s }));
}

// Without database saving the sheets are files: Open is always there and asks for a file to
// load instead of opening the selection.
TEST_F(SheetListFrameTest, InFileModeOpenLoadsAFile)
{
    SheetServices().AllowDatabaseSave = [] { return false; };
    int asked = 0;
    window->Controller()->Environment().ChooseImportFile = [&asked] {
        ++asked;
        return QString();
    };
    frame->UpdateButtons();
    ASSERT_TRUE(Button("btnOpen")->isEnabled());
    Button("btnOpen")->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SheetListFrameTest, ThePopUpOffersANewPageBesideANewSheetInExpertMode)
{
    for (const bool expertMode : { false, true }) {
        SCOPED_TRACE(expertMode);
        expert = expertMode;
        frame->UpdatePopupMenu();
        QAction* newPage = PopupAction("mniNewPage");
        ASSERT_NE(newPage, nullptr);
        EXPECT_EQ(newPage->isVisible(), expertMode);
        const QList<QAction*> actions = frame->PopupMenu()->actions();
        EXPECT_EQ(actions.indexOf(newPage), actions.indexOf(PopupAction("mniNew")) + 1);
    }
}

// A finished cloud job refreshes the list through a posted message, which may arrive while a
// command's dialog is open. The sheets the command holds stay until it ends; the refresh
// follows.
TEST_F(SheetListFrameTest, ARefreshArrivingInACommandsDialogWaitsForTheCommandsEnd)
{
    for (int i = 0; i < 3; ++i) {
        window->Action(C::FileNew)->trigger();
        ASSERT_TRUE(window->Controller()->Save(true));
    }
    window->Controller()->Load();
    frame->SelectionModel().clearSelection();
    const QModelIndex user = frame->Model().index(0, 0);
    for (int row = 0; row < 3; ++row)
        frame->SelectionModel().select(frame->Model().index(row, 0, user),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QList<TSheetBase*> selected;
    frame->FillSheetList(selected, true, false);
    ASSERT_EQ(selected.size(), 3);
    const TSheetBase* first = selected.front();
    const TGuoidString firstId = first->ID();

    bool sameSheetInDialog = false;
    window->Controller()->Environment().AskYesNo = [&](const QString&) {
        window->Controller()->Messages().PostRefresh();
        QCoreApplication::processEvents();
        sameSheetInDialog = frame->FindSheet(firstId) == first;
        return true;
    };
    Button("btnDelete")->click();
    EXPECT_TRUE(sameSheetInDialog);
    EXPECT_EQ(StoredCount(), 0);
    // The refresh comes once the command ended.
    QCoreApplication::processEvents();
    QList<TSheetBase*> listed;
    frame->FillSheetList(listed, false, false);
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Sharing and conversion show their sheets in the list's preview; the window's idle update
// leaves that preview alone until the command ends.
TEST_F(SheetListFrameTest, APreviewACommandSwitchedOnStaysUntilTheCommandEnds)
{
    previewSetting = false;
    window->Action(C::FileNew)->trigger();
    ASSERT_TRUE(window->Controller()->Save(true));
    window->UpdateCommands();
    ASSERT_FALSE(frame->GetShowPrintPreview());

    bool keptInDialog = false;
    window->Controller()->Environment().AskYesNo = [&](const QString&) {
        frame->SetShowPrintPreview(true); // as the command does
        window->UpdateCommands();
        keptInDialog = frame->GetShowPrintPreview();
        return false;
    };
    Button("btnDelete")->click();
    EXPECT_TRUE(keptInDialog);
    window->UpdateCommands();
    EXPECT_FALSE(frame->GetShowPrintPreview());
}

// After the layout templates were managed or a synchronisation brought others, the open
// editors offer the templates as they are now.
TEST_F(MainWindowEditorTest, OpenEditorsOfferTheTemplatesAsTheyAreNow)
{
    TfrmSemioSheet* editor = NewSheetEditor();
    ASSERT_NE(editor, nullptr);
    auto* list = editor->findChild<THtDropdownList*>(u"ddlLayoutTemplates"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->DropdownHTML().contains(u"Our class row"_s));

    auto added = std::make_unique<TLayoutTemplate>();
    added->CreateNewGuid();
    added->SetDisplayName(u"Our class row"_s);
    const QString guid = added->Guid();
    ASSERT_EQ(GetLayoutTemplates().Add(std::move(added)), nullptr);
    window->RefillLayoutTemplateLists();
    QApplication::processEvents();
    EXPECT_TRUE(list->DropdownHTML().contains(u"Our class row"_s));

    // The lists of the run are the program's: the template goes again.
    FreeLayoutTemplateLists();
}
