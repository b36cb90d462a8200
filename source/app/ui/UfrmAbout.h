#pragma once

// The about box: the logo, the program's version, the web site and forum, the credits of the
// symbol sets and emoji that are installed (each from its own licence), a contact address and
// the translators per language.

#include "source/app/UAboutCredits.h"

#include <QDialog>
#include <QList>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// What the about box credits: the installed picture sets and the emoji catalogue's makers
// (no caption when the emoji archive carries no licence).
struct TAboutBoxCredits
{
    std::vector<TAboutCredit> Semios;
    TAboutCredit Emoji;
};
// The credits of the running program: the sets in the semio folder and the loaded catalogue,
// and the licence of the emoji catalogue.
[[nodiscard]] TAboutBoxCredits InstalledAboutBoxCredits();

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    TfrmAbout(QWidget* parent, const TAboutBoxCredits& credits);

    // Shows the box modally.
    static void Execute(QWidget* parent = nullptr);

    QLabel* imgLogo;
    QLabel* lblVersion;
    QLabel* lblWebsite;
    QLabel* lblDutchContacts;
    // One link per credited picture set ("lblSemioCredit<n>"), and the emoji's (nullptr when
    // the emoji catalogue credits nobody).
    QList<QLabel*> lblSemioCredits;
    QLabel* lblEmojiCredit = nullptr;
    QLabel* lblContact;
    QPlainTextEdit* mmoTranslators;
    QPushButton* btnOK;

private:
    // A label that opens its address when clicked.
    QLabel* AddLink(const char* name, const QString& caption, const QString& address);
    // The credit's caption and licence, a link when it names an address.
    QLabel* AddCredit(const QString& name, const TAboutCredit& credit);
};

// "Version 1.2.3.4" of the running program.
[[nodiscard]] QString AboutVersionText();
