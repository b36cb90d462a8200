#pragma once

// "User Settings" ("Group Settings" when users are groups): one set of user settings on a
// column of collapsible pages. The main window opens it on the logged-in user's settings, the
// administrator settings on the template new users start with.
//
// The dialog works on its own copy: set SettingsUser, show it, and on OK read SettingsUser
// (which can raise the input errors of the insert pages; nothing is taken over then) and copy
// it into the caller's settings. Cancel leaves the caller's settings as they were.

#include <QDialog>

#include <memory>

class QPushButton;
class TCategoryPanel;
class TCategoryPanelGroup;
class TFrameSettingsUserBorder;
class TFrameSettingsUserCommon;
class TFrameSettingsUserExportRibbon;
class TFrameSettingsUserFonts;
class TFrameSettingsUserInsertPictureInfo;
class TFrameSettingsUserLanguage;
class TFrameSettingsUserNimbara;
class TFrameSettingsUserSemioBoardSounds;
class TFrameSettingsUserSemioGoodWrong;
class TSettingsUser;

class TfrmSettingsUser : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingsUser(QWidget* parent = nullptr);
    ~TfrmSettingsUser() override;

    // Copies the settings into the dialog's copy and shows them.
    void SetSettingsUser(TSettingsUser& settings);
    // Writes every page into the copy and returns it; raises EConvertError for a size on an
    // insert page that is no number.
    [[nodiscard]] TSettingsUser& SettingsUser();

    [[nodiscard]] bool IgnoreCommandParameters() const { return FIgnoreCommandParameters; }
    void SetIgnoreCommandParameters(bool value);

    // Shows the pages for beginners, or all of them.
    void ShowAdvancedPages(bool advanced);
    [[nodiscard]] TCategoryPanelGroup& Panels() { return *FPanels; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TSettingsUser> FSettingsUser;
    bool FIgnoreCommandParameters = false;
    TCategoryPanelGroup* FPanels;
    TFrameSettingsUserCommon* FFrameCommon;
    TFrameSettingsUserNimbara* FFrameNimbara = nullptr;
    TFrameSettingsUserLanguage* FFrameLanguage;
    TFrameSettingsUserFonts* FFrameFonts;
    TFrameSettingsUserBorder* FFrameBorder;
    TFrameSettingsUserSemioGoodWrong* FFrameGood;
    TFrameSettingsUserSemioGoodWrong* FFrameWrong;
    TFrameSettingsUserExportRibbon* FFrameRibbon;
    TFrameSettingsUserInsertPictureInfo* FFrameInsertWord;
    TFrameSettingsUserInsertPictureInfo* FFrameInsertCreator;
    TFrameSettingsUserInsertPictureInfo* FFrameInsertSheet;
    TFrameSettingsUserSemioBoardSounds* FFrameSounds;
};

// Opens the dialog on the settings; on OK the changed values are written into them and the
// result is true. ignoreCommandParameters: the dialog edits a template, not the running user.
bool EditSettingsUser(
    QWidget* owner, TSettingsUser& settings, bool ignoreCommandParameters = false);
