#include "source/app/UMainCommands.h"

#include "platform/i18n/Gettext.h"
#include "platform/base/UAssert.h"

#include <QAction>

#include <iterator>

namespace {

using TContext = TMainCommandContext;
using TPredicate = bool (*)(const TContext&);
using TCaption = QString (*)(const TContext&);

struct TRule
{
    TMainCommand Command;
    const char* Name;
    // For a submenu: its last command (its commands follow it in TMainCommand); else the
    // command itself.
    TMainCommand LastChild;
    TPredicate Visible = nullptr; // nullptr: always
    TPredicate Enabled = nullptr; // nullptr: always
    TPredicate Checked = nullptr; // nullptr: never
    TCaption Caption = nullptr; // nullptr: the command's own
};

using C = TMainCommand;

bool Expert(const TContext& c)
{
    return c.ExpertMode;
}
bool AdminExpert(const TContext& c)
{
    return c.Administrator && c.ExpertMode;
}
bool Has(const TContext& c, TUserRight right)
{
    return c.Rights.Contains(right);
}
// Only sheets are selected (no empty or user nodes).
bool OnlySheetNodes(const TContext& c)
{
    return c.Selection.EmptyNodes == 0 && c.Selection.UserNodes == 0;
}
bool MaySaveSelectedSheets(const TContext& c)
{
    return c.Selection.AllMaySave && OnlySheetNodes(c) && c.Selection.Sheets >= 1;
}
bool PrintSheet(const TContext& c)
{
    return c.HasPrintSheet;
}
// The exports of one semiosheet: the active editor's, or the one selected alone.
bool OneSemioSheet(const TContext& c)
{
    return c.PrintSheetIsCurrentSemioSheet
        || (c.Selection.SemioSheets == 1 && c.Selection.Pages == 0 && OnlySheetNodes(c));
}
bool SaveReload(const TContext& c)
{
    return c.SaveReloadPossible;
}
bool ChildWindows(const TContext& c)
{
    return c.HasChildWindows;
}
bool CreatorActive(const TContext& c)
{
    return c.CreatorActive;
}
bool NotLogonMode(const TContext& c)
{
    return !c.WindowsLogonMode;
}

// The rules, in the order of TMainCommand.
constexpr TRule Rules[] = {
    { C::FileNew, "mniFileNew", C::FileNew },
    { C::FilePageNew, "mniFilePageNew", C::FilePageNew, Expert },
    { C::FileLoad, "mniFileLoad", C::FileLoad,
        [](const TContext& c) { return !c.AllowDatabaseSave; } },
    { C::FileSave, "mniFileSave", C::FileSave, nullptr, SaveReload },
    { C::FileSaveAs, "mniFileSaveAs", C::FileSaveAs,
        [](const TContext& c) { return !c.AllowDatabaseSave; } },
    { C::FileReload, "mniFileReload", C::FileReload,
        [](const TContext& c) { return c.AllowDatabaseSave; },
        [](const TContext& c) { return c.ReloadPossible; } },
    { C::FileSemioBoard, "mniFileSemioBoard", C::FileSemioBoard, Expert, PrintSheet },
    { C::FileSemioBoardNew, "mniFileSemioBoardNew", C::FileSemioBoardNew, Expert, PrintSheet },
    { C::FilePrintPreview, "mniFilePrintPreview", C::FilePrintPreview,
        [](const TContext&) { return false; }, PrintSheet },
    { C::FilePrint, "mniFilePrint", C::FilePrint, nullptr, PrintSheet },
    { C::FileSaveAsPDF, "mniFileSaveAsPDF", C::FileSaveAsPDF, nullptr, PrintSheet },
    { C::FileSaveAsGraphic, "mniFileSaveAsGraphic", C::FileSaveAsGraphic, nullptr, PrintSheet },
    { C::FileOXWSearch, "mniFileOXWSearch", C::FileOXWSearch },
    { C::FileOXWShare, "mniFileOXWShare", C::FileOXWDeleteAll,
        [](const TContext& c) {
            return c.ExpertMode && (Has(c, urOrdanixComShare) || Has(c, urOrdanixComDelete));
        } },
    { C::FileOXWUpload, "mniFileOXWUpload", C::FileOXWUpload, nullptr,
        [](const TContext& c) { return MaySaveSelectedSheets(c) && Has(c, urOrdanixComShare); } },
    { C::FileOXWDelete, "mniFileOXWDelete", C::FileOXWDelete, nullptr,
        [](const TContext& c) { return MaySaveSelectedSheets(c) && Has(c, urOrdanixComDelete); } },
    { C::FileOXWDeleteAll, "mniFileOXWDeleteAll", C::FileOXWDeleteAll, nullptr,
        [](const TContext& c) { return c.Selection.AllMaySave && Has(c, urOrdanixComDelete); } },
    { C::FileSendEmail, "mniFileSendEmail", C::FileSendEmail, Expert,
        [](const TContext& c) { return c.Selection.Sheets >= 1; } },
    { C::FileSendEmailPDF, "mniFileSendEmailPDF", C::FileSendEmailPDF, Expert,
        [](const TContext& c) { return c.Selection.Sheets == 1 && OnlySheetNodes(c); } },
    { C::FileExport, "mniFileExport", C::FileExport, nullptr,
        [](const TContext& c) { return c.Selection.Sheets >= 1; } },
    { C::FileExportRibbon, "mniFileExportRibbon", C::FileExportRibbon, nullptr, OneSemioSheet },
    { C::FileExportRTF, "mniFileExportRTF", C::FileExportRTF, nullptr, OneSemioSheet },
    { C::FileExportWord, "mniFileExportWord", C::FileExportWord, nullptr, OneSemioSheet },
    { C::FileImport, "mniFileImport", C::FileImport },
    { C::FileSwitchUser, "mniFileSwitchUser", C::FileSwitchUser, nullptr, nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Switch Group...") : _("Switch User...");
        } },
    { C::FileTranslateSemionames, "mniFileTranslateSemionames", C::FileTranslateSemionames, Expert,
        [](const TContext& c) { return c.TranslatorAvailable; } },
    { C::FileImportSymbolSetPackage, "mniFileImportSymbolSetPackage", C::FileImportSymbolSetPackage,
        AdminExpert },
    { C::FileSynchronization, "mniFileSynchronization", C::FileSynchronization,
        [](const TContext& c) { return c.AllowDatabaseSave && !c.Portable && c.ExpertMode; },
        [](const TContext& c) { return c.Administrator; } },
    { C::FileRefresh, "mniFileRefresh", C::FileRefresh },
    { C::FileExit, "mniFileExit", C::FileExit },

    { C::SemioSheetMenu, "mniSemiosheet", C::SemioSheetDefaultValues, nullptr,
        [](const TContext& c) { return c.HasCurrentSheet; } },
    { C::SemioSheetUndo, "mniSemiosheetUndo", C::SemioSheetUndo, nullptr,
        [](const TContext& c) { return c.HasUndo; } },
    { C::SemioSheetRedo, "mniSemiosheetRedo", C::SemioSheetRedo, nullptr,
        [](const TContext& c) { return c.HasRedo; } },
    { C::SemioSheetShare, "mniSemiosheetShare", C::SemioSheetShare },
    { C::SemioSheetWizard, "mniSemiosheetWizard", C::SemioSheetWizard,
        [](const TContext& c) { return c.SemioSheetFormActive; } },
    { C::SemioSheetDefaultValues, "mniSemiosheetDefaultValues", C::SemioSheetDefaultValues, Expert,
        [](const TContext& c) { return c.CurrentSheetIsPageWithEditor; } },

    { C::CreatorMenu, "mniSemioCreator", C::CreatorDefaultValues, Expert },
    { C::CreatorNew, "mniSemioCreatorNew", C::CreatorNew },
    { C::CreatorManage, "mniSemioCreatorManage", C::CreatorManage },
    { C::CreatorClear, "mniSemioCreatorClear", C::CreatorClear, nullptr, CreatorActive },
    { C::CreatorSavePNG, "mniSemioCreatorSavePNG", C::CreatorSavePNG, nullptr, CreatorActive },
    { C::CreatorImport, "mniSemioCreatorImport", C::CreatorImport, nullptr, CreatorActive },
    { C::CreatorExport, "mniSemioCreatorExport", C::CreatorExport, nullptr, CreatorActive },
    { C::CreatorDefaultValues, "mniSemioCreatorDefaultValues", C::CreatorDefaultValues, nullptr,
        CreatorActive },

    { C::SettingsAdvancedUser, "mniSettingsAdvancedUser", C::SettingsAdvancedUser, nullptr, nullptr,
        Expert,
        [](const TContext& c) { return c.GroupMode ? _("Advanced Group") : _("Advanced User"); } },
    { C::SettingsShowTips, "mniSettingsShowTips", C::SettingsShowTips },
    { C::SettingsSemiosheet, "mniSettingsSemiosheet", C::SettingsSemiosheet, nullptr,
        [](const TContext& c) { return c.HasCurrentSheet && c.CurrentSheetMaySave; } },
    { C::SettingsUser, "mniSettingsUser", C::SettingsUser, nullptr, nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Group Settings...") : _("User Settings...");
        } },
    { C::SettingsAdministrator, "mniSettingsAdministrator", C::SettingsAdministrator, nullptr,
        [](const TContext& c) { return c.Administrator; } },
    { C::SettingsUserManager, "mniSettingsUserManager", C::SettingsUserManager, AdminExpert,
        nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Group Manager...") : _("User Manager...");
        } },
    { C::SettingsUserSemios, "mniSettingsUserSemios", C::SettingsUserSemios,
        [](const TContext& c) { return AdminExpert(c) || Has(c, urEditUserSemios); } },
    { C::SettingsNetworkSemios, "mniSettingsNetworkSemios", C::SettingsNetworkSemios,
        [](const TContext& c) {
            return (AdminExpert(c) || Has(c, urEditNetworkSemios)) && !c.Portable;
        } },
    { C::SettingsShowTemplates, "mniSettingsShowTemplates", C::SettingsShowTemplates,
        [](const TContext& c) { return c.AllowEditingPageLayouts; }, nullptr,
        [](const TContext& c) { return c.ShowTemplates; } },
    { C::SettingsLayoutTemplates, "mniSettingsLayoutTemplates", C::SettingsLayoutTemplates,
        [](const TContext& c) { return AdminExpert(c) || Has(c, urManageLayoutTemplates); } },
    { C::SettingsCustomTranslations, "mniSettingsCustomTranslations", C::SettingsCustomTranslations,
        Expert },
    { C::SettingsConfigureDatabase, "mniSettingsConfigureDatabase", C::SettingsConfigureDatabase,
        [](const TContext& c) { return AdminExpert(c) && !c.Portable; } },

    { C::ToolsRewardCards, "mniToolsRewardCards", C::ToolsRewardCards },
    { C::ToolsBingo, "mniToolsBingo", C::ToolsBingo },

    { C::WindowsShowSemios, "mniWindowsShowSemios", C::WindowsShowSemios },
    { C::WindowsShowSemiosNew, "mniWindowsShowSemiosNew", C::WindowsShowSemiosNew, Expert },
    { C::WindowsFavourites, "mniWindowsFavourites", C::WindowsFavourites },
    { C::WindowsCategoryList, "mniWindowsCategoryList", C::WindowsCategoryList, Expert },
    { C::WindowsShowPreview, "mniWindowsShowPreview", C::WindowsShowPreview, nullptr, nullptr,
        [](const TContext& c) { return c.ShowSheetPreview; } },
    { C::WindowsCascade, "mniWindowsCascade", C::WindowsCascade, nullptr, ChildWindows },
    { C::WindowsTileHorizontal, "mniWindowsTileHorizontal", C::WindowsTileHorizontal, nullptr,
        ChildWindows },
    { C::WindowsTileVertical, "mniWindowsTileVertical", C::WindowsTileVertical, nullptr,
        ChildWindows },
    { C::WindowsMinimizeAll, "mniWindowsMinimizeAll", C::WindowsMinimizeAll, nullptr,
        ChildWindows },
    { C::WindowsClose, "mniWindowsClose", C::WindowsClose, nullptr, ChildWindows },

    { C::DevelopMenu, "mniDevelop", C::DevelopSpeechTest,
        [](const TContext& c) { return c.Developer; } },
    { C::DevelopCreateFileList, "mniDevelopCreateFileList", C::DevelopCreateFileList,
        [](const TContext&) { return false; } },
    { C::DevelopCreateSemioPackage, "mniDevelopCreateSemioPackage", C::DevelopCreateSemioPackage },
    { C::DevelopMergeSemioPackage, "mniDevelopMergeSemioPackage", C::DevelopMergeSemioPackage },
    { C::DevelopDumpSymbolPackage, "mniDevelopDumpSymbolPackage", C::DevelopDumpSymbolPackage },
    { C::DevelopReadStatistics, "mniDevelopReadStatistics", C::DevelopReadStatistics },
    { C::DevelopCreateSemionamesPot, "mniDevelopCreateSemionamesPot",
        C::DevelopCreateSemionamesPot },
    { C::DevelopTestError1, "mniDevelopTestError1", C::DevelopTestError1 },
    { C::DevelopTestError2, "mniDevelopTestError2", C::DevelopTestError2 },
    { C::DevelopSelectSemiosheet, "mniDevelopSelectSemiosheet", C::DevelopSelectSemiosheet },
    { C::DevelopSpeechTest, "mniDevelopSpeechTest", C::DevelopSpeechTest },

    { C::HelpCheckUpdates, "mniHelpCheckUpdates", C::HelpCheckUpdates,
        [](const TContext& c) { return !c.WindowsLogonMode && !c.ArasaacDownloadPending; } },
    { C::HelpCheckUpdatesAutomatically, "mniHelpCheckUpdatesAutomatically",
        C::HelpCheckUpdatesAutomatically,
        [](const TContext& c) { return !c.WindowsLogonMode && !c.ArasaacDownloadPending; }, nullptr,
        [](const TContext& c) { return !c.NeverCheckVersion; } },
    { C::HelpVersionInformation, "mniHelpVersionInformation", C::HelpVersionInformation },
    { C::HelpDownloadArasaac, "mniHelpDownloadArasaac", C::HelpDownloadArasaac,
        [](const TContext& c) { return !c.WindowsLogonMode && c.ArasaacDownloadPending; } },
    { C::HelpFAQ, "mniHelpFAQ", C::HelpFAQ },
    { C::HelpAskForHelp, "mniHelpAskForHelp", C::HelpAskForHelp, NotLogonMode },
    { C::HelpProposeImprovement, "mniHelpProposeImprovement", C::HelpProposeImprovement,
        NotLogonMode },
    { C::HelpPortable, "mniHelpPortable", C::HelpPortable,
        [](const TContext& c) { return c.Portable; } },
    { C::HelpNetworkSetup, "mniHelpNetworkSetup", C::HelpNetworkSetup,
        [](const TContext& c) { return c.ExpertMode && !c.Portable; } },
    { C::HelpTranslationStatus, "mniHelpTranslationStatus", C::HelpTranslationStatus, Expert },
    { C::HelpStatistics, "mniHelpStatistics", C::HelpStatistics },
    { C::HelpAbout, "mniHelpAbout", C::HelpAbout },
};

static_assert(std::size(Rules) == MainCommandCount, "one rule per command");

constexpr bool RulesInOrder()
{
    for (std::size_t i = 0; i < std::size(Rules); ++i)
        if (std::size_t(Rules[i].Command) != i || Rules[i].LastChild < Rules[i].Command)
            return false;
    return true;
}
static_assert(RulesInOrder(), "rules in the order of TMainCommand");

const TRule& RuleOf(TMainCommand command)
{
    return Rules[std::size_t(command)];
}

} // namespace

TSelectionCounts CountSelection(std::span<const TSelectedNode> nodes)
{
    TSelectionCounts c;
    for (const TSelectedNode& node : nodes) {
        switch (node.Kind) {
        case TSelectedNode::Empty:
            ++c.EmptyNodes;
            break;
        case TSelectedNode::User:
            ++c.UserNodes;
            break;
        case TSelectedNode::Tag:
            ++c.TagNodes;
            if (node.Own)
                ++c.OwnTagNodes;
            break;
        case TSelectedNode::SemioSheet:
        case TSelectedNode::Page:
            ++c.Sheets;
            if (node.Own)
                ++c.OwnSheets;
            if (node.Kind == TSelectedNode::Page)
                ++c.Pages;
            else
                ++c.SemioSheets;
            if (!node.MaySave)
                c.AllMaySave = false;
            break;
        }
    }
    return c;
}

const char* MainCommandName(TMainCommand command)
{
    return RuleOf(command).Name;
}

bool MainCommandIsMenu(TMainCommand command)
{
    return RuleOf(command).LastChild != command;
}

TMainCommandStates ComputeMainCommandStates(const TMainCommandContext& context)
{
    TMainCommandStates states;
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        const TRule& rule = Rules[i];
        TMainCommandState& s = states[i];
        s.Visible = !rule.Visible || rule.Visible(context);
        bool handled = context.Handled[i];
        // A submenu holds work while one of its commands has a handler.
        for (std::size_t child = i + 1; child <= std::size_t(rule.LastChild); ++child)
            handled = handled || context.Handled[child];
        s.Enabled = (!rule.Enabled || rule.Enabled(context)) && handled;
        s.Checked = rule.Checked && rule.Checked(context);
        if (rule.Caption)
            s.Caption = rule.Caption(context);
    }
    return states;
}

void ApplyMainCommandStates(const TMainCommandStates& states, std::span<QAction* const> actions)
{
    OX_ASSERT(actions.size() == MainCommandCount, return );
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        QAction* action = actions[i];
        if (!action)
            continue;
        const TMainCommandState& s = states[i];
        if (action->isVisible() != s.Visible)
            action->setVisible(s.Visible);
        if (action->isEnabled() != s.Enabled)
            action->setEnabled(s.Enabled);
        if (action->isCheckable() && action->isChecked() != s.Checked)
            action->setChecked(s.Checked);
        if (!s.Caption.isEmpty() && action->text() != s.Caption)
            action->setText(s.Caption);
    }
}
