/*
 * Edits a set of user settings on collapsible pages, with a private copy between the pages and the
 * caller. SetSettingsUser fills the copy and then the pages from it; SettingsUser goes the other
 * way and reads the pages into the copy. EditSettingsUser joins the two and assigns the copy to
 * the caller's settings only after OK and a complete read. One page exists only for cloud
 * settings, and four are hidden unless the user is an advanced one.
 */
#include "source/sheets/ui/settings/UfrmSettingsUser.h"

#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"
#include "source/db/UOXUserInfo.h"
#include "source/db/USettings.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/sheets/ui/settings/UFrameSettings.h"
#include "source/sheets/ui/settings/UFrameSettingsUserBorder.h"
#include "source/sheets/ui/settings/UFrameSettingsUserCommon.h"
#include "source/sheets/ui/settings/UFrameSettingsUserExportRibbon.h"
#include "source/sheets/ui/settings/UFrameSettingsUserFonts.h"
#include "source/sheets/ui/settings/UFrameSettingsUserInsertPictureInfo.h"
#include "source/sheets/ui/settings/UFrameSettingsUserLanguage.h"
#include "source/sheets/ui/settings/UFrameSettingsUserNimbara.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioBoardSounds.h"
#include "source/sheets/ui/settings/UFrameSettingsUserSemioGoodWrong.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Marks pages whose values serve new sheets only, for example "Fonts (default for new semio
// sheets)".
QString WithSuffix(const QString& caption)
{
    return caption + u' ' + _("(default for new semio sheets)");
}

} // namespace

TfrmSettingsUser::TfrmSettingsUser(QWidget* parent)
    : QDialog(parent)
    , FSettingsUser(std::make_unique<TSettingsUser>())
    , FPanels(new TCategoryPanelGroup(this))
{
    setObjectName(u"frmSettingsUser"_s);
    FPanels->setObjectName(u"CategoryPanelGroup1"_s);
    FFrameCommon = new TFrameSettingsUserCommon;
    FPanels->AddPanel(_("Common"), FFrameCommon);
    // Otherwise the pointer stays null, which is why filling and reading test it first.
    if (SettingsInstance().IsCloud()) {
        FFrameNimbara = new TFrameSettingsUserNimbara;
        FPanels->AddPanel(_("Nimbara"), FFrameNimbara);
    }
    FFrameLanguage = new TFrameSettingsUserLanguage;
    FPanels->AddPanel(_("Language"), FFrameLanguage);
    FFrameFonts = new TFrameSettingsUserFonts;
    FPanels->AddPanel(WithSuffix(_("Fonts")), FFrameFonts);
    FFrameFonts->SetDescription(_("Those fonts will be used when creating a new Semio Sheet."));
    FFrameBorder = new TFrameSettingsUserBorder;
    FPanels->AddPanel(WithSuffix(_("Border")), FFrameBorder);
    FFrameGood = new TFrameSettingsUserSemioGoodWrong(gwGood, _("Select Semio Good"));
    FPanels->AddPanel(_("Semio Good Bitmap"), FFrameGood);
    FFrameWrong = new TFrameSettingsUserSemioGoodWrong(gwWrong, _("Select Semio Wrong"));
    FPanels->AddPanel(_("Semio Wrong Bitmap"), FFrameWrong);
    FFrameRibbon = new TFrameSettingsUserExportRibbon;
    FPanels->AddPanel(_("Export as Ribbon"), FFrameRibbon);
    FFrameInsertWord = new TFrameSettingsUserInsertPictureInfo(wiWord);
    FPanels->AddPanel(_("Insert Semio in Word"), FFrameInsertWord);
    FFrameInsertCreator = new TFrameSettingsUserInsertPictureInfo(wiSemioCreator);
    FPanels->AddPanel(_("Insert Semio in Semio Creator"), FFrameInsertCreator);
    FFrameInsertSheet = new TFrameSettingsUserInsertPictureInfo(wiSemioSheet);
    FPanels->AddPanel(_("Insert Semio in Semio Page"), FFrameInsertSheet);
    FFrameSounds = new TFrameSettingsUserSemioBoardSounds;
    FPanels->AddPanel(WithSuffix(_("Semioboard Sounds")), FFrameSounds);
    // Switching the mode on the Common page shows or hides the advanced pages at once, while the
    // dialog is open.
    FFrameCommon->OnAdvancedUserChanged = [this](bool advanced) { ShowAdvancedPages(advanced); };
    LayoutSettingsDialog(*this, *FPanels);
}

TfrmSettingsUser::~TfrmSettingsUser() = default;

void TfrmSettingsUser::SetSettingsUser(TSettingsUser& settings)
{
    settings.AssignTo(*FSettingsUser);
    // Clears a changed mark that the copying may have left, so the copy starts out as unchanged
    // before the pages are written into it.
    FSettingsUser->SetChanged(false);
    TSettingsUser& copy = *FSettingsUser;
    FFrameCommon->SettingsToForm(copy);
    if (FFrameNimbara)
        FFrameNimbara->SettingsToForm(copy);
    FFrameLanguage->SettingsToForm(copy);
    FFrameFonts->SettingsToForm(copy);
    FFrameBorder->SettingsToForm(copy);
    FFrameGood->SettingsToForm(copy);
    FFrameWrong->SettingsToForm(copy);
    FFrameRibbon->SettingsToForm(copy);
    FFrameInsertWord->SettingsToForm(copy);
    FFrameInsertCreator->SettingsToForm(copy);
    FFrameInsertSheet->SettingsToForm(copy);
    FFrameSounds->SettingsToForm(copy);
    // Sets the visibility from the copy directly, so it is right even if filling the Common page
    // did not trigger its callback.
    ShowAdvancedPages(copy.GetExpertMode() == emAdvanced);
}

// More than a getter: each call reads the pages again. When a page raises, those before it are
// already in the copy. A bad size on the Word page, for instance, comes after Common, Language and
// Fonts were written. The caller's settings are still untouched then, because they are assigned
// only after this method returns.
TSettingsUser& TfrmSettingsUser::SettingsUser()
{
    TSettingsUser& copy = *FSettingsUser;
    FFrameCommon->FormToSettings(copy);
    if (FFrameNimbara)
        FFrameNimbara->FormToSettings(copy);
    FFrameLanguage->FormToSettings(copy);
    FFrameFonts->FormToSettings(copy);
    FFrameInsertWord->FormToSettings(copy);
    FFrameInsertCreator->FormToSettings(copy);
    FFrameInsertSheet->FormToSettings(copy);
    FFrameBorder->FormToSettings(copy);
    FFrameGood->FormToSettings(copy);
    FFrameWrong->FormToSettings(copy);
    FFrameSounds->FormToSettings(copy);
    FFrameRibbon->FormToSettings(copy);
    return copy;
}

// The flag is held twice, here and in the Common page, so it should be changed through this method
// only. SetEnables follows to bring the page's controls in line with the new value.
void TfrmSettingsUser::SetIgnoreCommandParameters(bool value)
{
    FIgnoreCommandParameters = value;
    FFrameCommon->IgnoreCommandParameters = value;
    FFrameCommon->SetEnables();
}

void TfrmSettingsUser::ShowAdvancedPages(bool advanced)
{
    // The list type is spelled out because the pages are of different classes and no common type
    // could be deduced. The whole panel is hidden, caption included. Hidden pages are still filled
    // and read like the others, so their settings stay part of the result.
    for (TFrameSettings* page : std::initializer_list<TFrameSettings*> {
             FFrameInsertWord, FFrameInsertCreator, FFrameInsertSheet, FFrameSounds })
        FPanels->PanelOf(page)->setVisible(advanced);
}

void TfrmSettingsUser::showEvent(QShowEvent* event)
{
    // The title is chosen at each showing, not in the constructor, so it follows the group setting
    // in force at that moment.
    setWindowTitle(TOXUserInfoStrings::UseAsGroup() ? _("Group Settings") : _("User Settings"));
    FPanels->SetEnables();
    QDialog::showEvent(event);
}

bool EditSettingsUser(QWidget* owner, TSettingsUser& settings, bool ignoreCommandParameters)
{
    TfrmSettingsUser dialog(owner);
    // Comes before the pages are filled, so the Common page already knows the flag when it takes
    // over the settings.
    dialog.SetIgnoreCommandParameters(ignoreCommandParameters);
    dialog.SetSettingsUser(settings);
    if (ExecDialog(dialog) != QDialog::Accepted)
        return false;
    // Reading may raise: then nothing is taken over.
    dialog.SettingsUser().AssignTo(settings);
    return true;
}
