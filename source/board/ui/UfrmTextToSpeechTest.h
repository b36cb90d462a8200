#pragma once

// The developers' speech test: a text, the installed voices and "Speak". Choosing a voice
// makes it the program's voice for the rest of the run (nothing is stored).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmTextToSpeechTest : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTextToSpeechTest(QWidget* parent = nullptr);

    // Shows the window modally; always true.
    static bool Execute(QWidget* owner);

    QLineEdit* edtText;
    QPushButton* btnSpeak;
    QComboBox* cbVoices;
};
