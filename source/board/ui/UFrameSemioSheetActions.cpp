/*
 * Lets the user choose the sound, linked sheet and spoken text of an item, and try out the sound
 * and the text. SetFormValues loads the item's extra info and GetFormValues writes the choices
 * back. Two of them live outside the controls: FOpenSemioSheetGUID belongs to the title in the
 * label, and FSemioSound points into the shared sound catalogue, which owns it. Code that changes
 * a label or a combo row must keep its partner in step.
 */
#include "source/board/ui/UFrameSemioSheetActions.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/board/USemioSounds.h"
#include "source/board/UUtilsSpeech.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USheetListHelper.h"
#include "source/sheets/ui/UfrmSemioSheetSelect.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr TLookupSemioContents SheetsAndPages { luSemioSheet, luSemioPage };

} // namespace

// Both functions search the same contents, sheets and pages, so whatever can be selected can also
// be found again when the item is next opened.
TSheetLinkServices ProgramSheetLinks()
{
    TSheetLinkServices links;
    links.Find = [](TGuoidString& id, QString& title) {
        try {
            return FindSheetByIdOrTitle(id, title, SheetsAndPages);
        } catch (const Exception&) {
            // An Exception during the lookup counts as not found, so the actions dialog still
            // opens when the sheets cannot be read.
            return false;
        }
    };
    links.Select = [](TGuoidString& id, QString& title) {
        return ShowSheetSelectDialog(id, title, SheetsAndPages);
    };
    return links;
}

TFrameSemioSheetActions::TFrameSemioSheetActions(TSheetLinkServices links, QWidget* parent)
    : QWidget(parent)
    , FLinks(std::move(links))
{
    setObjectName(u"FrameSemioSheetActions"_s);
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(_("Play Standard Sound:"), this), row++, 0, 1, 2);
    cmbSoundsPlayStandard = new QComboBox(this);
    cmbSoundsPlayStandard->setObjectName(u"cmbSoundsPlayStandard"_s);
    grid->addWidget(cmbSoundsPlayStandard, row, 0);
    btnPlayStdSound = MakeMoveButton(
        this, u"btnPlayStdSound"_s, u"OXPNG_ICON_MEDIA_PLAYBACK_START"_s, Qt::RightArrow);
    grid->addWidget(btnPlayStdSound, row++, 1);

    grid->addWidget(new QLabel(_("Open Semiosheet"), this), row++, 0, 1, 2);
    lblOpenSemioSheet = new QLabel(this);
    lblOpenSemioSheet->setObjectName(u"lblOpenSemioSheet"_s);
    // Titles are stored text, so they are shown literally, even when they look like markup.
    lblOpenSemioSheet->setTextFormat(Qt::PlainText);
    grid->addWidget(lblOpenSemioSheet, row, 0);
    btnSelectSemioSheet = new QPushButton(_("Select..."), this);
    btnSelectSemioSheet->setObjectName(u"btnSelectSemioSheet"_s);
    grid->addWidget(btnSelectSemioSheet, row++, 1);

    rgOpenSemioSheetTarget = new QGroupBox(_("Open Semiosheet In"), this);
    rgOpenSemioSheetTarget->setObjectName(u"rgOpenSemioSheetTarget"_s);
    auto* targets = new QHBoxLayout(rgOpenSemioSheetTarget);
    rbSameSemioboard = new QRadioButton(_("Same Semioboard"), rgOpenSemioSheetTarget);
    rbSameSemioboard->setObjectName(u"rbSameSemioboard"_s);
    rbNewSemioboard = new QRadioButton(_("New Semioboard"), rgOpenSemioSheetTarget);
    rbNewSemioboard->setObjectName(u"rbNewSemioboard"_s);
    targets->addWidget(rbSameSemioboard);
    targets->addWidget(rbNewSemioboard);
    rbSameSemioboard->setChecked(true);
    grid->addWidget(rgOpenSemioSheetTarget, row++, 0, 1, 2);

    grid->addWidget(new QLabel(_("Speak some text:"), this), row++, 0, 1, 2);
    edtSpeechText = new QLineEdit(this);
    edtSpeechText->setObjectName(u"edtSpeechText"_s);
    edtSpeechText->setPlaceholderText(_("Enter the text you want to speak here"));
    // The same cap as in CleanSpeechText, so the field does not take text that would be cut off
    // when spoken.
    edtSpeechText->setMaxLength(int(SpeechTextMaxChars));
    grid->addWidget(edtSpeechText, row, 0);
    btnSpeakText = MakeMoveButton(
        this, u"btnSpeakText"_s, u"OXPNG_ICON_MEDIA_PLAYBACK_START"_s, Qt::RightArrow);
    grid->addWidget(btnSpeakText, row++, 1);
    grid->setColumnStretch(0, 1);

    // The catalogue in its order; the user sounds with the files the administrator set now.
    TSemioSounds& sounds = SemioSoundsInstance();
    // Refreshed before the names are read, as the rows below are filled once and not updated
    // later.
    sounds.RefreshUserSoundFiles(AdministratorUserSoundFile);
    for (int i = 0; i < sounds.Count(); ++i)
        cmbSoundsPlayStandard->addItem(sounds.Item(i).Name());
    // The signal is not connected yet, so filling the combo box does not reach SelectSound; the
    // sound for the first row is set by hand.
    FSemioSound = sounds.GetByID(EmptyGuoid);
    cmbSoundsPlayStandard->setCurrentIndex(0);

    connect(cmbSoundsPlayStandard, &QComboBox::currentIndexChanged, this,
        [this](int index) { SelectSound(index); });
    connect(btnPlayStdSound, &QToolButton::clicked, this, [this] {
        if (FSemioSound)
            (void)FSemioSound->PlaySound();
    });
    connect(btnSelectSemioSheet, &QPushButton::clicked, this, [this] { SelectSemioSheet(); });
    // Reads the field at the click, so the text is tried out before it is saved.
    connect(btnSpeakText, &QToolButton::clicked, this,
        [this] { SpeechInstance().Speak(edtSpeechText->text()); });
}

// Rows and catalogue indexes are the same because the constructor added the names in catalogue
// order; sorting the combo box would break this. A row of -1, meaning no selection, leaves the
// current sound as it is.
void TFrameSemioSheetActions::SelectSound(int row)
{
    const TSemioSounds& sounds = SemioSoundsInstance();
    if (row >= 0 && row < sounds.Count())
        FSemioSound = &sounds.Item(row);
}

void TFrameSemioSheetActions::SelectSemioSheet()
{
    if (!FLinks.Select)
        return;
    // The dialog works on copies, so cancelling it leaves both the id and the shown title
    // untouched.
    TGuoidString id = FOpenSemioSheetGUID;
    QString title = lblOpenSemioSheet->text();
    if (!FLinks.Select(id, title))
        return;
    FOpenSemioSheetGUID = id;
    lblOpenSemioSheet->setText(title);
}

void TFrameSemioSheetActions::SetFormValues(const QString& extraInfoEx)
{
    const TExtraInfoEx info(extraInfoEx);
    // An id or a title alone is enough to look the sheet up; with neither, the item has no link
    // and the search is skipped.
    TGuoidString id = info.GetSemioAction_OpenSemioSheetGUID();
    QString title = info.GetSemioAction_OpenSemioSheetTitle();
    // A linked sheet found again may have a new id or title; one that is gone keeps both.
    if ((id != EmptyGuoid || !title.isEmpty()) && FLinks.Find)
        (void)FLinks.Find(id, title);
    FOpenSemioSheetGUID = id;
    lblOpenSemioSheet->setText(title);
    // The target counts as the same board unless the new one is stored, also when the item has no
    // value for it.
    if (info.GetSemioAction_OpenSemioSheetTarget(otSame) == otNew)
        rbNewSemioboard->setChecked(true);
    else
        rbSameSemioboard->setChecked(true);
    // Stays negative when the stored sound is not in the catalogue; the entry with the empty id is
    // then looked up instead.
    int index = -1;
    const TSemioSounds& sounds = SemioSoundsInstance();
    (void)sounds.GetByID(info.GetSemioAction_PlayStdAudioGUID(), index);
    if (index < 0)
        (void)sounds.GetByID(EmptyGuoid, index);
    cmbSoundsPlayStandard->setCurrentIndex(index);
    // The combo box signals just a changed index. If the row was already current, this direct call
    // is what brings FSemioSound in line with it.
    SelectSound(index);
    edtSpeechText->setText(info.GetSemioAction_SpeechText());
}

// Starts from the given string and sets its own five values. The title is saved beside the id, so
// SetFormValues can find the sheet by title if the id is no longer known.
void TFrameSemioSheetActions::GetFormValues(QString& extraInfoEx) const
{
    TExtraInfoEx info(extraInfoEx);
    info.SetSemioAction_OpenSemioSheetGUID(FOpenSemioSheetGUID);
    info.SetSemioAction_OpenSemioSheetTitle(lblOpenSemioSheet->text());
    info.SetSemioAction_OpenSemioSheetTarget(rbNewSemioboard->isChecked() ? otNew : otSame);
    // Without a sound the empty id is written, the same id SetFormValues falls back to.
    info.SetSemioAction_PlayStdAudioGUID(FSemioSound ? FSemioSound->ID() : EmptyGuoid);
    info.SetSemioAction_SpeechText(edtSpeechText->text());
    extraInfoEx = info.GetAsString();
}
