#pragma once

// Where the file dialogs of one kind of file ("oxzip", "rtf", "semiopictures", ...) start: the
// folder of the file last chosen for that kind, in this run or, through the program settings
// (TSettings::GetLastSaveFolder), in an earlier one, while that folder exists and the user can
// list it; else the user's standard folder for the kind; else the home folder. Never the folder
// the program was started from.

#include <QHash>
#include <QStandardPaths>
#include <QString>

class TLastSaveFolders
{
public:
    [[nodiscard]] QString InitialFolder(const QString& kind,
        QStandardPaths::StandardLocation standard = QStandardPaths::DocumentsLocation) const;
    // The chosen file's folder becomes the kind's, also for the next run.
    void Remember(const QString& kind, const QString& chosenFile);
    // The user's standard folder of that place, or the home folder when it does not exist.
    [[nodiscard]] static QString StandardFolder(QStandardPaths::StandardLocation standard);

private:
    QHash<QString, QString> FFolders;
};
