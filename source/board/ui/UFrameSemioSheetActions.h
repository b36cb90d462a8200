#pragma once

// The upper part of the item actions dialog: the standard sound an item plays, the sheet or
// page it opens (in the same board or a new one) and the text it speaks. It reads the item's
// extended extra info and writes its own values back into it; other keys pass unchanged.

#include "source/foundation/UGuoid.h"

#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TSemioSound;

// How the frame finds linked sheets again and lets the user pick one.
struct TSheetLinkServices
{
    // The sheet with the id, else one with the title; may change both. False when nothing
    // changed (the stored id and title stay).
    std::function<bool(TGuoidString& id, QString& title)> Find;
    // The sheet selection dialog for sheets and pages; true with the chosen id and title.
    std::function<bool(TGuoidString& id, QString& title)> Select;
};
// The program's sheets and pages in its database.
[[nodiscard]] TSheetLinkServices ProgramSheetLinks();

class TFrameSemioSheetActions : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameSemioSheetActions(TSheetLinkServices links, QWidget* parent = nullptr);

    void SetFormValues(const QString& extraInfoEx);
    void GetFormValues(QString& extraInfoEx) const;

    [[nodiscard]] const TGuoidString& OpenSemioSheetGUID() const { return FOpenSemioSheetGUID; }
    [[nodiscard]] const TSemioSound* SemioSound() const { return FSemioSound; }

    QComboBox* cmbSoundsPlayStandard;
    QToolButton* btnPlayStdSound;
    QLabel* lblOpenSemioSheet;
    QPushButton* btnSelectSemioSheet;
    QGroupBox* rgOpenSemioSheetTarget;
    QRadioButton* rbSameSemioboard;
    QRadioButton* rbNewSemioboard;
    QLineEdit* edtSpeechText;
    QToolButton* btnSpeakText;

private:
    void SelectSound(int row);
    void SelectSemioSheet();

    TSheetLinkServices FLinks;
    TGuoidString FOpenSemioSheetGUID = EmptyGuoid;
    const TSemioSound* FSemioSound = nullptr;
};
