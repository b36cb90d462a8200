#pragma once

// The music part of the item actions dialog: the MML text an item plays and its defaults
// (instrument, percussion sound, volume, tempo, note length and octave), with buttons that
// play it and stop all music. Choosing an instrument or a percussion sound plays a short
// sample of it.

#include "source/board/UUtilsMidi.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class TFrameMMLPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameMMLPlayer(QWidget* parent = nullptr);

    [[nodiscard]] TMMLDefaults MMLDefaults() const;
    void SetMMLDefaults(const TMMLDefaults& defaults);
    [[nodiscard]] QString MMLMusic() const;
    void SetMMLMusic(const QString& music);

    void SetFormValues(const QString& extraInfoEx);
    void GetFormValues(QString& extraInfoEx) const;

    QComboBox* cmbInstrument;
    QComboBox* cmbPercussion;
    QSpinBox* edtVolume;
    QSpinBox* edtTempo;
    QSpinBox* edtNoteLength;
    QSpinBox* edtNoteOctave;
    QPlainTextEdit* mmoMusic;
    QToolButton* btnPlayMML;
    QPushButton* btnStopPlayingMusic;

private:
    void PlayWithFrameValues(const QString& text);

    // Not edited here: kept as read.
    bool FStaccato = true;
};
