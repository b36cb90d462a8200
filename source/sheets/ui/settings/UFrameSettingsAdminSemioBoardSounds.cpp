/*
 * Builds the page for the user sounds, the MIDI device and the speech voice, and moves their
 * values to and from the administrator settings. Listing devices, playing and speaking go through
 * callbacks from SettingsDialogServices, which are tested before use, so the page also works
 * without them. One zero-based index ties a sound's edit field, its two buttons and its setting
 * together. The device and voice lists are read once, in the constructor, and loading a page
 * selects among those names.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioBoardSounds.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// N_ only marks the captions for translation; the constructor translates them with _ when it
// builds the rows. The array needs one caption for each of the UserSoundCount rows.
constexpr const char* UserSoundCaptions[] = { N_("User Sound 1"), N_("User Sound 2"),
    N_("User Sound 3"), N_("User Sound 4"), N_("User Sound 5") };

// Selects the row with exactly this text, or the first row.
void SelectText(QComboBox& box, const QString& text)
{
    // An empty box gets -1, which FormToSettings takes as nothing to store.
    const int row = box.findText(text, Qt::MatchExactly);
    box.setCurrentIndex(row >= 0 ? row : (box.count() > 0 ? 0 : -1));
}

QToolButton* PlayButton(QWidget* parent, const QString& name)
{
    return MakeMoveButton(parent, name, u"OXPNG_ICON_MEDIA_PLAYBACK_START"_s, Qt::RightArrow);
}

} // namespace

TFrameSettingsAdminSemioBoardSounds::TFrameSettingsAdminSemioBoardSounds(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminSemioBoardSounds"_s);
    const TSettingsDialogServices& services = SettingsDialogServices();
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(_("The following sound files are valid for this computer and used in all "
                     "semio sheets:"),
            this),
        0, 0, 1, 4);
    // Grid rows and object names count from 1 because row 0 holds the heading: index 0 becomes
    // edtUserSound1 in row 1, and index 4 becomes edtUserSound5 in row 5.
    for (int i = 0; i < UserSoundCount; ++i) {
        const int row = i + 1;
        grid->addWidget(new QLabel(_(UserSoundCaptions[i]), this), row, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(u"edtUserSound%1"_s.arg(i + 1));
        grid->addWidget(edit, row, 1);
        auto* browse = new QPushButton(u"..."_s, this);
        browse->setObjectName(u"btnBrowse%1"_s.arg(i + 1));
        grid->addWidget(browse, row, 2);
        QToolButton* play = PlayButton(this, u"btnPlay%1"_s.arg(i + 1));
        grid->addWidget(play, row, 3);
        FEdits[std::size_t(i)] = edit;
        // The index is captured by value, since the loop variable no longer exists when a button
        // is clicked.
        connect(browse, &QPushButton::clicked, this, [this, i] { BrowseSound(i); });
        connect(play, &QToolButton::clicked, this, [this, i] { PlaySound(i); });
    }
    // The sounds fill rows 1 to 5, so the MIDI device goes to row 6, the voice to row 7 and the
    // sample text to row 8.
    int row = UserSoundCount + 1;
    grid->addWidget(new QLabel(_("Midi device:"), this), row, 0);
    cmbMidiOut = new QComboBox(this);
    cmbMidiOut->setObjectName(u"cmbMidiOut"_s);
    if (services.MidiOutDevices)
        cmbMidiOut->addItems(services.MidiOutDevices());
    grid->addWidget(cmbMidiOut, row, 1, 1, 2);
    QToolButton* playMidi = PlayButton(this, u"btnPlayMidi"_s);
    grid->addWidget(playMidi, row, 3);
    // The services are asked for again at the click instead of keeping the constructor's
    // reference. The test takes the row number, not the name, so the box must keep the order in
    // which MidiOutDevices listed the devices.
    connect(playMidi, &QToolButton::clicked, this, [this] {
        if (SettingsDialogServices().PlayMidiTest && cmbMidiOut->currentIndex() >= 0)
            SettingsDialogServices().PlayMidiTest(cmbMidiOut->currentIndex());
    });
    ++row;
    grid->addWidget(new QLabel(_("SAPI 5 Voice:"), this), row, 0);
    cmbVoice = new QComboBox(this);
    cmbVoice->setObjectName(u"cmbVoice"_s);
    if (services.Voices)
        cmbVoice->addItems(services.Voices());
    grid->addWidget(cmbVoice, row, 1, 1, 2);
    ++row;
    edtSpeakText = new QLineEdit(_("Enter text to speak, use the corresponding language"), this);
    edtSpeakText->setObjectName(u"edtSpeakText"_s);
    edtSpeakText->setToolTip(_("Enter text to speak"));
    grid->addWidget(edtSpeakText, row, 1, 1, 2);
    QToolButton* speak = PlayButton(this, u"btnSpeak"_s);
    grid->addWidget(speak, row, 3);
    // Unlike the MIDI test, this passes the voice by name. With no voice listed the current text
    // is empty and the button does nothing.
    connect(speak, &QToolButton::clicked, this, [this] {
        if (SettingsDialogServices().Speak && !cmbVoice->currentText().isEmpty())
            SettingsDialogServices().Speak(cmbVoice->currentText(), edtSpeakText->text());
    });
    grid->setColumnStretch(1, 1);
}

// The chosen path goes into the edit field and reaches the settings when FormToSettings runs. The
// index must be 0 to 4; at throws std::out_of_range for others.
void TFrameSettingsAdminSemioBoardSounds::BrowseSound(int index)
{
    QLineEdit& edit = *FEdits.at(std::size_t(index));
    QFileDialog dialog(window(), _("Select Sound File"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(_("Sound Files (*.wav)"));
    // With a path already entered, the dialog starts in its folder with that file selected; a
    // relative path is resolved against the working directory. An empty field leaves the dialog's
    // own starting folder.
    if (!edit.text().isEmpty()) {
        const QFileInfo current(edit.text());
        dialog.setDirectory(current.absolutePath());
        dialog.selectFile(current.fileName());
    }
    // A cancelled dialog leaves the field as it was.
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    // The field is changed only when the choice is an existing file, so a folder or a vanished
    // file is ignored.
    if (QFileInfo(file).isFile())
        edit.setText(file);
}

void TFrameSettingsAdminSemioBoardSounds::PlaySound(int index)
{
    // The path is taken from the field, so a sound can be tried before it is saved.
    const QString file = FEdits.at(std::size_t(index))->text();
    // A missing file plays nothing, without a message.
    if (SettingsDialogServices().PlaySound && QFileInfo(file).isFile())
        SettingsDialogServices().PlaySound(file);
}

void TFrameSettingsAdminSemioBoardSounds::SettingsToForm(TSettingsAdmin& settings)
{
    for (int i = 0; i < UserSoundCount; ++i)
        FEdits[std::size_t(i)]->setText(settings.GetSemioSoundUserFileName(i));
    // The names are matched against the rows the constructor added, so a device connected later is
    // not found until the page is built anew.
    SelectText(*cmbMidiOut, settings.GetSemioBoardMidiOutName());
    SelectText(*cmbVoice, settings.GetSemioBoardVoiceName());
}

void TFrameSettingsAdminSemioBoardSounds::FormToSettings(TSettingsAdmin& settings)
{
    // The paths are stored as typed, without checking that the files exist; PlaySound makes that
    // check when it is used.
    for (int i = 0; i < UserSoundCount; ++i)
        settings.SetSemioSoundUserFileName(i, FEdits[std::size_t(i)]->text());
    // With no device or voice installed here, the stored names stay for the computers that
    // have them.
    if (cmbMidiOut->currentIndex() >= 0)
        settings.SetSemioBoardMidiOutName(cmbMidiOut->currentText());
    if (cmbVoice->currentIndex() >= 0)
        settings.SetSemioBoardVoiceName(cmbVoice->currentText());
}
