#include "source/app/UMainCommands.h"

#include <gtest/gtest.h>

#include <QAction>

#include <memory>
#include <vector>

namespace {

using C = TMainCommand;

// Every command has a handler.
TMainCommandContext Ready()
{
    TMainCommandContext c;
    c.Handled.set();
    return c;
}

TSelectionCounts Selected(std::initializer_list<TSelectedNode> nodes)
{
    return CountSelection(std::span<const TSelectedNode>(nodes.begin(), nodes.size()));
}

constexpr TSelectedNode Sheet { TSelectedNode::SemioSheet, true, true };
constexpr TSelectedNode ReadOnlySheet { TSelectedNode::SemioSheet, false, false };
constexpr TSelectedNode Page { TSelectedNode::Page, true, true };
constexpr TSelectedNode UserNode { TSelectedNode::User, false, true };
constexpr TSelectedNode EmptyNode { TSelectedNode::Empty, false, true };

} // namespace

TEST(MainCommandsTest, CountSelectionCountsEachKind)
{
    const TSelectionCounts c = Selected({ Sheet, ReadOnlySheet, Page, UserNode, EmptyNode,
        { TSelectedNode::Tag, true, true }, { TSelectedNode::Tag, false, true } });
    EXPECT_EQ(c.Sheets, 3);
    EXPECT_EQ(c.OwnSheets, 2);
    EXPECT_EQ(c.SemioSheets, 2);
    EXPECT_EQ(c.Pages, 1);
    EXPECT_EQ(c.UserNodes, 1);
    EXPECT_EQ(c.EmptyNodes, 1);
    EXPECT_EQ(c.TagNodes, 2);
    EXPECT_EQ(c.OwnTagNodes, 1);
    EXPECT_FALSE(c.AllMaySave);
    EXPECT_TRUE(Selected({}).AllMaySave);
}

// The enabled state of the selection-driven commands over selections and rights.
TEST(MainCommandsTest, SelectionAndRightsEnableTheSheetCommands)
{
    const TUserRights share { urOrdanixComShare };
    const TUserRights both { urOrdanixComShare, urOrdanixComDelete };
    const TUserRights none {};
    struct Case
    {
        const char* Name;
        TSelectionCounts Selection;
        TUserRights Rights;
        bool Upload, Delete, DeleteAll, EmailPdf, Export, Ribbon, SendEmail;
    };
    const Case cases[] = {
        { "nothing selected, delete right", Selected({}), both, false, false, true, false, false,
            false, false },
        { "nothing selected, no rights", Selected({}), none, false, false, false, false, false,
            false, false },
        { "one sheet, share right", Selected({ Sheet }), share, true, false, false, true, true,
            true, true },
        { "one sheet, both rights", Selected({ Sheet }), both, true, true, true, true, true, true,
            true },
        { "one page", Selected({ Page }), both, true, true, true, true, true, false, true },
        { "a sheet and a page", Selected({ Sheet, Page }), both, true, true, true, false, true,
            false, true },
        { "two sheets", Selected({ Sheet, Sheet }), both, true, true, true, false, true, false,
            true },
        { "a sheet that may not be saved", Selected({ Sheet, ReadOnlySheet }), both, false, false,
            false, false, true, false, true },
        { "a sheet and a user node", Selected({ Sheet, UserNode }), both, false, false, true, false,
            true, false, true },
        { "a sheet and an empty node", Selected({ Sheet, EmptyNode }), both, false, false, true,
            false, true, false, true },
        { "a user node only", Selected({ UserNode }), both, false, false, true, false, false, false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainCommandContext context = Ready();
        context.ExpertMode = true;
        context.Selection = c.Selection;
        context.Rights = c.Rights;
        const TMainCommandStates s = ComputeMainCommandStates(context);
        EXPECT_EQ(StateOf(s, C::FileOXWUpload).Enabled, c.Upload);
        EXPECT_EQ(StateOf(s, C::FileOXWDelete).Enabled, c.Delete);
        EXPECT_EQ(StateOf(s, C::FileOXWDeleteAll).Enabled, c.DeleteAll);
        EXPECT_EQ(StateOf(s, C::FileSendEmailPDF).Enabled, c.EmailPdf);
        EXPECT_EQ(StateOf(s, C::FileExport).Enabled, c.Export);
        EXPECT_EQ(StateOf(s, C::FileExportRibbon).Enabled, c.Ribbon);
        EXPECT_EQ(StateOf(s, C::FileExportRTF).Enabled, c.Ribbon);
        EXPECT_EQ(StateOf(s, C::FileExportWord).Enabled, c.Ribbon);
        EXPECT_EQ(StateOf(s, C::FileSendEmail).Enabled, c.SendEmail);
    }
}

// Visibility by mode, rights and administrator.
TEST(MainCommandsTest, ModesAndRightsDecideWhatIsVisible)
{
    struct Case
    {
        const char* Name;
        C Command;
        std::function<void(TMainCommandContext&)> Arrange;
        bool Visible;
    };
    const auto expert = [](TMainCommandContext& c) { c.ExpertMode = true; };
    const auto admin = [](TMainCommandContext& c) { c.Administrator = true; };
    const auto adminExpert = [](TMainCommandContext& c) { c.Administrator = c.ExpertMode = true; };
    const auto nothing = [](TMainCommandContext&) {};
    const Case cases[] = {
        { "creator menu for beginners", C::CreatorMenu, nothing, false },
        { "creator menu for experts", C::CreatorMenu, expert, true },
        { "share submenu without rights", C::FileOXWShare, expert, false },
        { "share submenu with delete right", C::FileOXWShare,
            [](TMainCommandContext& c) {
                c.ExpertMode = true;
                c.Rights = TUserRights { urOrdanixComDelete };
            },
            true },
        { "share submenu for beginners", C::FileOXWShare,
            [](TMainCommandContext& c) { c.Rights = TUserRights { urOrdanixComShare }; }, false },
        { "user manager for a beginner administrator", C::SettingsUserManager, admin, false },
        { "user manager for an expert administrator", C::SettingsUserManager, adminExpert, true },
        { "user semios with the right", C::SettingsUserSemios,
            [](TMainCommandContext& c) { c.Rights = TUserRights { urEditUserSemios }; }, true },
        { "network semios with the right but portable", C::SettingsNetworkSemios,
            [](TMainCommandContext& c) {
                c.Rights = TUserRights { urEditNetworkSemios };
                c.Portable = true;
            },
            false },
        { "layout templates with the right", C::SettingsLayoutTemplates,
            [](TMainCommandContext& c) { c.Rights = TUserRights { urManageLayoutTemplates }; },
            true },
        { "configure database portable", C::SettingsConfigureDatabase,
            [](TMainCommandContext& c) { c.Administrator = c.ExpertMode = c.Portable = true; },
            false },
        { "configure database", C::SettingsConfigureDatabase, adminExpert, true },
        { "synchronisation without database saving", C::FileSynchronization,
            [](TMainCommandContext& c) {
                c.ExpertMode = true;
                c.AllowDatabaseSave = false;
            },
            false },
        { "synchronisation", C::FileSynchronization, expert, true },
        { "load with database saving", C::FileLoad, nothing, false },
        { "load without database saving", C::FileLoad,
            [](TMainCommandContext& c) { c.AllowDatabaseSave = false; }, true },
        { "reload without database saving", C::FileReload,
            [](TMainCommandContext& c) { c.AllowDatabaseSave = false; }, false },
        { "develop menu", C::DevelopMenu, [](TMainCommandContext& c) { c.Developer = true; },
            true },
        { "develop menu hidden", C::DevelopMenu, expert, false },
        { "print preview stays hidden", C::FilePrintPreview, expert, false },
        { "update check in logon mode", C::HelpCheckUpdates,
            [](TMainCommandContext& c) { c.WindowsLogonMode = true; }, false },
        { "ask for help in logon mode", C::HelpAskForHelp,
            [](TMainCommandContext& c) { c.WindowsLogonMode = true; }, false },
        { "improvement in logon mode", C::HelpProposeImprovement,
            [](TMainCommandContext& c) { c.WindowsLogonMode = true; }, false },
        { "update check while the ARASAAC download is pending", C::HelpCheckUpdates,
            [](TMainCommandContext& c) { c.ArasaacDownloadPending = true; }, false },
        { "ARASAAC download pending", C::HelpDownloadArasaac,
            [](TMainCommandContext& c) { c.ArasaacDownloadPending = true; }, true },
        { "network help when portable", C::HelpNetworkSetup,
            [](TMainCommandContext& c) { c.ExpertMode = c.Portable = true; }, false },
        { "portable help", C::HelpPortable, [](TMainCommandContext& c) { c.Portable = true; },
            true },
        { "show templates", C::SettingsShowTemplates,
            [](TMainCommandContext& c) { c.AllowEditingPageLayouts = true; }, true },
        { "wizard without a sheet editor", C::SemioSheetWizard, expert, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMainCommandContext context = Ready();
        c.Arrange(context);
        EXPECT_EQ(StateOf(ComputeMainCommandStates(context), c.Command).Visible, c.Visible);
    }
}

// Whatever its rule says, a command without a handler is disabled; a submenu is enabled while
// one of its commands has a handler.
TEST(MainCommandsTest, OnlyCommandsWithAHandlerAreEnabled)
{
    TMainCommandContext context = Ready();
    context.ExpertMode = true;
    context.Administrator = true;
    context.Developer = true;
    context.Selection = Selected({ Sheet });
    context.Rights = TUserRights { urOrdanixComShare, urOrdanixComDelete };
    context.HasPrintSheet = true;
    context.HasCurrentSheet = true;
    context.CurrentSheetMaySave = true;
    context.HasUndo = context.HasRedo = true;
    const TMainCommandStates all = ComputeMainCommandStates(context);
    for (C command : { C::FileNew, C::FileOXWUpload, C::SemioSheetUndo, C::HelpAbout,
             C::FileOXWShare, C::CreatorMenu, C::DevelopMenu, C::SemioSheetMenu })
        ASSERT_TRUE(StateOf(all, command).Enabled) << MainCommandName(command);

    context.Handled.reset();
    for (C command : { C::HelpAbout, C::SemioSheetUndo, C::FileNew })
        context.Handled.set(std::size_t(command));
    const TMainCommandStates some = ComputeMainCommandStates(context);
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        const auto command = TMainCommand(i);
        if (!MainCommandIsMenu(command)) {
            EXPECT_EQ(some[i].Enabled, all[i].Enabled && context.Handled[i])
                << MainCommandName(command);
        }
        // What is shown does not depend on the handlers.
        EXPECT_EQ(some[i].Visible, all[i].Visible) << MainCommandName(command);
    }
    EXPECT_TRUE(StateOf(some, C::SemioSheetMenu).Enabled) << "Undo has a handler";
    EXPECT_FALSE(StateOf(some, C::FileOXWShare).Enabled) << "none of its commands has one";
    EXPECT_FALSE(StateOf(some, C::CreatorMenu).Enabled);
    EXPECT_FALSE(StateOf(some, C::DevelopMenu).Enabled);
    context.Handled.set(std::size_t(C::DevelopSpeechTest));
    EXPECT_TRUE(StateOf(ComputeMainCommandStates(context), C::DevelopMenu).Enabled)
        << "its last command counts";
}

TEST(MainCommandsTest, CurrentSheetCreatorAndUndoEnableTheirCommands)
{
    TMainCommandContext context = Ready();
    TMainCommandStates s = ComputeMainCommandStates(context);
    EXPECT_FALSE(StateOf(s, C::SemioSheetMenu).Enabled);
    EXPECT_FALSE(StateOf(s, C::CreatorClear).Enabled);
    EXPECT_FALSE(StateOf(s, C::SemioSheetUndo).Enabled);
    EXPECT_FALSE(StateOf(s, C::SettingsSemiosheet).Enabled);
    EXPECT_FALSE(StateOf(s, C::FilePrint).Enabled);

    context.HasCurrentSheet = true;
    context.CurrentSheetMaySave = true;
    context.CreatorActive = true;
    context.HasUndo = true;
    context.HasPrintSheet = true;
    s = ComputeMainCommandStates(context);
    EXPECT_TRUE(StateOf(s, C::SemioSheetMenu).Enabled);
    EXPECT_TRUE(StateOf(s, C::CreatorClear).Enabled);
    EXPECT_TRUE(StateOf(s, C::CreatorDefaultValues).Enabled);
    EXPECT_TRUE(StateOf(s, C::SemioSheetUndo).Enabled);
    EXPECT_FALSE(StateOf(s, C::SemioSheetRedo).Enabled);
    EXPECT_TRUE(StateOf(s, C::SettingsSemiosheet).Enabled);
    EXPECT_TRUE(StateOf(s, C::FilePrint).Enabled);
    EXPECT_FALSE(StateOf(s, C::SemioSheetDefaultValues).Enabled);
}

TEST(MainCommandsTest, GroupModeRenamesTheUserCommands)
{
    TMainCommandContext context = Ready();
    context.ExpertMode = true;
    TMainCommandStates s = ComputeMainCommandStates(context);
    EXPECT_EQ(StateOf(s, C::FileSwitchUser).Caption, QStringLiteral("Switch User..."));
    EXPECT_EQ(StateOf(s, C::SettingsAdvancedUser).Caption, QStringLiteral("Advanced User"));
    EXPECT_TRUE(StateOf(s, C::SettingsAdvancedUser).Checked);
    context.GroupMode = true;
    s = ComputeMainCommandStates(context);
    EXPECT_EQ(StateOf(s, C::FileSwitchUser).Caption, QStringLiteral("Switch Group..."));
    EXPECT_EQ(StateOf(s, C::SettingsAdvancedUser).Caption, QStringLiteral("Advanced Group"));
    EXPECT_EQ(StateOf(s, C::SettingsUser).Caption, QStringLiteral("Group Settings..."));
    EXPECT_EQ(StateOf(s, C::SettingsUserManager).Caption, QStringLiteral("Group Manager..."));
}

TEST(MainCommandsTest, ApplyingSetsTheActions)
{
    std::vector<std::unique_ptr<QAction>> owned;
    std::vector<QAction*> actions(MainCommandCount, nullptr);
    for (C command : { C::FileOXWUpload, C::SettingsAdvancedUser, C::CreatorMenu }) {
        owned.push_back(std::make_unique<QAction>(QStringLiteral("x")));
        actions[std::size_t(command)] = owned.back().get();
    }
    actions[std::size_t(C::SettingsAdvancedUser)]->setCheckable(true);

    TMainCommandContext context = Ready();
    context.ExpertMode = true;
    context.GroupMode = true;
    ApplyMainCommandStates(ComputeMainCommandStates(context), actions);
    EXPECT_FALSE(actions[std::size_t(C::FileOXWUpload)]->isEnabled());
    EXPECT_TRUE(actions[std::size_t(C::SettingsAdvancedUser)]->isChecked());
    EXPECT_EQ(
        actions[std::size_t(C::SettingsAdvancedUser)]->text(), QStringLiteral("Advanced Group"));
    EXPECT_TRUE(actions[std::size_t(C::CreatorMenu)]->isVisible());

    context.ExpertMode = false;
    ApplyMainCommandStates(ComputeMainCommandStates(context), actions);
    EXPECT_FALSE(actions[std::size_t(C::SettingsAdvancedUser)]->isChecked());
    EXPECT_FALSE(actions[std::size_t(C::CreatorMenu)]->isVisible());
}

// Reload needs a changed sheet that is stored and open in its editor; a sheet that was never
// stored can be saved but not read again.
TEST(MainCommandsTest, ReloadIsEnabledOnlyWhenThereIsSomethingToReadAgain)
{
    TMainCommandContext context = Ready();
    context.SaveReloadPossible = true;
    TMainCommandStates s = ComputeMainCommandStates(context);
    EXPECT_TRUE(StateOf(s, C::FileSave).Enabled);
    EXPECT_FALSE(StateOf(s, C::FileReload).Enabled);

    context.ReloadPossible = true;
    s = ComputeMainCommandStates(context);
    EXPECT_TRUE(StateOf(s, C::FileReload).Enabled);
}

TEST(MainCommandsTest, WindowCommandsNeedAChildWindow)
{
    const C commands[] = { C::WindowsCascade, C::WindowsTileHorizontal, C::WindowsTileVertical,
        C::WindowsMinimizeAll, C::WindowsClose };
    for (const bool children : { false, true }) {
        TMainCommandContext context = Ready();
        context.HasChildWindows = children;
        const TMainCommandStates s = ComputeMainCommandStates(context);
        for (const C command : commands)
            EXPECT_EQ(StateOf(s, command).Enabled, children)
                << MainCommandName(command) << " with children " << children;
    }
}
