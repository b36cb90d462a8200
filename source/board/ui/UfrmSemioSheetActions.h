#pragma once

// "Semio Sheet Actions": what an item does on the semio board (a sound, a linked sheet, a
// spoken text, music), edited on the item's extended extra info. Keys the dialog does not
// know pass unchanged.

#include "source/board/ui/UFrameSemioSheetActions.h"

#include <QDialog>
#include <QString>

class TFrameMMLPlayer;

class TfrmSemioSheetActions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSemioSheetActions(TSheetLinkServices links, QWidget* parent = nullptr);

    // Shows the dialog on the text; on OK writes the edited text back and returns true, on
    // Cancel leaves it as it was.
    static bool Execute(
        QWidget* owner, QString& extraInfoEx, TSheetLinkServices links = ProgramSheetLinks());

    void SetFormValues(const QString& extraInfoEx);
    void GetFormValues(QString& extraInfoEx) const;

    TFrameSemioSheetActions* FrameSemioSheetActions;
    TFrameMMLPlayer* FrameMMLPlayer;
};
