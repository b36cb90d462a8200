#pragma once

// The about box: the logo, the program's version, the web site and forum, the credits of the
// symbol sets and emoji, a contact address and the translators per language.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Shows the box modally.
    static void Execute(QWidget* parent = nullptr);

    QLabel* imgLogo;
    QLabel* lblVersion;
    QLabel* lblWebsite;
    QLabel* lblDutchContacts;
    QLabel* lblMulberry;
    QLabel* lblArasaac;
    QLabel* lblArasaacSigns;
    QLabel* lblUNOCHA;
    QLabel* lblIkenKo;
    QLabel* lblCorvale;
    QLabel* lblOpenMoji;
    QLabel* lblSclera;
    QLabel* lblEmojiOne;
    QLabel* lblContact;
    QPlainTextEdit* mmoTranslators;
    QPushButton* btnOK;

private:
    // A label that opens its address when clicked.
    QLabel* AddLink(const char* name, const QString& caption, const QString& address);
};

// "Version 1.2.3.4" of the running program.
[[nodiscard]] QString AboutVersionText();
