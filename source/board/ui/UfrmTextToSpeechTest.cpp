/*
 * Builds a small modal window that speaks typed text with a chosen voice. The constructor fills
 * the voice box from the shared speech object and wires both controls to that object, so a choice
 * takes effect at once and outlasts the window.
 */
#include "source/board/ui/UfrmTextToSpeechTest.h"

#include "platform/i18n/Gettext.h"
#include "source/board/UUtilsSpeech.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTextToSpeechTest::TfrmTextToSpeechTest(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTextToSpeechTest"));
    setWindowTitle(QStringLiteral("frmTextToSpeechTest"));
    auto* layout = new QVBoxLayout(this);
    edtText = new QLineEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    layout->addWidget(edtText);
    auto* row = new QHBoxLayout;
    cbVoices = new QComboBox(this);
    cbVoices->setObjectName(QStringLiteral("cbVoices"));
    row->addWidget(cbVoices, 1);
    btnSpeak = new QPushButton(_("Speak"), this);
    btnSpeak->setObjectName(QStringLiteral("btnSpeak"));
    row->addWidget(btnSpeak);
    layout->addLayout(row);
    ApplyBiDiMode(*this);
    FitButtonFonts(*this);

    TSpeech& speech = SpeechInstance();
    QStringList voices;
    speech.FillList(voices);
    cbVoices->addItems(voices);
    connect(cbVoices, &QComboBox::currentTextChanged, this,
        [](const QString& voice) { SpeechInstance().SetVoiceName(voice); });
    connect(
        btnSpeak, &QPushButton::clicked, this, [this] { SpeechInstance().Speak(edtText->text()); });
    // Filling the empty box already made its first entry current, before the signal was connected,
    // so setCurrentIndex(0) changes nothing and emits nothing. The voice is therefore set by hand;
    // with an empty list the speech object keeps the one it had.
    if (cbVoices->count() > 0) {
        cbVoices->setCurrentIndex(0);
        SpeechInstance().SetVoiceName(cbVoices->currentText());
    }
}

bool TfrmTextToSpeechTest::Execute(QWidget* owner)
{
    TfrmTextToSpeechTest dialog(owner);
    (void)ExecDialog(dialog);
    return true;
}
