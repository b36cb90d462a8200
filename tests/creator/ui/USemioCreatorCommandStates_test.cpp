// The enabling rules of the creator window's commands: the rules by the facts of a table, and
// a window whose pop-up shows only what applies to its selection and mode.
#include "source/creator/ui/USemioCreatorCommandStates.h"

#include "source/creator/UDrawObjLines.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "tests/creator/ui/CreatorWindowFixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TEST(CreatorCommandStates, EachRuleLooksAtTheModeAndTheSelection)
{
    TCreatorCommandFacts oneRectangle;
    oneRectangle.Selected = 1;
    oneRectangle.AnyObject = true;
    TCreatorCommandFacts onePoint = oneRectangle;
    onePoint.SingleIsPoint = true;
    TCreatorCommandFacts oneSemio = oneRectangle;
    oneSemio.SingleIsSemio = oneSemio.AnySemioSelected = true;
    TCreatorCommandFacts oneSemioInAMenu = oneSemio;
    oneSemioInAMenu.MenuOpen = true;
    TCreatorCommandFacts oneLine = oneRectangle;
    oneLine.SingleIsLine = true;
    TCreatorCommandFacts onePicture = oneRectangle;
    onePicture.SingleIsPicture = true;
    TCreatorCommandFacts twoWithSemio = oneRectangle;
    twoWithSemio.Selected = 2;
    twoWithSemio.AnySemioSelected = true;
    TCreatorCommandFacts inserting = oneRectangle;
    inserting.Mode = dmInsertObject;
    TCreatorCommandFacts selectingPosition = oneRectangle;
    selectingPosition.Mode = dmSelectPosition;
    const TCreatorCommandFacts nothing;
    TCreatorCommandFacts withClipart = onePicture;
    withClipart.ClipartBrowser = true;
    // The commands that open a dialog of the program also need that dialog.
    TCreatorCommandFacts semioWithDialogs = oneSemio;
    semioWithDialogs.ActionsDialog = semioWithDialogs.BorderDialog = semioWithDialogs.Favourites
        = true;

    struct TCase
    {
        const char* Command;
        const TCreatorCommandFacts& Facts;
        bool Enabled;
    };
    const TCase cases[] = {
        { "actRotate", oneRectangle, true },
        { "actRotate", onePoint, false },
        { "actRotate", oneSemio, false },
        { "actRotate", oneSemioInAMenu, true },
        { "actRotate", twoWithSemio, false },
        { "actRotate", inserting, false },
        { "actExtendLine", oneLine, true },
        { "actShrinkLine", oneRectangle, false },
        { "actChangeScale", onePicture, true },
        { "actChangeImage", oneRectangle, false },
        { "actChangeClipart", onePicture, false },
        { "actChangeClipart", withClipart, true },
        { "mniPUColorize", twoWithSemio, true },
        { "mniPUColorize", oneRectangle, false },
        { "mniPUProperties", oneRectangle, true },
        { "mniPUProperties", twoWithSemio, false },
        { "mniPUFadeOut", twoWithSemio, true },
        { "mniPUFadeOut", nothing, false },
        { "actBringToFront", oneRectangle, true },
        { "actBringToFront", nothing, false },
        { "actBringToFront", inserting, false },
        { "mniCopyPageImage", nothing, false },
        { "mniCopyPageImage", oneRectangle, true },
        { "actAddRect", inserting, true },
        { "actAddRect", selectingPosition, false },
        { "mniNewObject", inserting, true },
        { "actAddClipart", oneRectangle, false },
        { "actSelectAll", nothing, true },
        { "actSelectAll", inserting, false },
        { "actUndo", nothing, false },
        { "mniPUActions", oneSemio, false },
        { "mniPUActions", semioWithDialogs, true },
        { "mniPUBorderSettings", oneSemio, false },
        { "mniPUBorderSettings", semioWithDialogs, true },
        { "mniPUAddToFavourites", oneSemio, false },
        { "mniPUAddToFavourites", semioWithDialogs, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Command);
        const TCommandRule* rule = FindCommandRule(c.Command);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(CommandAllowed(*rule, c.Facts), c.Enabled);
    }
    // Icon, Curly Brace and the plain New Semio stay as their owner set them.
    for (const char* free : { "actAddIcon", "actAddCurlyBrace", "actNewSemio", "actNewSemioEmpty" })
        EXPECT_EQ(FindCommandRule(free), nullptr) << free;
}

class CreatorCommandStatesWindow : public CreatorWindowFixture
{
public:
    // The pop-up's top-level entries that show, by name.
    QStringList ShownEntries() const
    {
        QStringList names;
        for (QAction* action : FWindow->PopupMenu().actions())
            if (!action->isSeparator() && action->isVisible())
                names << (action->menu() ? action->menu()->objectName() : action->objectName());
        return names;
    }
    QAction& Command(const char* name) const
    {
        auto* action = FWindow->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }
};

TEST_F(CreatorCommandStatesWindow, ThePopUpShowsWhatAppliesAndTheIdleStateFollowsTheMode)
{
    TDrawObjLayerBase& rectangle = FWindow->AddFrame(QRectF(10, 10, 100, 100));
    auto& point = FWindow->Layers().Add<TDrawObjPoint>();
    point.Position(QPointF(300, 300));
    UpdateCreatorCommands(*FWindow, true);
    QStringList shown = ShownEntries();
    EXPECT_TRUE(shown.contains(u"mniNewObject"_s));
    EXPECT_TRUE(shown.contains(u"mniCopyPageImage"_s));
    EXPECT_FALSE(shown.contains(u"actBringToFront"_s));
    EXPECT_FALSE(shown.contains(u"actDelete"_s));
    EXPECT_FALSE(shown.contains(u"mniPUColorize"_s));

    FWindow->SelectLayer(rectangle);
    UpdateCreatorCommands(*FWindow, true);
    shown = ShownEntries();
    EXPECT_TRUE(shown.contains(u"actBringToFront"_s));
    EXPECT_TRUE(shown.contains(u"actDelete"_s));
    EXPECT_FALSE(shown.contains(u"mniPUColorize"_s)); // no semio selected

    // The idle moment after the selection changed follows it.
    FWindow->SelectLayer(point);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Command("actDelete").isEnabled());

    // In the insert mode the edit commands rest, the insertions stay.
    FWindow->AddAction(TAddAction::Ellipse)->trigger();
    ASSERT_EQ(FWindow->DesignMode(), dmInsertObject);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Command("actSelectAll").isEnabled());
    EXPECT_TRUE(Command("actAddRect").isEnabled());
    EXPECT_TRUE(Command("actAddIcon").isEnabled());
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Command("actSelectAll").isEnabled());

    // The pop-up itself, as the right button opens it: nothing selected, so no Delete.
    FWindow->DeselectAll();
    FWindow->show();
    FWindow->PopupMenu().popup(FWindow->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Command("actDelete").isVisible());
    // An idle moment while it is open (the press that opened it changed the selection).
    FWindow->Messages().IdleDue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Command("actDelete").isVisible());
    EXPECT_TRUE(Command("actSelectAll").isVisible());
    FWindow->PopupMenu().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Command("actDelete").isVisible());
}

// The main window's "Action" menu lists the window's commands in their groups.
TEST_F(CreatorCommandStatesWindow, TheActionMenuListsTheCommandsInTheirGroups)
{
    QMenu menu;
    FillCreatorActionMenu(*FWindow, menu);
    QStringList names;
    for (QAction* action : menu.actions())
        names << (action->isSeparator() ? u"-"_s : action->objectName());
    // QMenu hides the separators of empty groups.
    EXPECT_EQ(names.filter(QRegularExpression(u"^[^-]"_s)),
        (QStringList { u"actBringToFront"_s, u"actSendToBack"_s, u"actSelectAll"_s, u"actDelete"_s,
            u"mniCopyPageImage"_s, u"actDuplicateObjects"_s, u"actCopyObjects"_s,
            u"actPasteObjects"_s, u"actExtendLine"_s, u"actShrinkLine"_s, u"actRotate"_s,
            u"actChangeScale"_s, u"actChangeImage"_s, u"actChangeClipart"_s }));
    EXPECT_FALSE(names.contains(u"actUndo"_s));
    // Filled again, it holds each command once.
    FillCreatorActionMenu(*FWindow, menu);
    EXPECT_EQ(menu.actions().size(), names.size());
}

// The pop-up lists its entries in their groups, whatever order the units added them in.
TEST_F(CreatorCommandStatesWindow, ThePopUpKeepsItsGroupsInOrder)
{
    QStringList order;
    for (QAction* action : FWindow->PopupMenu().actions())
        order << (action->isSeparator() ? u"-"_s
                : action->menu()        ? action->menu()->objectName()
                                        : action->objectName());
    const auto before = [&](const QString& a, const QString& b) {
        return order.indexOf(a) >= 0 && order.indexOf(a) < order.indexOf(b);
    };
    EXPECT_TRUE(before(u"mniNewObject"_s, u"mniNewSemio"_s));
    EXPECT_TRUE(before(u"actRedo"_s, u"actBringToFront"_s));
    EXPECT_TRUE(before(u"mniPUAddToFavourites"_s, u"actExtendLine"_s));
    EXPECT_TRUE(before(u"actShrinkLine"_s, u"actRotate"_s));
    EXPECT_TRUE(before(u"actRotate"_s, u"mniPUProperties"_s));
    EXPECT_TRUE(before(u"mniPUProperties"_s, u"mniPUActions"_s));
    EXPECT_TRUE(before(u"mniPUActions"_s, u"mniPUShowSemioTitles"_s));
    EXPECT_TRUE(before(u"mniPUFadeOut"_s, u"mniPUBorderSettings"_s));
    EXPECT_EQ(order.last(), u"mniPUBorderSettings"_s) << order.join(u',').toStdString();
    // One separator between groups, none doubled.
    EXPECT_FALSE(order.join(u',').contains(u"-,-"_s));
    EXPECT_EQ(order.indexOf(u"-"_s), 2);
}

// A semio object can be turned from the pop-up and from the main window's menu; between menus
// (the idle moments) Rotate rests for it.
TEST_F(CreatorCommandStatesWindow, AMenuOffersRotateForASemioObject)
{
    auto& semio = FWindow->Layers().Add<TDrawObjectsSemio>();
    semio.SetSemioNr(4);
    FWindow->SelectLayer(semio);
    FWindow->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Command("actRotate").isEnabled());

    FWindow->PopupMenu().popup(FWindow->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShownEntries().contains(u"actRotate"_s));
    FWindow->Messages().IdleDue();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Command("actRotate").isEnabled()) << "an idle moment while the pop-up is open";
    // Chosen, it runs: the menu hides first and must not disable it on the way.
    int dialogs = 0;
    {
        TScopedDialogRunner runner([&dialogs](QDialog&) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        FWindow->PopupMenu().setActiveAction(&Command("actRotate"));
        QTest::keyClick(&FWindow->PopupMenu(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(FWindow->PopupMenu().isVisible());
    EXPECT_FALSE(Command("actRotate").isEnabled());

    QMenu menu;
    FillCreatorActionMenu(*FWindow, menu);
    menu.popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Command("actRotate").isEnabled());
    {
        TScopedDialogRunner runner([&dialogs](QDialog&) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        menu.setActiveAction(&Command("actRotate"));
        QTest::keyClick(&menu, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(Command("actRotate").isEnabled());
}

} // namespace
