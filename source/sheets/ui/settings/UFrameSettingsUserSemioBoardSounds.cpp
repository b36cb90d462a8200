/*
 * Assigns a sound to each board event, for the user settings or for one sheet. FSoundIDs holds the
 * assignment by event number, and the combo boxes only display it: SetSoundID writes both, while
 * Chosen takes over a user's pick. SettingsToForm and FormToSettings copy the ids from and to
 * either target, event by event. Playing a sound and finding the defaults go through callbacks of
 * SettingsDialogServices, which may be unset.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserSemioBoardSounds.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsUser.h"
#include "source/foundation/UTempActions.h"
#include "source/sheets/USemioSheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The board events in row order with their captions.
constexpr const char* EventCaptions[] = { N_("Clock Time:"), N_("Timer Start:"), N_("Timer End:"),
    N_("Playing Starts:"), N_("Playing Pause:") };

} // namespace

// FSounds is filled before the body runs because the boxes are built from it. Row n of each box
// stands for FSounds[n], so the list must keep its order while the page exists.
TFrameSettingsUserSemioBoardSounds::TFrameSettingsUserSemioBoardSounds(QWidget* parent)
    : TFrameSettings(parent)
    , FSounds(SettingsSounds())
{
    setObjectName(u"FrameSettingsUserSemioBoardSounds"_s);
    auto* grid = new QGridLayout(this);
    for (int event = 0; event < EventCount; ++event) {
        grid->addWidget(new QLabel(_(EventCaptions[event]), this), event, 0);
        auto* box = new QComboBox(this);
        // Object names count from 1 while events count from 0: event 0 has cmbSound1 and btnPlay1.
        box->setObjectName(u"cmbSound%1"_s.arg(event + 1));
        for (const TSettingsSound& sound : FSounds)
            box->addItem(sound.Name);
        grid->addWidget(box, event, 1);
        FBoxes[std::size_t(event)] = box;
        QToolButton* play = MakeMoveButton(this, u"btnPlay%1"_s.arg(event + 1),
            u"OXPNG_ICON_MEDIA_PLAYBACK_START"_s, Qt::RightArrow);
        grid->addWidget(play, event, 2);
        FPlayButtons[std::size_t(event)] = play;
        // activated fires for user choices only, so setCurrentIndex in SetSoundID does not lead
        // back into Chosen.
        connect(box, &QComboBox::activated, this, [this, event](int row) { Chosen(event, row); });
        connect(play, &QToolButton::clicked, this, [this, event] { Play(event); });
    }
    auto* restore = new QPushButton(_("Restore Default"), this);
    restore->setObjectName(u"btnRestoreDefault"_s);
    auto* none = new QPushButton(_("No Sounds"), this);
    none->setObjectName(u"btnNoSounds"_s);
    grid->addWidget(restore, EventCount, 1, Qt::AlignLeft);
    grid->addWidget(none, EventCount, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    connect(restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(none, &QPushButton::clicked, this, [this] { NoSounds(); });
}

void TFrameSettingsUserSemioBoardSounds::Chosen(int event, int row)
{
    if (row >= 0 && row < int(FSounds.size()))
        FSoundIDs[std::size_t(event)] = FSounds[std::size_t(row)].ID;
}

// An id that is not in FSounds gives row -1 and an empty box, but it stays in FSoundIDs.
// FormToSettings then writes it back unchanged unless the user picks another sound.
void TFrameSettingsUserSemioBoardSounds::SetSoundID(int event, const TGuoidString& id)
{
    FSoundIDs.at(std::size_t(event)) = id;
    int row = -1;
    for (std::size_t i = 0; i < FSounds.size(); ++i)
        if (FSounds[i].ID == id) {
            row = int(i);
            break;
        }
    FBoxes[std::size_t(event)]->setCurrentIndex(row);
}

void TFrameSettingsUserSemioBoardSounds::RestoreDefaults()
{
    // Without a DefaultSoundID service each event gets the empty id, the same result as NoSounds.
    const auto& defaultID = SettingsDialogServices().DefaultSoundID;
    for (int event = 0; event < EventCount; ++event)
        SetSoundID(event, defaultID ? defaultID(event) : EmptyGuoid);
}

void TFrameSettingsUserSemioBoardSounds::NoSounds()
{
    for (int event = 0; event < EventCount; ++event)
        SetSoundID(event, EmptyGuoid);
}

void TFrameSettingsUserSemioBoardSounds::Play(int event)
{
    const auto& play = SettingsDialogServices().PlaySound;
    const TGuoidString id = FSoundIDs.at(std::size_t(event));
    // Nothing to do without a player service or for an event that has no sound.
    if (!play || id == EmptyGuoid)
        return;
    for (const TSettingsSound& sound : FSounds) {
        if (sound.ID != id)
            continue;
        // A user sound plays the file the administrator gave it.
        const QString file = sound.UserSound >= 0
            ? SettingsAdminInstance().GetSemioSoundUserFileName(sound.UserSound)
            : sound.FileName;
        // A sound with no file behind it is passed over silently.
        if (file.isEmpty())
            return;
        try {
            // The guard lives until the end of the try block, so it is held while play runs.
            // Exceptions other than EAbort go on to the caller.
            const auto busy = CreateDisableActions();
            play(file);
        } catch (const EAbort&) {
            // Another action runs: the click does nothing.
        }
        // Ids are matched once: the first sound with this id decides, and the rest are not looked
        // at.
        return;
    }
}

void TFrameSettingsUserSemioBoardSounds::SettingsToForm(TSettingsUser& settings)
{
    for (int event = 0; event < EventCount; ++event)
        SetSoundID(event, settings.GetSemioSoundLastUsedId(event));
}

void TFrameSettingsUserSemioBoardSounds::SettingsToForm(TSemioSheet& sheet)
{
    // The row number is cast to TSemioBoardSounds, so the captions, the rows and that enum must
    // keep the same order.
    for (int event = 0; event < EventCount; ++event)
        SetSoundID(event, sheet.GetSemioSoundID(TSemioBoardSounds(event)));
}

void TFrameSettingsUserSemioBoardSounds::FormToSettings(TSettingsUser& settings)
{
    // Saves the ids rather than the box rows, which is how a sound missing from the list survives.
    for (int event = 0; event < EventCount; ++event)
        settings.SetSemioSoundLastUsedId(event, FSoundIDs[std::size_t(event)]);
}

void TFrameSettingsUserSemioBoardSounds::FormToSettings(TSemioSheet& sheet)
{
    for (int event = 0; event < EventCount; ++event)
        sheet.SetSemioSoundID(TSemioBoardSounds(event), FSoundIDs[std::size_t(event)]);
}
