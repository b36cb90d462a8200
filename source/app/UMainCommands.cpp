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
    bool NeedsController;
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
bool SaveReload(const TContext& c)
{
    return c.SaveReloadPossible;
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
    { C::FileNew, "mniFileNew", true },
    { C::FilePageNew, "mniFilePageNew", true, Expert },
    { C::FileLoad, "mniFileLoad", true, [](const TContext& c) { return !c.AllowDatabaseSave; } },
    { C::FileSave, "mniFileSave", true, nullptr, SaveReload },
    { C::FileSaveAs, "mniFileSaveAs", true,
        [](const TContext& c) { return !c.AllowDatabaseSave; } },
    { C::FileReload, "mniFileReload", true, [](const TContext& c) { return c.AllowDatabaseSave; },
        SaveReload },
    { C::FileSemioBoard, "mniFileSemioBoard", true, Expert, PrintSheet },
    { C::FileSemioBoardNew, "mniFileSemioBoardNew", true, Expert, PrintSheet },
    { C::FilePrintPreview, "mniFilePrintPreview", true, [](const TContext&) { return false; },
        PrintSheet },
    { C::FilePrint, "mniFilePrint", true, nullptr, PrintSheet },
    { C::FileSaveAsPDF, "mniFileSaveAsPDF", true, nullptr, PrintSheet },
    { C::FileSaveAsGraphic, "mniFileSaveAsGraphic", true, nullptr, PrintSheet },
    { C::FileOXWSearch, "mniFileOXWSearch", true },
    { C::FileOXWShare, "mniFileOXWShare", false,
        [](const TContext& c) {
            return c.ExpertMode && (Has(c, urOrdanixComShare) || Has(c, urOrdanixComDelete));
        } },
    { C::FileOXWUpload, "mniFileOXWUpload", true, nullptr,
        [](const TContext& c) { return MaySaveSelectedSheets(c) && Has(c, urOrdanixComShare); } },
    { C::FileOXWDelete, "mniFileOXWDelete", true, nullptr,
        [](const TContext& c) { return MaySaveSelectedSheets(c) && Has(c, urOrdanixComDelete); } },
    { C::FileOXWDeleteAll, "mniFileOXWDeleteAll", true, nullptr,
        [](const TContext& c) { return c.Selection.AllMaySave && Has(c, urOrdanixComDelete); } },
    { C::FileSendEmail, "mniFileSendEmail", true, Expert,
        [](const TContext& c) { return c.Selection.Sheets >= 1; } },
    { C::FileSendEmailPDF, "mniFileSendEmailPDF", true, Expert,
        [](const TContext& c) { return c.Selection.Sheets == 1 && OnlySheetNodes(c); } },
    { C::FileExport, "mniFileExport", true, nullptr,
        [](const TContext& c) { return c.Selection.Sheets >= 1; } },
    { C::FileExportRibbon, "mniFileExportRibbon", true, nullptr,
        [](const TContext& c) {
            return c.Selection.SemioSheets == 1 && c.Selection.Pages == 0 && OnlySheetNodes(c);
        } },
    { C::FileExportRTF, "mniFileExportRTF", true, nullptr,
        [](const TContext& c) {
            return c.Selection.SemioSheets == 1 && c.Selection.Pages == 0 && OnlySheetNodes(c);
        } },
    { C::FileExportWord, "mniFileExportWord", true, nullptr,
        [](const TContext& c) {
            return c.Selection.SemioSheets == 1 && c.Selection.Pages == 0 && OnlySheetNodes(c);
        } },
    { C::FileImport, "mniFileImport", true },
    { C::FileSwitchUser, "mniFileSwitchUser", true, nullptr, nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Switch Group...") : _("Switch User...");
        } },
    { C::FileTranslateSemionames, "mniFileTranslateSemionames", true, Expert,
        [](const TContext& c) { return c.TranslatorAvailable; } },
    { C::FileImportSymbolSetPackage, "mniFileImportSymbolSetPackage", true, AdminExpert },
    { C::FileSynchronization, "mniFileSynchronization", true,
        [](const TContext& c) { return c.AllowDatabaseSave && !c.Portable && c.ExpertMode; },
        [](const TContext& c) { return c.Administrator; } },
    { C::FileRefresh, "mniFileRefresh", true },
    { C::FileExit, "mniFileExit", false },

    { C::SemioSheetMenu, "mniSemiosheet", false, nullptr,
        [](const TContext& c) { return c.HasCurrentSheet; } },
    { C::SemioSheetUndo, "mniSemiosheetUndo", true, nullptr,
        [](const TContext& c) { return c.HasUndo; } },
    { C::SemioSheetRedo, "mniSemiosheetRedo", true, nullptr,
        [](const TContext& c) { return c.HasRedo; } },
    { C::SemioSheetShare, "mniSemiosheetShare", true },
    { C::SemioSheetWizard, "mniSemiosheetWizard", true,
        [](const TContext& c) { return c.SemioSheetFormActive; } },
    { C::SemioSheetDefaultValues, "mniSemiosheetDefaultValues", true, Expert,
        [](const TContext& c) { return c.CurrentSheetIsPageWithEditor; } },

    { C::CreatorMenu, "mniSemioCreator", false, Expert },
    { C::CreatorNew, "mniSemioCreatorNew", true },
    { C::CreatorManage, "mniSemioCreatorManage", true },
    { C::CreatorClear, "mniSemioCreatorClear", true, nullptr, CreatorActive },
    { C::CreatorSavePNG, "mniSemioCreatorSavePNG", true, nullptr, CreatorActive },
    { C::CreatorImport, "mniSemioCreatorImport", true, nullptr, CreatorActive },
    { C::CreatorExport, "mniSemioCreatorExport", true, nullptr, CreatorActive },
    { C::CreatorDefaultValues, "mniSemioCreatorDefaultValues", true, nullptr, CreatorActive },

    { C::SettingsAdvancedUser, "mniSettingsAdvancedUser", false, nullptr, nullptr, Expert,
        [](const TContext& c) { return c.GroupMode ? _("Advanced Group") : _("Advanced User"); } },
    { C::SettingsShowTips, "mniSettingsShowTips", false },
    { C::SettingsSemiosheet, "mniSettingsSemiosheet", true, nullptr,
        [](const TContext& c) { return c.HasCurrentSheet && c.CurrentSheetMaySave; } },
    { C::SettingsUser, "mniSettingsUser", true, nullptr, nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Group Settings...") : _("User Settings...");
        } },
    { C::SettingsAdministrator, "mniSettingsAdministrator", true, nullptr,
        [](const TContext& c) { return c.Administrator; } },
    { C::SettingsUserManager, "mniSettingsUserManager", true, AdminExpert, nullptr, nullptr,
        [](const TContext& c) {
            return c.GroupMode ? _("Group Manager...") : _("User Manager...");
        } },
    { C::SettingsUserSemios, "mniSettingsUserSemios", true,
        [](const TContext& c) { return AdminExpert(c) || Has(c, urEditUserSemios); } },
    { C::SettingsNetworkSemios, "mniSettingsNetworkSemios", true,
        [](const TContext& c) {
            return (AdminExpert(c) || Has(c, urEditNetworkSemios)) && !c.Portable;
        } },
    { C::SettingsShowTemplates, "mniSettingsShowTemplates", true,
        [](const TContext& c) { return c.AllowEditingPageLayouts; }, nullptr,
        [](const TContext& c) { return c.ShowTemplates; } },
    { C::SettingsLayoutTemplates, "mniSettingsLayoutTemplates", true,
        [](const TContext& c) { return AdminExpert(c) || Has(c, urManageLayoutTemplates); } },
    { C::SettingsCustomTranslations, "mniSettingsCustomTranslations", true, Expert },
    { C::SettingsConfigureDatabase, "mniSettingsConfigureDatabase", true,
        [](const TContext& c) { return AdminExpert(c) && !c.Portable; } },

    { C::ToolsRewardCards, "mniToolsRewardCards", true },
    { C::ToolsBingo, "mniToolsBingo", true },

    { C::WindowsShowSemios, "mniWindowsShowSemios", false },
    { C::WindowsShowSemiosNew, "mniWindowsShowSemiosNew", false, Expert },
    { C::WindowsFavourites, "mniWindowsFavourites", false },
    { C::WindowsCategoryList, "mniWindowsCategoryList", true, Expert },
    { C::WindowsShowPreview, "mniWindowsShowPreview", true, nullptr, nullptr,
        [](const TContext& c) { return c.ShowSheetPreview; } },
    { C::WindowsCascade, "mniWindowsCascade", false },
    { C::WindowsTileHorizontal, "mniWindowsTileHorizontal", false },
    { C::WindowsTileVertical, "mniWindowsTileVertical", false },
    { C::WindowsMinimizeAll, "mniWindowsMinimizeAll", false },
    { C::WindowsClose, "mniWindowsClose", false },

    { C::DevelopMenu, "mniDevelop", false, [](const TContext& c) { return c.Developer; } },
    { C::DevelopCreateFileList, "mniDevelopCreateFileList", true,
        [](const TContext&) { return false; } },
    { C::DevelopCreateSemioPackage, "mniDevelopCreateSemioPackage", true },
    { C::DevelopMergeSemioPackage, "mniDevelopMergeSemioPackage", true },
    { C::DevelopDumpSymbolPackage, "mniDevelopDumpSymbolPackage", true },
    { C::DevelopReadStatistics, "mniDevelopReadStatistics", true },
    { C::DevelopCreateSemionamesPot, "mniDevelopCreateSemionamesPot", true },
    { C::DevelopTestError1, "mniDevelopTestError1", true },
    { C::DevelopTestError2, "mniDevelopTestError2", true },
    { C::DevelopSelectSemiosheet, "mniDevelopSelectSemiosheet", true },
    { C::DevelopSpeechTest, "mniDevelopSpeechTest", true },

    { C::HelpCheckUpdates, "mniHelpCheckUpdates", true,
        [](const TContext& c) { return !c.WindowsLogonMode && !c.ArasaacDownloadPending; } },
    { C::HelpCheckUpdatesAutomatically, "mniHelpCheckUpdatesAutomatically", true,
        [](const TContext& c) { return !c.WindowsLogonMode && !c.ArasaacDownloadPending; }, nullptr,
        [](const TContext& c) { return !c.NeverCheckVersion; } },
    { C::HelpVersionInformation, "mniHelpVersionInformation", false },
    { C::HelpDownloadArasaac, "mniHelpDownloadArasaac", true,
        [](const TContext& c) { return !c.WindowsLogonMode && c.ArasaacDownloadPending; } },
    { C::HelpFAQ, "mniHelpFAQ", true },
    { C::HelpAskForHelp, "mniHelpAskForHelp", true, NotLogonMode },
    { C::HelpProposeImprovement, "mniHelpProposeImprovement", true, NotLogonMode },
    { C::HelpPortable, "mniHelpPortable", true, [](const TContext& c) { return c.Portable; } },
    { C::HelpNetworkSetup, "mniHelpNetworkSetup", true,
        [](const TContext& c) { return c.ExpertMode && !c.Portable; } },
    { C::HelpTranslationStatus, "mniHelpTranslationStatus", true, Expert },
    { C::HelpStatistics, "mniHelpStatistics", true },
    { C::HelpAbout, "mniHelpAbout", false },
};

static_assert(std::size(Rules) == MainCommandCount, "one rule per command");

constexpr bool RulesInOrder()
{
    for (std::size_t i = 0; i < std::size(Rules); ++i)
        if (std::size_t(Rules[i].Command) != i)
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

bool MainCommandNeedsController(TMainCommand command)
{
    return RuleOf(command).NeedsController;
}

TMainCommandStates ComputeMainCommandStates(const TMainCommandContext& context)
{
    TMainCommandStates states;
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        const TRule& rule = Rules[i];
        TMainCommandState& s = states[i];
        s.Visible = !rule.Visible || rule.Visible(context);
        s.Enabled = (!rule.Enabled || rule.Enabled(context))
            && (!rule.NeedsController || context.ControllerPresent);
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
