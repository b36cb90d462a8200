/*
 * Connects the semio drawing objects and the sheet editor to dialogs, user settings and toolbar
 * pictures by storing lambdas in two shared service structures. Nothing is opened or read during
 * installation: each lambda fetches its window, user or settings when it is called, so it works
 * with the state of that moment. Dialog lambdas report acceptance through their bool result.
 * Colour lambdas carry clock and timer colours as text on the object side and convert them to or
 * from the form the settings keep.
 */
#include "source/creator/ui/UDrawObjectsSemioUI.h"

#include "source/creator/UDrawObjectsSemioKinds.h"

#include "source/db/USettingsDB.h"
#include "source/db/USettingsDBUser.h"
#include "source/drawing/UClockColorSettings.h"
#include "source/editforms/ui/UItemDialogs.h"
#include "source/sheets/ui/UfrmSemioSheet.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include <QApplication>

namespace {

QWidget* DefaultOwner()
{
    return QApplication::activeWindow();
}

TSettingsDB* ProgramSettings()
{
    // The cast gives null when the settings instance is not a TSettingsDB; callers then store
    // nothing, or return the colours of a newly constructed object.
    return dynamic_cast<TSettingsDB*>(&SettingsInstance());
}

} // namespace

void InstallDrawObjectsSemioUI(std::function<QWidget*()> dialogOwner)
{
    // Must be settled before the lambdas below copy dialogOwner; calling an empty std::function
    // would throw.
    if (!dialogOwner)
        dialogOwner = DefaultOwner;
    TDrawObjectsSemioServices& services = DrawObjectsSemioServices();
    services.EditItem = [dialogOwner](TSemioItemEdit& item) {
        // The dialog edits this copy, so a cancelled dialog leaves the item as it was.
        TItemDialogValues values { item.Nr, item.Title, item.ExtraInfo, item.ExtraInfoEx,
            item.Font };
        if (!ExecuteItemDialog(dialogOwner(), values))
            return false;
        item.Nr = values.Nr;
        item.Title = values.Title;
        item.ExtraInfo = values.ExtraInfo;
        item.ExtraInfoEx = values.ExtraInfoEx;
        item.Font = values.Font;
        return true;
    };
    services.SelectColor = [dialogOwner](TColor32& color) {
        // Opacity is offered here but not the colour-list button, the reverse of PickColor in
        // DrawObjDialogServices().
        return TfrmColor32Picker::Execute(dialogOwner(), color, true, false);
    };
    services.UserRenderSettings = [] {
        TSettingsUser& user = SettingsUserInstance();
        TSemioRenderSettings settings;
        settings.BorderColor32 = user.GetBorderColor32();
        settings.BorderStyle = user.GetBorderStyle();
        settings.BorderRound = user.GetBorderRound();
        settings.BorderWidth = user.GetBorderWidth();
        return settings;
    };
    services.PrintTextFont = [] { return SettingsUserInstance().GetPrintSemioTextFont(); };
    services.RememberClockColors = [](const QString& text) {
        if (TSettingsDB* settings = ProgramSettings()) {
            TSemioClockColors colors;
            colors.SetAsString(text);
            settings->SetSemioClockColors(ClockColorsToSettings(colors));
        }
    };
    services.RememberTimeTimerColors = [](const QString& text) {
        if (TSettingsDB* settings = ProgramSettings()) {
            TSemioTimeTimerColors colors;
            colors.SetAsString(text);
            settings->SetSemioTimeTimerColors(TimeTimerColorsToSettings(colors));
        }
    };
    services.ClockColors = [] {
        TSemioClockColors colors;
        if (TSettingsDB* settings = ProgramSettings())
            SettingsToClockColors(settings->GetSemioClockColors(), colors);
        return colors.AsString();
    };
    services.TimeTimerColors = [] {
        TSemioTimeTimerColors colors;
        if (TSettingsDB* settings = ProgramSettings())
            SettingsToTimeTimerColors(settings->GetSemioTimeTimerColors(), colors);
        return colors.AsString();
    };
    // The number both selects the toolbar class and is passed on to the picture.
    SemioSheetEditorServices().InsertButtonPicture = [](int nr, const QString& caption, int side) {
        return CreateSemioToolbarPicture(SemioToolbarClass(nr), nr, caption, side);
    };
}
