#pragma once

// Sheets and owners for the sheet list tests: light semiosheets as a list fill makes them, a
// sheet that counts its destruction, and a tree context with owners kept in memory.

#include "source/app/USheetTreeModel.h"
#include "source/sheets/USemioSheet.h"

#include <QMap>
#include <QString>

#include <memory>

namespace sheetlisttest {

// Counts how often it is destroyed.
class TTracedSheet : public TSemioSheet
{
public:
    explicit TTracedSheet(int* destroyed)
        : FDestroyed(destroyed)
    { }
    ~TTracedSheet() override
    {
        if (FDestroyed)
            ++*FDestroyed;
    }

private:
    int* FDestroyed;
};

// A stored, unchanged sheet with the given title, owner and ';'-joined tags.
std::unique_ptr<TSemioSheet> MakeSheet(const QString& title, const TGuoidString& owner,
    const QString& tags = {}, const QString& logon = {}, int* destroyed = nullptr);

// Owners by id with their full names; the logged-in user is Me.
struct TOwners
{
    TOwners();
    TGuoidString Me;
    TGuoidString Other;
    QMap<TGuoidString, QString> Names;
    bool GroupMode = false;
    QString Logon;
    [[nodiscard]] TSheetTreeContext Context();
};

} // namespace sheetlisttest
