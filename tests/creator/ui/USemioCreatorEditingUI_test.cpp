// The creator window with its editing: selection by the mouse on the view, the Edit commands
// through the clipboard, undo of a paste, the side panel's paper and grid, snapshot requests.

#include "source/creator/ui/USemioCreatorEditingUI.h"

#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioCreatorClipboard.h"
#include "source/creator/USemioPageHelper.h"
#include "source/creator/ui/ULayerView.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/symbols/UCustomSemios.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CreatorEditingWindowTest : public CreatorWindowFixture
{
public:
    void SetUp() override
    {
        CreatorWindowFixture::SetUp();
        if (FWindow)
            FEditing = &InstallCreatorEditing(*FWindow);
    }

    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        TLayerView& view = FWindow->View();
        const QPoint a = view.Layers().LayerToViewport(from).toPoint();
        const QPoint b = view.Layers().LayerToViewport(to).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, modifiers, a);
        QTest::mouseMove(&view, (a + b) / 2);
        QTest::mouseMove(&view, b);
        QTest::mouseRelease(&view, Qt::LeftButton, modifiers, b);
    }

    QAction& Command(const QString& name)
    {
        auto* action = FWindow->findChild<QAction*>(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return *action;
    }

    std::vector<TDrawObjLayerBase*> Objects() const { return DrawObjectsOf(FWindow->Layers()); }

    TSemioCreatorEditingUI* FEditing = nullptr;
};

} // namespace

TEST_F(CreatorEditingWindowTest, TheMouseSelectsAndTheClipboardCopiesPastesAndUndoes)
{
    FWindow->AddFrame(QRectF(40, 40, 80, 60));
    FWindow->AddFrame(QRectF(200, 40, 80, 60));
    FWindow->DeselectAll();
    FWindow->TakeSnapshot();
    ASSERT_EQ(Objects().size(), 2u);
    EXPECT_FALSE(Command(u"actCopyObjects"_s).isEnabled());
    // A rubber band from empty space over both.
    Drag(QPointF(20, 20), QPointF(300, 150));
    EXPECT_EQ(FEditing->Editing().CountSelected(), 2);
    EXPECT_TRUE(Command(u"actCopyObjects"_s).isEnabled());
    Command(u"actCopyObjects"_s).trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(ObjectsStoreTextOf(*data).has_value());
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(CreatorObjectsMimeType)));
    EXPECT_TRUE(data->hasText());

    QByteArray before;
    FWindow->SaveToStream(before);
    Command(u"actPasteObjects"_s).trigger();
    EXPECT_EQ(Objects().size(), 4u);
    EXPECT_EQ(FEditing->Editing().CountSelected(), 2); // the pasted ones
    EXPECT_TRUE(FWindow->CanUndo());
    FWindow->Undo();
    QByteArray undone;
    FWindow->SaveToStream(undone);
    EXPECT_EQ(undone, before);
    FWindow->Redo();
    EXPECT_EQ(DrawObjectsOf(FWindow->Layers()).size(), 4u);

    // Duplicate stacks a copy; Delete removes only the copy.
    FWindow->DeselectAll();
    Drag(QPointF(10, 300), QPointF(10, 300)); // a click on empty space
    const QPointF inFirst(80, 70);
    QTest::mouseClick(&FWindow->View(), Qt::LeftButton, Qt::NoModifier,
        FWindow->Layers().LayerToViewport(inFirst).toPoint());
    ASSERT_EQ(FEditing->Editing().CountSelected(), 1);
    Command(u"actDuplicateObjects"_s).trigger();
    EXPECT_EQ(Objects().size(), 5u);
    Command(u"actDelete"_s).trigger();
    EXPECT_EQ(Objects().size(), 4u);
}

TEST_F(CreatorEditingWindowTest, ThePanelsPaperResizesTheWorkspaceAndTheGridRefusesBadSizes)
{
    TSemioCreatorSidePanel& panel = FEditing->SidePanel();
    FWindow->show();
    QApplication::processEvents();
    EXPECT_TRUE(panel.cmbPaperType->isEnabled());
    EXPECT_EQ(panel.cmbPaperType->currentData().toInt(), int(pA5));
    const int undoSteps = FWindow->CanUndo() ? 1 : 0;
    panel.ChoosePaper(pA3);
    panel.ChooseOrientation(poLandscape);
    EXPECT_EQ(FWindow->PaperType(), pA3);
    EXPECT_EQ(FWindow->SemioPageHelper().WorkspaceSizeX(), 2100);
    EXPECT_EQ(FWindow->SemioPageHelper().WorkspaceSizeY(), 1485);
    EXPECT_GT(
        FWindow->SemioPageHelper().WorkspaceSizeX(), FWindow->SemioPageHelper().WorkspaceSizeY());
    EXPECT_TRUE(FWindow->CanUndo());
    (void)undoSteps;
    // The grid covers the new workspace.
    TGridLayer* grid = FindGridLayer(FWindow->Layers());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Location(), QRectF(0, 0, 2100, 1485));

    for (const QString& bad : { u"0"_s, u"101"_s, u"text"_s }) {
        EXPECT_FALSE(panel.ChangeGridSize(bad));
        EXPECT_EQ(FWindow->SemioPageHelper().GetDrawObjectMetaData().GridSize(), 25);
    }
    EXPECT_TRUE(panel.ChangeGridSize(u"0.5"_s));
    EXPECT_EQ(FWindow->SemioPageHelper().GetDrawObjectMetaData().GridSize(), 0.5);
    EXPECT_TRUE(FindGridLayer(FWindow->Layers())->Visible());
    EXPECT_EQ(panel.edtGridSize->text(), u"0.5"_s);

    // Snapping follows "Snap to Grid".
    panel.chkSnapToGrid->setChecked(true);
    EXPECT_TRUE(FWindow->SemioPageHelper().GetDrawObjectMetaData().GridSnap());
    EXPECT_TRUE(FEditing->Editing().SnapGridSize().has_value());

    // An undo step reloads the layers (the meta data too): the grid is back with the menu's
    // Undo and the panel shows the restored settings.
    FWindow->AddFrame(QRectF(40, 40, 80, 60));
    FWindow->TakeSnapshot();
    ASSERT_TRUE(FWindow->CanUndo());
    Command(u"actUndo"_s).trigger();
    ASSERT_NE(FindGridLayer(FWindow->Layers()), nullptr);
    const TDrawObjectMetaData& meta = FWindow->SemioPageHelper().GetDrawObjectMetaData();
    EXPECT_EQ(panel.chkSnapToGrid->isChecked(), meta.GridSnap());
    EXPECT_EQ(panel.chkShowGrid->isChecked(), meta.GridShow());
    EXPECT_EQ(FEditing->Editing().SnapGridSize().has_value(), meta.GridSnap());
}

TEST_F(CreatorEditingWindowTest, SnapshotRequestsForThisPageOnlyAddAStep)
{
    FWindow->AddFrame(QRectF(40, 40, 80, 60));
    FWindow->StartSnapshot();
    FWindow->AddFrame(QRectF(200, 40, 80, 60));
    std::shared_ptr<ISubjectAddSnapshot> subject = SnapshotSubject();
    subject->SetSheetID(TGuoidFactory::NewGuoidString());
    subject->Notify();
    EXPECT_FALSE(FWindow->CanUndo());
    subject->SetSheetID(FPage->ID());
    subject->Notify();
    EXPECT_TRUE(FWindow->CanUndo());
}

// Objects the window makes and loads snap their handles to the grid while "Snap to Grid" is on.
TEST_F(CreatorEditingWindowTest, ObjectsMadeAndLoadedSnapTheirHandlesToTheGrid)
{
    TSemioCreatorSidePanel& panel = FEditing->SidePanel();
    ASSERT_TRUE(panel.ChangeGridSize(u"25"_s));
    panel.chkSnapToGrid->setChecked(true);
    TDrawObjLayerBase& made = FWindow->AddFrame(QRectF(10, 10, 100, 80));
    made.MoveButton(1, FixedPoint(QPointF(137, 92)));
    EXPECT_EQ(made.ControlBtnsAsFloat().at(1), QPointF(125, 100));

    QByteArray stream;
    FWindow->SaveToStream(stream);
    ASSERT_TRUE(FWindow->LoadFromStream(stream));
    ASSERT_TRUE(panel.ChangeGridSize(u"25"_s));
    panel.chkSnapToGrid->setChecked(true);
    TDrawObjLayerBase* loaded = Objects().back();
    loaded->MoveButton(0, FixedPoint(QPointF(38, 12)));
    EXPECT_EQ(loaded->ControlBtnsAsFloat().at(0), QPointF(50, 0));
}

// A drawing loaded into the window (another semio in the one custom-semio window, a page
// reopened) makes the side panel's preview due, so that it never shows the previous drawing.
TEST_F(CreatorEditingWindowTest, LoadingADrawingMakesThePreviewDue)
{
    TSemioCreatorSidePanel& panel = FEditing->SidePanel();
    QCoreApplication::processEvents();
    const int before = panel.PreviewRenderings();
    FWindow->LoadFromPage(*FPage);
    EXPECT_TRUE(panel.PreviewPending() || panel.PreviewRenderings() > before);
}

// The main window's Semio Sheet > Undo reaches the window directly, not through its commands:
// the side panel must still show the restored paper and draw its preview again.
TEST_F(CreatorEditingWindowTest, AnUndoFromOutsideTheWindowRefreshesTheSidePanel)
{
    TSemioCreatorSidePanel& panel = FEditing->SidePanel();
    FWindow->show();
    QApplication::processEvents();
    ASSERT_EQ(panel.cmbPaperType->currentData().toInt(), int(pA5));
    panel.ChoosePaper(pA3);
    ASSERT_TRUE(FWindow->CanUndo());
    QApplication::processEvents();
    const int before = panel.PreviewRenderings();

    IUndoRedo& undoRedo = *FWindow;
    undoRedo.Undo();
    EXPECT_EQ(FWindow->PaperType(), pA5);
    EXPECT_EQ(panel.cmbPaperType->currentData().toInt(), int(pA5));
    EXPECT_TRUE(panel.PreviewPending() || panel.PreviewRenderings() > before);

    undoRedo.Redo();
    EXPECT_EQ(panel.cmbPaperType->currentData().toInt(), int(pA3));
}

// Semios and empty slots draw themselves when they are first shown: reopening a page and
// looking at it changes nothing, so closing it asks no question.
TEST_F(CreatorEditingWindowTest, ShowingAReopenedPageLeavesItUnchanged)
{
    auto& semio = FWindow->Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(4);
    semio.Position(QRectF(40, 40, 120, 120), 0);
    auto& slot = FWindow->Layers().Add<TDrawObjectsSemioEmpty>();
    slot.SetSemioNr(SEMIONR_SPACE);
    slot.Position(QRectF(200, 40, 120, 120), 0);
    FWindow->SaveToPage(*FPage, false);
    FPage->SetChanged(false);

    FWindow->LoadFromPage(*FPage);
    FWindow->show();
    QApplication::processEvents();
    (void)FWindow->grab();
    QApplication::processEvents();
    EXPECT_FALSE(FPage->Changed());
}

// The keys of the object commands act on the drawing only while the workspace has the focus;
// undo and redo answer wherever the focus is inside the window, one step per press.
TEST_F(CreatorEditingWindowTest, ObjectKeysActOnlyInTheWorkspaceAndUndoKeysEverywhere)
{
    FWindow->activateWindow();
    QApplication::setActiveWindow(FWindow);
    FWindow->AddFrame(QRectF(40, 40, 80, 60));
    TDrawObjLayerBase& second = FWindow->AddFrame(QRectF(200, 40, 80, 60));
    FWindow->TakeSnapshot();
    FWindow->DeselectAll();
    FWindow->SelectLayer(second);
    ASSERT_EQ(FEditing->Editing().CountSelected(), 1);
    QWidget* elsewhere = FEditing->SidePanel().chkShowGrid;
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->setFocus();
    for (const QKeyCombination keys : { QKeyCombination(Qt::Key_Delete),
             QKeyCombination(Qt::CTRL | Qt::Key_D), QKeyCombination(Qt::CTRL | Qt::Key_A) })
        QTest::keyClick(elsewhere, keys.key(), keys.keyboardModifiers());
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_EQ(FEditing->Editing().CountSelected(), 1);

    TLayerView& view = FWindow->View();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Objects().size(), 3u);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(FEditing->Editing().CountSelected(), 3);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(Objects().size(), 0u);

    // Two presses of Ctrl+Z in the side panel: the delete and the duplicate are undone.
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Objects().size(), 3u);
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Objects().size(), 2u);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Objects().size(), 3u);
}

// The pop-up takes the release of the right button that opened it: the object the press
// grabbed stays where it is when the pointer moves on with no button held.
TEST_F(CreatorEditingWindowTest, ThePopupEndsTheDragTheRightButtonStarted)
{
    TDrawObjLayerBase& object = FWindow->AddFrame(QRectF(40, 40, 80, 60));
    FWindow->TakeSnapshot();
    const QRectF before = object.Location();
    TLayerView& view = FWindow->View();
    const QPoint at = view.Layers().LayerToViewport(QPointF(80, 70)).toPoint();
    QTest::mousePress(&view, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
    QApplication::sendEvent(&view, &menuEvent);
    EXPECT_TRUE(FWindow->PopupMenu().isVisible());
    FWindow->PopupMenu().close(); // Escape, or an entry chosen
    for (const QPoint to : { at + QPoint(60, 40), at + QPoint(120, 90) }) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), view.mapToGlobal(QPointF(to)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }
    EXPECT_EQ(object.Location(), before);
    // The next click selects; it drops nothing anywhere.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at + QPoint(120, 90));
    EXPECT_EQ(object.Location(), before);
}

// While page layouts may be edited, a page's side panel shows its template version; a change
// marks the page changed and saving writes it; otherwise the group stays hidden.
TEST_F(CreatorEditingWindowTest, TheTemplateInfoEditsThePagesTemplateVersion)
{
    TSemioCreatorSidePanel& panel = FEditing->SidePanel();
    panel.ShowSettings();
    EXPECT_FALSE(panel.grpTemplateInfo->isVisibleTo(FWindow));

    SemioCreatorWindowServices().AllowEditingPageLayouts = [] { return true; };
    panel.ShowSettings();
    EXPECT_TRUE(panel.grpTemplateInfo->isVisibleTo(FWindow));
    EXPECT_EQ(panel.edtTemplateVersion->value(), 0);
    EXPECT_FALSE(FPage->Changed());
    panel.edtTemplateVersion->setValue(3);
    EXPECT_EQ(FWindow->TemplateVersion(), 3);
    EXPECT_TRUE(FWindow->RecordChanged());
    FWindow->SaveToPage(*FPage, false);
    EXPECT_EQ(FPage->TemplateVersion(), 3);

    auto again = NewPage();
    again->SetTemplateVersion(7);
    TfrmSemioCreatorWorkSpace& second = Open(*again);
    TSemioCreatorSidePanel& secondPanel = InstallCreatorEditing(second).SidePanel();
    secondPanel.ShowSettings();
    EXPECT_EQ(secondPanel.edtTemplateVersion->value(), 7);
    second.close();
}

// A page's window fits the main window's work area on a 1366 x 768 screen, beside the sheet
// list: whatever its side panels hold, they scroll instead of stretching the window.
TEST_F(CreatorEditingWindowTest, ThePageWindowFitsBesideTheSheetListOnA1366By768Screen)
{
    SemioCreatorWindowServices().AllowEditingPageLayouts = [] { return true; };
    FEditing->SidePanel().ShowSettings();
    const QSize needed = FWindow->minimumSizeHint().expandedTo(FWindow->minimumSize());
    EXPECT_LE(needed.height(), 700);
    EXPECT_LE(needed.width(), 1000);
}

// The program shows a page's window as soon as it is made and reads the page into it after:
// the side panel shows that page's own settings without any further step.
TEST_F(CreatorFixture, APageOpenedInAShownWindowShowsItsOwnSettingsInTheSidePanel)
{
    InstallSemioCreator([](QWidget& window) { window.show(); });
    SemioCreatorWindowServices().AllowEditingPageLayouts = [] { return true; };
    const std::unique_ptr<TSemioPage> page = NewPage();
    page->SetTemplateVersion(7);
    page->SetOrientation(poLandscape);
    TfrmSemioCreatorWorkSpace& window = Open(*page);
    ASSERT_TRUE(window.isVisible());
    const TSemioCreatorSidePanel& panel = InstallCreatorEditing(window).SidePanel();
    EXPECT_TRUE(panel.grpTemplateInfo->isVisibleTo(&window));
    EXPECT_EQ(panel.edtTemplateVersion->value(), 7);
    EXPECT_EQ(panel.cmbPaperType->currentData().toInt(), int(pA5));
    EXPECT_EQ(panel.cmbOrientation->currentData().toInt(), int(poLandscape));
    window.close();
}

// A custom semio's side panel lists its categories: "+" adds the picked names not listed yet,
// "-" removes the selected one, each change is an undo step, and the semio keeps the list.
TEST_F(CreatorEditingWindowTest, ACustomSemiosCategoriesAreAddedRemovedAndStored)
{
    TCustomSemio semio;
    semio.SetID(TGuoidFactory::NewGuoidString());
    semio.SetSemioName(u"Bike"_s);
    semio.SetSemioCategories(u"Transport"_s);
    semio.MarkFullyLoaded();
    auto* window = new TfrmSemioCreatorWorkSpace;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetWorkspaceType(wtSemio);
    window->LoadFromCustomSemio(semio);
    TSemioCreatorSidePanel& panel = InstallCreatorEditing(*window).SidePanel();
    window->show();
    window->StartSnapshot();
    panel.ShowSettings();
    EXPECT_TRUE(panel.grpCategories->isVisibleTo(window));
    const auto listed = [&panel] {
        QStringList names;
        for (int i = 0; i < panel.lbCategories->count(); ++i)
            names.append(panel.lbCategories->item(i)->text());
        return names;
    };
    EXPECT_EQ(listed(), QStringList { u"Transport"_s });

    QString picked;
    SemioCreatorWindowServices().ChooseCategories = [&picked](QString& categories) {
        categories = picked;
        return !picked.isEmpty();
    };
    picked = u"Sport,Transport, Summer"_s;
    panel.btnCategoryAdd->click();
    EXPECT_EQ(listed(), (QStringList { u"Transport"_s, u"Sport"_s, u"Summer"_s }));
    EXPECT_TRUE(window->CanUndo());
    panel.lbCategories->setCurrentRow(0);
    panel.btnCategoryDelete->click();
    EXPECT_EQ(listed(), (QStringList { u"Sport"_s, u"Summer"_s }));
    window->Undo();
    panel.ShowSettings();
    EXPECT_EQ(listed(), (QStringList { u"Transport"_s, u"Sport"_s, u"Summer"_s }));
    window->Redo();
    window->SaveToCustomSemio(semio);
    EXPECT_EQ(semio.SemioCategories(), u"Sport,Summer"_s);
    // Nothing is stored: the test has no database.
    semio.SetChanged(false);
    window->close();
    // A page has no categories.
    FEditing->SidePanel().ShowSettings();
    EXPECT_FALSE(FEditing->SidePanel().grpCategories->isVisibleTo(FWindow));
}

// The side panel's custom copyright: what the user types goes into the drawing, is saved with
// the page and shown again when the page is reopened; leaving the edit after typing is one undo
// step, and leaving it without typing is none.
TEST_F(CreatorEditingWindowTest, APagesCustomCopyrightIsTypedSavedReopenedAndUndone)
{
    FWindow->show();
    auto* edit = FWindow->findChild<QLineEdit*>(u"edtCustomCopyright"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisibleTo(FWindow));
    EXPECT_EQ(edit->text(), QString());
    const auto type = [edit](const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(FWindow->CanUndo());
    EXPECT_FALSE(FPage->Changed());

    type(u"Anna Berg 2026"_s);
    EXPECT_EQ(FWindow->GetCustomCopyright(), u"Anna Berg 2026"_s);
    EXPECT_TRUE(FPage->Changed());
    type(u"Ben"_s);
    EXPECT_EQ(FWindow->GetCustomCopyright(), u"Ben"_s);
    FWindow->Undo();
    EXPECT_EQ(edit->text(), u"Anna Berg 2026"_s);
    EXPECT_EQ(FWindow->GetCustomCopyright(), u"Anna Berg 2026"_s);
    FWindow->Undo();
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(FWindow->CanUndo());
    FWindow->Redo();
    EXPECT_EQ(edit->text(), u"Anna Berg 2026"_s);

    SemioCreatorWindowServices().SavePage = [](TSemioPage& page) {
        page.FlushEditor(true);
        page.SetChanged(false);
    };
    FWindow->SaveButton();
    EXPECT_FALSE(FPage->Changed());
    FWindow->close();
    FWindow = nullptr;
    EXPECT_EQ(FPage->GetCustomCopyright(), u"Anna Berg 2026"_s);

    TfrmSemioCreatorWorkSpace& again = Open(*FPage);
    again.show();
    auto* reopened = again.findChild<QLineEdit*>(u"edtCustomCopyright"_s);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text(), u"Anna Berg 2026"_s);
    EXPECT_EQ(again.GetCustomCopyright(), u"Anna Berg 2026"_s);
    // The sheet settings set it through the window: the edit follows.
    again.SetCustomCopyright(u"Set elsewhere"_s);
    EXPECT_EQ(reopened->text(), u"Set elsewhere"_s);
    FPage->SetChanged(false);
    again.close();
}

// A custom semio keeps the copyright typed in its window with its drawing.
TEST_F(CreatorEditingWindowTest, ACustomSemiosCopyrightIsTypedStoredReopenedAndUndone)
{
    TCustomSemio semio;
    semio.SetID(TGuoidFactory::NewGuoidString());
    semio.SetSemioName(u"Bike"_s);
    semio.MarkFullyLoaded();
    const auto open = [&semio] {
        auto* window = new TfrmSemioCreatorWorkSpace;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->SetWorkspaceType(wtSemio);
        window->LoadFromCustomSemio(semio);
        (void)InstallCreatorEditing(*window);
        window->show();
        window->StartSnapshot();
        return window;
    };
    TfrmSemioCreatorWorkSpace* window = open();
    auto* edit = window->findChild<QLineEdit*>(u"edtCustomCopyright"_s);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"Anna Berg"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(semio.Changed());
    QTest::keyClicks(edit, u" 2026"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    window->Undo();
    EXPECT_EQ(edit->text(), u"Anna Berg"_s);
    EXPECT_EQ(window->GetCustomCopyright(), u"Anna Berg"_s);
    window->SaveToCustomSemio(semio);
    // Nothing is stored: the test has no database.
    semio.SetChanged(false);
    window->close();

    window = open();
    edit = window->findChild<QLineEdit*>(u"edtCustomCopyright"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"Anna Berg"_s);
    EXPECT_EQ(window->GetCustomCopyright(), u"Anna Berg"_s);
    window->close();
}
