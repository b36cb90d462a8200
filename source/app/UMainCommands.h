#pragma once

// Which commands of the main window are visible, enabled and checked, and what the few
// captions that change read. One table holds a rule per command; the window evaluates it on
// every idle pass and whenever a menu opens, from a snapshot of the program's state
// (selection in the sheet list, current sheet, rights, modes). Nothing of it is stored.
//
// A command is enabled only while it has a handler: the window installs one for every command
// whose work exists (its own, the controller's, and what the program adds), so a command whose
// work is not built yet stays disabled whatever its rule says. A submenu is enabled while one of
// its commands has a handler.

#include "source/db/UOXUserInfo.h"

#include <QString>

#include <array>
#include <bitset>
#include <cstddef>
#include <span>

class QAction;

enum class TMainCommand : int
{
    // File
    FileNew,
    FilePageNew,
    FileLoad,
    FileSave,
    FileSaveAs,
    FileReload,
    FileSemioBoard,
    FileSemioBoardNew,
    FilePrintPreview,
    FilePrint,
    FileSaveAsPDF,
    FileSaveAsGraphic,
    FileOXWSearch,
    FileOXWShare,
    FileOXWUpload,
    FileOXWDelete,
    FileOXWDeleteAll,
    FileSendEmail,
    FileSendEmailPDF,
    FileExport,
    FileExportRibbon,
    FileExportRTF,
    FileExportWord,
    FileImport,
    FileSwitchUser,
    FileTranslateSemionames,
    FileImportSymbolSetPackage,
    FileSynchronization,
    FileRefresh,
    FileExit,
    // Semio Sheet
    SemioSheetMenu,
    SemioSheetUndo,
    SemioSheetRedo,
    SemioSheetShare,
    SemioSheetWizard,
    SemioSheetDefaultValues,
    // Semio Creator
    CreatorMenu,
    CreatorNew,
    CreatorManage,
    CreatorClear,
    CreatorSavePNG,
    CreatorImport,
    CreatorExport,
    CreatorDefaultValues,
    // Settings
    SettingsAdvancedUser,
    SettingsShowTips,
    SettingsSemiosheet,
    SettingsUser,
    SettingsAdministrator,
    SettingsUserManager,
    SettingsUserSemios,
    SettingsNetworkSemios,
    SettingsShowTemplates,
    SettingsLayoutTemplates,
    SettingsCustomTranslations,
    SettingsConfigureDatabase,
    // Tools
    ToolsRewardCards,
    ToolsBingo,
    // Windows
    WindowsShowSemios,
    WindowsShowSemiosNew,
    WindowsFavourites,
    WindowsCategoryList,
    WindowsShowPreview,
    WindowsCascade,
    WindowsTileHorizontal,
    WindowsTileVertical,
    WindowsMinimizeAll,
    WindowsClose,
    // Develop
    DevelopMenu,
    DevelopCreateFileList,
    DevelopCreateSemioPackage,
    DevelopMergeSemioPackage,
    DevelopDumpSymbolPackage,
    DevelopReadStatistics,
    DevelopCreateSemionamesPot,
    DevelopTestError1,
    DevelopTestError2,
    DevelopSelectSemiosheet,
    DevelopSpeechTest,
    // Help
    HelpCheckUpdates,
    HelpCheckUpdatesAutomatically,
    HelpVersionInformation,
    HelpDownloadArasaac,
    HelpFAQ,
    HelpAskForHelp,
    HelpProposeImprovement,
    HelpPortable,
    HelpNetworkSetup,
    HelpTranslationStatus,
    HelpStatistics,
    HelpAbout,
    Count
};

inline constexpr std::size_t MainCommandCount = std::size_t(TMainCommand::Count);

// What the sheet list reports about its selection.
struct TSelectionCounts
{
    int EmptyNodes = 0;
    int UserNodes = 0;
    int TagNodes = 0;
    int OwnTagNodes = 0;
    int Sheets = 0;
    int OwnSheets = 0;
    int SemioSheets = 0;
    int Pages = 0;
    // Every selected sheet may be saved (true with nothing selected).
    bool AllMaySave = true;
};

// One selected node of the sheet list, as the counts see it.
struct TSelectedNode
{
    enum TKind : unsigned char { Empty, User, Tag, SemioSheet, Page } Kind = SemioSheet;
    bool Own = false;
    bool MaySave = true;
};
[[nodiscard]] TSelectionCounts CountSelection(std::span<const TSelectedNode> nodes);

using TMainCommandSet = std::bitset<MainCommandCount>;

struct TMainCommandContext
{
    TSelectionCounts Selection;
    // The commands that have a handler (only these can be enabled).
    TMainCommandSet Handled;
    // The current sheet: the active child window's sheet or page.
    bool HasCurrentSheet = false;
    bool CurrentSheetIsPageWithEditor = false;
    bool CurrentSheetMaySave = false;
    bool CreatorActive = false;
    bool SemioSheetFormActive = false;
    bool HasUndo = false;
    bool HasRedo = false;
    // What the sheet list reported when it chose the sheet to print.
    bool HasPrintSheet = false;
    // The print sheet is the active editor's semiosheet (the exports act on it).
    bool PrintSheetIsCurrentSemioSheet = false;
    bool SaveReloadPossible = false;
    // A changed, stored sheet is open in its editor: reading it again has something to do.
    bool ReloadPossible = false;
    // The main window holds at least one child window.
    bool HasChildWindows = false;

    bool ExpertMode = false;
    bool Administrator = false;
    bool GroupMode = false;
    TUserRights Rights;
    bool Portable = false;
    bool Developer = false;
    bool AllowEditingPageLayouts = false;
    // The Windows logon identity may save to the database.
    bool AllowDatabaseSave = true;
    // The administrator's logon type ties users to the system logon.
    bool WindowsLogonMode = false;
    bool ArasaacDownloadPending = false;
    bool TranslatorAvailable = false;
    bool NeverCheckVersion = false;
    bool ShowSheetPreview = false;
    bool ShowTemplates = false;
};

struct TMainCommandState
{
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;
    // Empty: the command's own caption.
    QString Caption;

    friend bool operator==(const TMainCommandState&, const TMainCommandState&) = default;
};

using TMainCommandStates = std::array<TMainCommandState, MainCommandCount>;

// The control name of a command ("mniFileOXWUpload").
[[nodiscard]] const char* MainCommandName(TMainCommand command);
// True for the submenus (they hold commands rather than run one).
[[nodiscard]] bool MainCommandIsMenu(TMainCommand command);

[[nodiscard]] TMainCommandStates ComputeMainCommandStates(const TMainCommandContext& context);
[[nodiscard]] inline const TMainCommandState& StateOf(
    const TMainCommandStates& states, TMainCommand command)
{
    return states[std::size_t(command)];
}

// Sets visibility, enabled state, check mark and changed captions of the actions (nullptr
// entries are skipped); only properties that differ are touched.
void ApplyMainCommandStates(const TMainCommandStates& states, std::span<QAction* const> actions);
