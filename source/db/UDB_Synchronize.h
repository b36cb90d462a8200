#pragma once

// Synchronising the program's own database (the source, the process-wide database object)
// with another database of the program (the destination, reached through a sync target).
//
// Two runs exist. ManualSynchronizeTo compares both databases record by record, adds what one
// side lacks, asks the decider about records that differ and never deletes. SynchronizeTo
// replays the replication log each database keeps for the other and consumes it. Every copy
// is one transaction in the database written to, with that database's own log rows for its
// other targets; the log rows of the run are taken away only after the records they name have
// been handled, so a run broken off (a lost connection) leaves both databases consistent and
// the next run finishes the work.
//
// Six kinds take part: users, settings, custom semios, layout templates, semiosheets and
// semio pages. The four stored kinds are moved as their stored columns (USyncRecords.h).

#include "source/db/UDB_Interface.h"
#include "source/db/USyncRecords.h"
#include "source/foundation/UDelphi.h"

#include <QString>

#include <vector>

class ISyncFeedback;

enum TOverwriteOption
{
    opAsk,
    opNewest,
    opOldest,
    opSource,
    opDestination
};
inline constexpr int OverwriteOptionCount = 5;

// "Ask", "Newest", "Oldest", "Source", "Destination".
[[nodiscard]] QString OverwriteOptionName(TOverwriteOption option);
// Matched without regard to case; opAsk when no name matches.
[[nodiscard]] TOverwriteOption OverwriteOptionFromName(const QString& name);

// The options of one sync target.
struct TSyncOptions
{
    bool FFromDestinationToSource = true;
    bool FFromSourceToDestination = true;
    TOverwriteOption FOverwriteLayoutTemplateInfo = opAsk;
    TOverwriteOption FOverwriteSemioSheetInfo = opAsk;
    TDateTime FLastTime = 0; // last successful synchronisation; 0 = never
    QString FAdminPassword; // the destination's administrator password, as typed
    int FAutoSyncWaitMinutes = 0;
    TOverwriteOption FOverwriteCustomSemioInfo = opAsk;
};

void InitSyncOptions(TSyncOptions& options);
// Eight fields joined by the character with code 8; the password goes through the six-bit
// codec as UTF-8, never in clear.
[[nodiscard]] QString SyncOptionsToString(const TSyncOptions& options);
// Starts from the defaults; a shorter or unreadable text keeps the defaults for what it lacks.
[[nodiscard]] TSyncOptions SyncOptionsFromString(const QString& text);

// What a decider answers for a pair that differs.
enum TSyncDecision
{
    sdSkip = 0, // leave both
    sdKeepDestination = 1, // copy the second record into the first
    sdTakeSource = 2 // copy the first record into the second
};

// Decides conflicts. The first record of every Compare method is the one copied from in the
// current direction ("source"), the second the one copied to.
class ISyncComparer
{
public:
    virtual ~ISyncComparer() = default;
    virtual void SetNames(const QString& strSourceName, const QString& strDestinationName) = 0;
    virtual int CompareUsers(const TOXUserInfo& source, const TOXUserInfo& destination) = 0;
    virtual int CompareLayoutTemplates(const TSyncRecord& source, const TSyncRecord& destination)
        = 0;
    virtual int CompareSemioSheets(const TSyncRecord& source, const TSyncRecord& destination) = 0;
    virtual int CompareSemioPages(const TSyncRecord& source, const TSyncRecord& destination) = 0;
    virtual int CompareSettings(const TSettingInfo& source, const TSettingInfo& destination) = 0;
    virtual int CompareCustomSemios(const TSyncRecord& source, const TSyncRecord& destination) = 0;
    virtual void SetOverwriteSemioSheetInfo(TOverwriteOption option) = 0;
    [[nodiscard]] virtual TOverwriteOption GetOverwriteSemioSheetInfo() const = 0;
    virtual void SetOverwriteLayoutTemplateInfo(TOverwriteOption option) = 0;
    [[nodiscard]] virtual TOverwriteOption GetOverwriteLayoutTemplateInfo() const = 0;
    virtual void SetOverwriteCustomSemioInfo(TOverwriteOption option) = 0;
    [[nodiscard]] virtual TOverwriteOption GetOverwriteCustomSemioInfo() const = 0;
};

// The editable list of sync targets of one kind (manual or automatic).
class TOXConnectionInfos
{
public:
    [[nodiscard]] int Count() const { return static_cast<int>(FOXConnectionInfo.size()); }
    // Out-of-range indexes: the getters leave the result untouched (GetChanges gives false),
    // the setters do nothing.
    void GetOXConnectionInfo(int index, TOXConnectionInfo& info) const;
    void SetOXConnectionInfo(int index, const TOXConnectionInfo& info);
    void GetSyncOptions(int index, TSyncOptions& options) const;
    void SetSyncOptions(int index, const TSyncOptions& options);
    [[nodiscard]] bool GetChanges(int index) const;
    void SetChanges(int index, bool changed);

    // Appends an entry marked changed; its identifier no longer waits to be deleted.
    void Add(const TOXConnectionInfo& info, const TSyncOptions& options);
    // The entry's identifier is deleted from the database at the next Save.
    void Delete(int index);
    void Clear();
    [[nodiscard]] int IndexOf(const TOXConnectionInfo& info) const;
    [[nodiscard]] const TGuoidStrings& Deletes() const { return FDeletes; }

    void Load(TDB_Interface& db, bool blnManual);
    // Refuses to turn an automatic target into a manual one: the message names the target
    // and the entry stays changed. Returns the messages of refused entries.
    QStringList Save(TDB_Interface& db, bool blnManual);

private:
    [[nodiscard]] bool Valid(int index) const { return index >= 0 && index < Count(); }

    std::vector<TSyncOptions> FSyncOptions;
    std::vector<TOXConnectionInfo> FOXConnectionInfo;
    std::vector<bool> FChanges;
    TGuoidStrings FDeletes;
};

// The process-wide database object. As a decider (a run without one) it lets the newest
// record win; custom translations are always merged.
class TDB_Synchronize : public TDB_Interface, public ISyncComparer
{
public:
    using TDB_Interface::TDB_Interface;
    ~TDB_Synchronize() override;

    // ---- ISyncComparer ------------------------------------------------------------------
    void SetNames(const QString&, const QString&) override { }
    int CompareUsers(const TOXUserInfo& source, const TOXUserInfo& destination) override;
    int CompareLayoutTemplates(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSemioSheets(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSemioPages(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSettings(const TSettingInfo& source, const TSettingInfo& destination) override;
    int CompareCustomSemios(const TSyncRecord& source, const TSyncRecord& destination) override;
    void SetOverwriteSemioSheetInfo(TOverwriteOption) override { }
    [[nodiscard]] TOverwriteOption GetOverwriteSemioSheetInfo() const override { return opNewest; }
    void SetOverwriteLayoutTemplateInfo(TOverwriteOption) override { }
    [[nodiscard]] TOverwriteOption GetOverwriteLayoutTemplateInfo() const override
    {
        return opNewest;
    }
    void SetOverwriteCustomSemioInfo(TOverwriteOption) override { }
    [[nodiscard]] TOverwriteOption GetOverwriteCustomSemioInfo() const override { return opNewest; }

    // ---- runs ---------------------------------------------------------------------------
    // The whole comparison; raises when the destination cannot be connected or the checks
    // of CheckSyncPossible fail. True when the run completed.
    bool ManualSynchronizeTo(TDB_Interface& destination, ISyncComparer* comparer,
        ISyncFeedback* feedback, const TSyncOptions& options);
    // The replication-log run. False when the destination cannot be reached or neither
    // database lists the other as an automatic target; errors end the run and are raised.
    bool SynchronizeTo(TDB_Interface& destination, ISyncComparer* comparer, ISyncFeedback* feedback,
        const TSyncOptions& options);

    // Raises with the user's text when the two databases cannot be synchronised (versions,
    // identities, the same database, a wrong administrator password of the destination).
    void CheckSyncPossible(TDB_Interface& destination, const QString& strAdminPassword);

    // Adds the user to the to-database (same identifier and rights, no password) when the
    // from-database has it and the to-database has not. Initials or a full name another user
    // has there get "_" and a counter, in both databases.
    static bool EnsureUserExists(TDB_Interface& from, TDB_Interface& to, const TGuoidString& id);

    // The decider and feedback of the running synchronisation (none between runs).
    [[nodiscard]] ISyncComparer* SyncComparer() const { return FSyncComparer; }
    [[nodiscard]] ISyncFeedback* SyncFeedback() const { return FSyncFeedback; }

private:
    friend class TSyncRunScope;
    ISyncComparer* FSyncComparer = nullptr;
    ISyncFeedback* FSyncFeedback = nullptr;
};
