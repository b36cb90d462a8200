#pragma once

// The local database as the cloud jobs reach it: the logged-in user's semiosheets of this logon
// from the program's sheet store, packed one at a time for an upload, and downloaded packages
// stored over the local sheet of the same id or as new sheets. A stored download is recorded
// (a setting of the user, naming this database) in the transaction that stores the sheet, until
// the service has been told of it.
//
// Everything here touches the database and sheet objects: it runs in the GUI thread. A job
// thread reaches it through TNimbaraSheetsInGuiThread, which hands every call to the GUI thread
// and waits for it. Semio pages travel like sheets
// when the store has the page factory (without it they are left out and logged).

#include "source/online/cloud/UNimbaraOnline.h"

class TSemioSheetDBStore;

class TNimbaraSheetStore : public INimbaraSheets
{
public:
    // store: the program's sheet store (the one SheetServices() saves sheets to).
    TNimbaraSheetStore(
        TSemioSheetDBStore& store, const TGuoidString& userId, const QString& windowsLoginUser);

    [[nodiscard]] const TGuoidString& UserId() const { return FUserId; }
    [[nodiscard]] const QString& WindowsLoginUser() const { return FWindowsLoginUser; }

    [[nodiscard]] std::vector<TNimbaraLocalSheet> LocalSheets() override;
    [[nodiscard]] std::optional<TNimbaraPackedSheet> PackSheet(const TGuoidString& id) override;
    [[nodiscard]] std::optional<TNimbaraLocalSheet> StorePackage(
        const QString& packageFile, const TGuoidString& id, int cloudVersion) override;
    [[nodiscard]] std::optional<TNimbaraExchange> RecordedExchange(const TGuoidString& id) override;
    void ForgetExchange(const TGuoidString& id) override;

private:
    // The semiosheet or else the semio page of this id; nullptr for neither.
    [[nodiscard]] std::unique_ptr<TSheetBase> SheetOrPage(const TGuoidString& id);

    TSemioSheetDBStore& FStore;
    TGuoidString FUserId;
    QString FWindowsLoginUser;
};

// Passes every call to another INimbaraSheets in the GUI thread and waits for its answer.
class TNimbaraSheetsInGuiThread : public INimbaraSheets
{
public:
    explicit TNimbaraSheetsInGuiThread(INimbaraSheets& sheets)
        : FSheets(sheets)
    { }

    [[nodiscard]] std::vector<TNimbaraLocalSheet> LocalSheets() override;
    [[nodiscard]] std::optional<TNimbaraPackedSheet> PackSheet(const TGuoidString& id) override;
    [[nodiscard]] std::optional<TNimbaraLocalSheet> StorePackage(
        const QString& packageFile, const TGuoidString& id, int cloudVersion) override;
    [[nodiscard]] std::optional<TNimbaraExchange> RecordedExchange(const TGuoidString& id) override;
    void ForgetExchange(const TGuoidString& id) override;

private:
    INimbaraSheets& FSheets;
};
