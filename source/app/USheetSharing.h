#pragma once

// Sharing sheets on the sheet-sharing site: for every sheet its share dialog, then its package
// and the pictures of its pages, and, when the user asked for it, a new sheet of QR codes that
// point to what was shared. The files sent are written into a folder only this user can read,
// which goes when the sheet is done. The removal of shared sheets asks first.

#include "source/foundation/UGuoid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

class TOrdanixComOnline;
class TSemioSheetsGUIHelper;
class TSheetBase;
struct TShareChoice;

// What was published of one sheet: -1 the package, 0 the slideshow, from 1 the page pictures,
// each with the label its QR code gets.
using TSharedThings = std::map<int, QString>;

class TSheetSharing
{
public:
    explicit TSheetSharing(TSemioSheetsGUIHelper& controller);

    // Shares the sheets one after the other; nothing for an empty list. Cancel in a share
    // dialog ends the whole command without the closing message.
    void Share(const QList<TSheetBase*>& sheets);

    // Removes every sheet this database shared, or the given ones, after the question.
    void RemoveAll();
    void Remove(const QList<TSheetBase*>& sheets);

    // The comma text of titles as the QR-code sheet's title names them.
    [[nodiscard]] static QString TitlesText(const QStringList& titles);

private:
    // Package and page pictures of one sheet; the published things into FShared.
    void Publish(TOrdanixComOnline& client, const TShareChoice& choice, TSheetBase& sheet,
        const QString& key, const QString& folder);
    void MakeQRCodeSheet(TOrdanixComOnline& client, const TSheetBase& sheet);
    // A sheet that had nothing to save before it was shared keeps what sharing wrote into it
    // stored, so that sharing alone leaves nothing to save.
    void KeepSharingData(TSheetBase& sheet);
    [[nodiscard]] TGuoidString DatabaseId() const;
    [[nodiscard]] QString SiteName() const;

    TSemioSheetsGUIHelper& FController;
    TSharedThings FShared;
    QStringList FRenderedTitles;
};
