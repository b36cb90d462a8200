/*
 * Edits the music values of an item and plays them through the program's shared MML player.
 * SetFormValues unpacks the item's extra info into the controls and GetFormValues packs them back,
 * both by way of TMMLDefaults and its string form. The play button and the two samples go through
 * PlayWithFrameValues, which reads the controls at that moment, so unsaved changes are heard at
 * once.
 */
#include "source/board/ui/UFrameMMLPlayer.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QSpinBox* SpinEdit(QWidget* parent, const QString& name, int low, int high)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(name);
    edit->setRange(low, high);
    return edit;
}

} // namespace

TFrameMMLPlayer::TFrameMMLPlayer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"FrameMMLPlayer"_s);
    auto* grid = new QGridLayout(this);
    auto* form = new QFormLayout;
    cmbInstrument = new QComboBox(this);
    cmbInstrument->setObjectName(u"cmbInstrument"_s);
    // Instruments are added in numeric order, so a row's index is its TMIDIInstrument value;
    // MMLDefaults and SetMMLDefaults cast between the two and rely on this order.
    for (int i = 0; i < MidiInstrumentCount; ++i)
        cmbInstrument->addItem(
            QString::number(i) + u' ' + GetMidiInstrumentName(TMIDIInstrument(i)));
    form->addRow(_("Instrument"), cmbInstrument);
    cmbPercussion = new QComboBox(this);
    cmbPercussion->setObjectName(u"cmbPercussion"_s);
    // The index is the TPercussion value, while the label and the item data show the key: the row
    // with index 2 has the key PercussionFirstKey + 2. MMLDefaults uses the index, not the key.
    for (int i = 0; i < PercussionCount; ++i)
        cmbPercussion->addItem(
            QString::number(i + PercussionFirstKey) + u' ' + GetPercussionName(TPercussion(i)),
            i + PercussionFirstKey);
    form->addRow(_("Percussion"), cmbPercussion);
    edtVolume = SpinEdit(this, u"edtVolume"_s, 0, 127);
    form->addRow(_("Volume"), edtVolume);
    edtTempo = SpinEdit(this, u"edtTempo"_s, 10, 300);
    form->addRow(_("Tempo"), edtTempo);
    edtNoteLength = SpinEdit(this, u"edtNoteLength"_s, 1, 32);
    form->addRow(_("Note Length"), edtNoteLength);
    edtNoteOctave = SpinEdit(this, u"edtNoteOctave"_s, 0, 10);
    form->addRow(_("Note Octave"), edtNoteOctave);
    grid->addLayout(form, 0, 0, 1, 2);
    grid->addWidget(new QLabel(_("Play Music:"), this), 1, 0, 1, 2);
    mmoMusic = new QPlainTextEdit(this);
    mmoMusic->setObjectName(u"mmoMusic"_s);
    grid->addWidget(mmoMusic, 2, 0);
    btnPlayMML = MakeMoveButton(
        this, u"btnPlayMML"_s, u"OXPNG_ICON_MEDIA_PLAYBACK_START"_s, Qt::RightArrow);
    grid->addWidget(btnPlayMML, 2, 1, Qt::AlignTop);
    btnStopPlayingMusic = new QPushButton(_("Stop Playing Music"), this);
    btnStopPlayingMusic->setObjectName(u"btnStopPlayingMusic"_s);
    grid->addWidget(btnStopPlayingMusic, 3, 0, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
    // Gives the controls the values of a default-made TMMLDefaults, so the frame is usable before
    // SetFormValues is called.
    SetMMLDefaults(TMMLDefaults {});

    connect(btnPlayMML, &QToolButton::clicked, this,
        [this] { PlayWithFrameValues(mmoMusic->toPlainText()); });
    // The activated signal comes from a choice by the user, also of the row already shown, and not
    // from setCurrentIndex. Loading an item's values is therefore silent.
    connect(
        cmbInstrument, &QComboBox::activated, this, [this] { PlayWithFrameValues(u"@0 CDE"_s); });
    connect(cmbPercussion, &QComboBox::activated, this, [this] { PlayWithFrameValues(u"!"_s); });
    connect(
        btnStopPlayingMusic, &QPushButton::clicked, this, [] { MMLPlayerInstance().SkipAll(); });
}

void TFrameMMLPlayer::PlayWithFrameValues(const QString& text)
{
    const TMMLDefaults d = MMLDefaults();
    MMLPlayerInstance().Play(text, d.MML_Instrument, d.MML_Volume, d.MML_Tempo, d.MML_Length,
        d.MML_Octave, d.MML_Percussion);
}

TMMLDefaults TFrameMMLPlayer::MMLDefaults() const
{
    TMMLDefaults d;
    // A combo box without a selection reports -1; it is raised to 0, the first instrument, so that
    // no negative value is cast to the enumeration. The percussion below is treated alike.
    d.MML_Instrument = TMIDIInstrument(std::max(cmbInstrument->currentIndex(), 0));
    d.MML_Volume = edtVolume->value();
    d.MML_Tempo = edtTempo->value();
    d.MML_Length = edtNoteLength->value();
    d.MML_Octave = edtNoteOctave->value();
    d.MML_Percussion = TPercussion(std::max(cmbPercussion->currentIndex(), 0));
    d.MML_Staccato = FStaccato;
    return d;
}

// The spin boxes clamp to their ranges: a stored tempo of 500 shows as 300, and MMLDefaults then
// returns 300.
void TFrameMMLPlayer::SetMMLDefaults(const TMMLDefaults& d)
{
    cmbInstrument->setCurrentIndex(int(d.MML_Instrument));
    edtVolume->setValue(d.MML_Volume);
    edtTempo->setValue(d.MML_Tempo);
    edtNoteLength->setValue(d.MML_Length);
    edtNoteOctave->setValue(d.MML_Octave);
    cmbPercussion->setCurrentIndex(int(d.MML_Percussion));
    // No control shows this value; it is kept so that MMLDefaults can return it and saving does
    // not reset it.
    FStaccato = d.MML_Staccato;
}

QString TFrameMMLPlayer::MMLMusic() const
{
    return mmoMusic->toPlainText();
}

void TFrameMMLPlayer::SetMMLMusic(const QString& music)
{
    mmoMusic->setPlainText(music);
}

void TFrameMMLPlayer::SetFormValues(const QString& extraInfoEx)
{
    const TExtraInfoEx info(extraInfoEx);
    SetMMLDefaults(StringToMMLDefaults(info.GetSemioAction_MMLDefaults()));
    SetMMLMusic(info.GetSemioAction_MMLMusic());
}

// Parses the given string first and replaces just the defaults and the music in it, so the values
// of the dialog's other parts are carried along.
void TFrameMMLPlayer::GetFormValues(QString& extraInfoEx) const
{
    TExtraInfoEx info(extraInfoEx);
    info.SetSemioAction_MMLDefaults(MMLDefaultsToString(MMLDefaults()));
    info.SetSemioAction_MMLMusic(MMLMusic());
    extraInfoEx = info.GetAsString();
}
