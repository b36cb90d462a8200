#pragma once

// "Administrator Settings": the settings that hold for the whole database, on a column of
// collapsible pages. The dialog works on its own copy; OK transfers the pages into it and, when
// a page refuses its input, shows why and stays open. The caller takes the copy over.

#include <QDialog>

#include <memory>

class QLabel;
class TCategoryPanelGroup;
class TFrameSettingsAdminCategoryGroupDescriptions;
class TFrameSettingsAdminCommon;
class TFrameSettingsAdminHideCategories;
class TFrameSettingsAdminItemListBorders;
class TFrameSettingsAdminItemListColors;
class TFrameSettingsAdminNetwork;
class TFrameSettingsAdminNewUsers;
class TFrameSettingsAdminProxyServer;
class TFrameSettingsAdminSemioBoardSounds;
class TFrameSettingsAdminSemioFolder;
class TFrameSettingsAdminSMTPServer;
class TSettingsAdmin;

class TfrmSettingsAdmin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingsAdmin(QWidget* parent = nullptr);
    ~TfrmSettingsAdmin() override;

    // Copies the settings into the dialog's copy and shows them.
    void SetSettingsAdmin(TSettingsAdmin& settings);
    // Transfers the pages into the copy and returns it; raises what a page refuses.
    [[nodiscard]] TSettingsAdmin& SettingsAdmin();
    [[nodiscard]] TCategoryPanelGroup& Panels() { return *FPanels; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TSettingsAdmin> FSettingsAdmin;
    TCategoryPanelGroup* FPanels;
    QLabel* lblStorageName;
    TFrameSettingsAdminCommon* FFrameCommon;
    TFrameSettingsAdminItemListColors* FFrameColors;
    TFrameSettingsAdminItemListBorders* FFrameBorders;
    TFrameSettingsAdminNetwork* FFrameNetwork = nullptr;
    TFrameSettingsAdminNewUsers* FFrameNewUsers;
    TFrameSettingsAdminSemioFolder* FFrameSemioFolder = nullptr;
    TFrameSettingsAdminSMTPServer* FFrameSMTP;
    TFrameSettingsAdminProxyServer* FFrameProxy;
    TFrameSettingsAdminHideCategories* FFrameHideCategories;
    TFrameSettingsAdminCategoryGroupDescriptions* FFrameCategoryGroups;
    TFrameSettingsAdminSemioBoardSounds* FFrameSounds;
};

// Opens the dialog on the settings; on OK the changed values are written into them, the
// category groups take their descriptions, and the result is true.
bool EditSettingsAdmin(QWidget* owner, TSettingsAdmin& settings);
