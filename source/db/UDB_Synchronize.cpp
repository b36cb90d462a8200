/*
 * Brings two databases into agreement by one of two runs, and keeps the list of partner databases
 * with their options. The manual run lists both sides, pairs records by id (settings by name and
 * user) and has a decider settle pairs that differ. The other run follows the pending log entries
 * of both sides through an insert, an update and a delete pass. One set of templates serves users
 * and stored records through a bundle of functions for the kind, while settings have handlers of
 * their own. Two side objects are passed along and swapped to reverse the direction, so the
 * "source" of a decision is the side passed first. The identities of both sides must be read
 * before logging is set up and the pending logs are fetched.
 */
#include "source/db/UDB_Synchronize.h"

#include "source/db/UDB_Settings.h"
#include "source/db/UDatabase.h"
#include "platform/db/FbDatabase.h"
#include "platform/db/FbError.h"
#include "platform/i18n/Gettext.h"
#include "source/foundation/UUtilsStrings.h"
#include "source/foundation/threads/UThreadFeedback.h"

#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>

namespace {

// Option texts are written and read back with this one character between the fields. Changing it
// would make a text already stored come back as a single field, which the reader answers with
// default options.
const QChar FieldSeparator(8);
const QString TableUsers = QStringLiteral("USERS_");
const QString TableSettings = QStringLiteral("SETTINGS_");

// ---------------------------------------------------------------------------- run frame

class TRunBatches;

// One database of a run: its storage (filling TSyncRecord), its name and identity, its
// automatic targets and, in the replication-log run, its pending log for the partner.
struct TSide
{
    explicit TSide(TDB_Interface& db)
        : DB(db)
        , Storage(db)
    {
        // GetById and the list fills make their records through a registered factory, and the
        // functions below cast those records to TSyncRecord. The registration therefore has to
        // come before the storage is first used.
        RegisterSyncRecords(Storage);
    }

    TDB_Interface& DB;
    TDB_Storage Storage;
    QString Name;
    // Filled by ReadIdentity. SetUpLogging compares it with the partner's targets and the log run
    // fetches the pending entries by it, so both must come later.
    TGuoidString ID = EmptyGuoid;
    TGuoidStrings Targets;
    // Owned here and set in the log run alone; it stays null in the manual run. UpdatePair and the
    // log handlers dereference it without a test, so they must not be called from a manual run.
    std::unique_ptr<TRepActionsList> Pending;
    bool Passworded = false;
    // The batches the handler running now writes in, if any.
    TRunBatches* Batches = nullptr;
};

// A handler writes into both databases in batches of entries, one transaction a database and
// batch instead of one a write, and its reads in between need no transactions of their own.
// A batch is committed when it is full, before the decider is asked (who may wait for the
// user), when the handler ends, and also when it ends through an error, so that a run that
// breaks off leaves what it wrote; its log entries not yet consumed stay for the next run.
class TRunBatches
{
public:
    static constexpr int EntriesPerBatch = 200;

    TRunBatches(TSide& a, TSide& b)
        : FA(a)
        , FB(b)
    {
        // The batches are opened before the sides learn of this object. When opening fails, the
        // destructor does not run, and this order leaves no side pointing at an object that was
        // never completed.
        Open();
        FA.Batches = this;
        FB.Batches = this;
    }
    ~TRunBatches()
    {
        // The sides forget this object first, so nothing reaches it during the last commit. After
        // Finish both batch pointers are empty and CommitBoth has nothing to do. An error leaving
        // a destructor would end the program, hence the catch.
        FA.Batches = nullptr;
        FB.Batches = nullptr;
        try {
            CommitBoth();
        } catch (...) {
            // The connection failed: the batches roll back what they held when they end.
        }
    }
    TRunBatches(const TRunBatches&) = delete;
    TRunBatches& operator=(const TRunBatches&) = delete;

    void EntryDone()
    {
        // The count runs through the whole handler and is not reset by a commit made for the
        // decider. With 450 entries, commits fall after 200 and 400 and Finish takes the last 50;
        // an extra commit in between just makes one batch shorter.
        if (++FEntries % EntriesPerBatch == 0)
            Commit();
    }
    // Commits both batches and opens new ones.
    void Commit()
    {
        CommitBoth();
        Open();
    }
    // Commits both batches at the handler's end.
    void Finish() { CommitBoth(); }

private:
    void Open()
    {
        FBatchA = std::make_unique<TDBWriteBatch>(FA.DB);
        FBatchB = std::make_unique<TDBWriteBatch>(FB.DB);
    }
    void CommitBoth()
    {
        // Both are tried, the first failure is raised.
        std::exception_ptr failure;
        // A failed commit on one side does not hold back the other, so the two databases can end a
        // batch at different points. The pointer is emptied whatever the outcome, which keeps the
        // destructor from committing the same batch again.
        for (std::unique_ptr<TDBWriteBatch>* batch : { &FBatchA, &FBatchB }) {
            if (!*batch)
                continue;
            try {
                (*batch)->Commit();
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
            batch->reset();
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    TSide& FA;
    TSide& FB;
    std::unique_ptr<TDBWriteBatch> FBatchA;
    std::unique_ptr<TDBWriteBatch> FBatchB;
    int FEntries = 0;
};

void ReadIdentity(TSide& side, const QString& whoseError)
{
    QString name;
    if (!side.DB.VersionGetDatabaseID(side.ID, name))
        throw EDBInterface(whoseError);
    // The name of the connection is preferred for the texts shown to the decider; the name stored
    // in the database serves when the connection has none.
    side.Name = side.DB.ConnectionInfo().ConnectionName;
    if (side.Name.isEmpty())
        side.Name = name;
}

// While the run writes, each database logs its writes for its own automatic targets minus the
// partner: a record copied from A into B travels on to B's other targets but not back to A.
void SetUpLogging(TSide& side, const TSide& partner)
{
    // With B, C and D as the targets of A and B as the partner, A logs for C and D while the run
    // writes. The flag switched off here is switched on again by TSyncRunScope when the run ends.
    TGuoidStrings targets;
    for (const TGuoidString& t : side.Targets)
        if (t != partner.ID)
            targets.append(t);
    side.DB.SetSyncTargets(targets);
    side.DB.SetAlwaysReadSyncTargets(false);
}

// A text that no user of `to` has and no other user of `from` has: the text itself, else its
// first `keep` characters, "_" and a counter.
QString FreeUserText(const QString& text, int keep, const TGuoidString& id,
    const TUserList& fromUsers, const TUserList& toUsers,
    const std::function<QString(const TOXUserInfo&)>& field)
{
    // The comparison is exact, case included. In `from` the user's own entry is left out by its
    // id, since its present text is no clash with itself; in `to` every entry counts, because the
    // user is not there yet.
    auto taken = [&](const QString& candidate) {
        for (const auto& e : toUsers)
            if (field(*e.Object) == candidate)
                return true;
        for (const auto& e : fromUsers)
            if (e.Object->ID() != id && field(*e.Object) == candidate)
                return true;
        return false;
    };
    // Candidates are cut from the original text, so counters do not pile up. With keep 7, a taken
    // "ABCDEFGHI" becomes "ABCDEFG_1", then "ABCDEFG_2"; a shorter "AB" becomes "AB_1". The result
    // grows with the digits of the counter: at 10 the first example has 10 characters.
    QString candidate = text;
    for (int counter = 1; taken(candidate); ++counter)
        candidate = text.left(keep) + QLatin1Char('_') + QString::number(counter);
    return candidate;
}

// Adds the user of `from` to `to` under initials and a full name that are free there (the
// first 7 and 47 characters, "_" and a counter while taken); when they had to change, the
// user takes the same ones in `from` too, so that both databases agree.
void AddUserUnderFreeNames(
    TDB_Interface& from, TDB_Interface& to, TOXUserInfo& user, const QString& password)
{
    // Both lists are read anew for each user, so that names given to users added earlier in the
    // run already count as taken.
    TUserList fromUsers, toUsers;
    from.UsersFillList(fromUsers);
    to.UsersFillList(toUsers);
    const QString initials = FreeUserText(user.Initials(), 7, user.ID(), fromUsers, toUsers,
        [](const TOXUserInfo& u) { return u.Initials(); });
    const QString fullName = FreeUserText(user.Fullname(), 47, user.ID(), fromUsers, toUsers,
        [](const TOXUserInfo& u) { return u.Fullname(); });
    // The new user keeps the id of the original, which is what lets later runs pair the two
    // records although initials and full name may have changed.
    TOXUserInfo added(user.ID(), 0, initials, fullName, password, user.CreationDate(),
        user.ModifyDate(), user.Rights());
    to.UsersAdd(added);
    // The renaming in `from` follows the addition: if UsersAdd raises, the user in `from` keeps
    // the old names.
    if (initials != user.Initials() || fullName != user.Fullname()) {
        user.SetInitials(initials);
        user.SetFullname(fullName);
        from.UsersUpdate(user);
    }
}

// ------------------------------------------------------------------------ record kinds

// How the runs handle one kind of record, whatever its class.
template <class R> struct TKindRules
{
    QString Table;
    std::function<bool(const R&, const R&)> Same;
    std::function<void(const R&, R&)> Copy;
    // Answers with one of the sd decisions. The first argument is the source and the second the
    // destination of the direction running now, whichever databases these are.
    std::function<int(const R&, const R&)> Compare;
    // Null means that the side has no such record; HandleEntry chooses what to do by this.
    std::function<std::unique_ptr<R>(TSide&, const TGuoidString&)> Get;
    // Brings in the large columns that a list fill leaves out. Records from Get are complete
    // already, so the log run does without this call.
    std::function<void(TSide&, R&)> LoadFull;
    std::function<void(TSide&, R&)> Update;
    std::function<void(TSide&, const TGuoidString&)> IncrementVersion;
    std::function<void(TSide&, const TGuoidString&, int)> Delete;
    // Adds a new record made from the (fully loaded) record of `from` to `to`; the record of
    // `from` may change with it (a user renamed in both databases).
    std::function<void(TSide& from, TSide& to, R& record)> AddCopy;
    // The foreign key that fails when the owner is missing in the partner; empty: no repair.
    QString OwnerConstraint;
};

TKindRules<TSyncRecord> StoredKindRules(TDBStoredKind kind, ISyncComparer& comparer)
{
    // The functions keep a reference to the comparer, so the rules must not outlive the decider of
    // the run.
    TKindRules<TSyncRecord> rules;
    rules.Table = TDB_Storage::TableName(kind);
    rules.Same = SameStoredRecord;
    rules.Copy = CopyStoredRecord;
    rules.Compare = [kind, &comparer](const TSyncRecord& a, const TSyncRecord& b) {
        switch (kind) {
        case skSemioSheet:
            return comparer.CompareSemioSheets(a, b);
        case skSemioPage:
            return comparer.CompareSemioPages(a, b);
        case skCustomSemio:
            return comparer.CompareCustomSemios(a, b);
        case skLayoutTemplate:
            return comparer.CompareLayoutTemplates(a, b);
        }
        // Reached for a value outside the four kinds; the skip makes the callers write neither
        // record.
        return int(sdSkip);
    };
    // A row that is missing, or from which no record can be filled, gives null. A database error
    // is raised instead, so a broken read is not mistaken for a missing record.
    rules.Get = [kind](TSide& side, const TGuoidString& id) {
        std::unique_ptr<IDBStoredRecord> record;
        std::unique_ptr<TSyncRecord> result;
        if (side.Storage.GetById(kind, id, record))
            result.reset(dynamic_cast<TSyncRecord*>(record.release()));
        return result;
    };
    rules.LoadFull = [kind](TSide& side, TSyncRecord& r) {
        r.BeginUpdate();
        side.Storage.LoadFull(kind, r);
        r.EndUpdate();
    };
    rules.Update = [kind](TSide& side, TSyncRecord& r) { side.Storage.Update(kind, r); };
    rules.IncrementVersion
        = [kind](TSide& side, const TGuoidString& id) { side.Storage.IncrementVersion(kind, id); };
    rules.Delete = [kind](TSide& side, const TGuoidString& id, int version) {
        side.Storage.Delete(kind, id, version);
    };
    // Add changes the record it stores (its version becomes 0, empty dates are set), so a separate
    // record is filled and handed over, and the one of `from` stays as it was read.
    rules.AddCopy = [kind](TSide&, TSide& to, TSyncRecord& from) {
        TSyncRecord record(kind);
        CopyStoredRecord(from, record);
        to.Storage.Add(kind, record);
    };
    switch (kind) {
    case skSemioSheet:
        rules.OwnerConstraint = QStringLiteral("FK_SEMIOSHEETS__USERS_");
        break;
    case skSemioPage:
        rules.OwnerConstraint = QStringLiteral("FK_SEMIOPAGES__USERS_");
        break;
    case skCustomSemio:
        rules.OwnerConstraint = QStringLiteral("FK_CUSTOMSEMIOS__USERS_");
        break;
    // No constraint is named for this kind, so a failed write is raised at once instead of
    // bringing an owner over.
    case skLayoutTemplate:
        break;
    }
    return rules;
}

TKindRules<TOXUserInfo> UserRules(ISyncComparer& comparer, bool passwordsCount)
{
    // passwordsCount tells SameUser and CopyUser whether passwords take part. The log run passes
    // False; the manual run passes True when both databases log in with passwords.
    TKindRules<TOXUserInfo> rules;
    rules.Table = TableUsers;
    rules.Same = [passwordsCount](const TOXUserInfo& a, const TOXUserInfo& b) {
        return SameUser(a, b, passwordsCount);
    };
    rules.Copy = [passwordsCount](const TOXUserInfo& from, TOXUserInfo& to) {
        CopyUser(from, to, passwordsCount);
    };
    rules.Compare = [&comparer](const TOXUserInfo& a, const TOXUserInfo& b) {
        return comparer.CompareUsers(a, b);
    };
    rules.Get = [](TSide& side, const TGuoidString& id) {
        std::unique_ptr<TOXUserInfo> user;
        // Whatever a failed read may have left in the pointer is dropped, so that null is the
        // single sign of a missing user.
        if (!side.DB.UsersGetById(id, user))
            user.reset();
        return user;
    };
    // Does nothing, so that ManualPass can call it for every kind without asking which one it has.
    rules.LoadFull = [](TSide&, TOXUserInfo&) {};
    rules.Update = [](TSide& side, TOXUserInfo& user) { side.DB.UsersUpdate(user); };
    rules.IncrementVersion
        = [](TSide& side, const TGuoidString& id) { side.DB.UsersIncrementVersion(id); };
    rules.Delete = [](TSide& side, const TGuoidString& id, int version) {
        side.DB.UsersDelete(id, version);
    };
    // The replication-log run: a user arrives without a password, under initials and a name
    // that are free in both databases.
    rules.AddCopy = [](TSide& from, TSide& to, TOXUserInfo& user) {
        // The manual run does not come this way for users: it hands ManualPass an addition of its
        // own, which passes the user's password on.
        AddUserUnderFreeNames(from.DB, to.DB, user, QString());
    };
    return rules;
}

bool IsMissingOwner(const EFbError& e, const QString& constraint)
{
    // Both the code and the constraint's name in the message must match, so a different constraint
    // failing with the same code is not taken for a missing owner. For a kind without a constraint
    // the answer is False at once.
    return !constraint.isEmpty() && e.ErrorCode() == 146
        && QString::fromUtf8(e.what()).contains(constraint);
}

// The progress texts of the manual run for a stored kind: towards the destination, towards
// the source.
std::pair<QString, QString> ManualTexts(TDBStoredKind kind)
{
    switch (kind) {
    case skSemioSheet:
        return { _("Synchronizing semiosheets from source to destination"),
            _("Synchronizing semiosheets from destination to source") };
    case skSemioPage:
        return { _("Synchronizing semiopages from source to destination"),
            _("Synchronizing semiopages from destination to source") };
    case skCustomSemio:
        return { _("Synchronizing custom semios from source to destination"),
            _("Synchronizing custom semios from destination to source") };
    case skLayoutTemplate:
        return { _("Synchronizing layout templates from source to destination"),
            _("Synchronizing layout templates from destination to source") };
    }
    return {};
}

// --------------------------------------------------------------------------- manual run

template <class R> struct TListEntry
{
    QString Text;
    std::unique_ptr<R> Object;
    bool Matched = false;
};
template <class R> using TList = std::vector<TListEntry<R>>;

template <class R> bool IsMatched(const TListEntry<R>& e)
{
    return e.Matched || e.Text.isEmpty();
}

template <class R> void MarkMatched(TListEntry<R>& e)
{
    // The same two lists serve both directions of the manual run. The mark set here keeps a pair
    // settled in the first direction from being put before the decider again in the second.
    e.Matched = true;
    e.Text.clear();
}

TList<TSyncRecord> StoredList(TSide& side, TDBStoredKind kind)
{
    TDBRecordList rows;
    // Every owner and login is selected, and the records come without their large columns, which
    // ManualPass loads later. Pages are narrowed to those the tvIsZero filter lets through; the
    // other kinds are listed without a filter.
    side.Storage.FillList(
        kind, EmptyGuoid, QString(), rows, false, kind == skSemioPage ? tvIsZero : tvIgnore);
    TList<TSyncRecord> list;
    for (auto& row : rows) {
        // The cast is tested before ownership moves. A record of another class stays with its row
        // and is freed with it, while a matching one is released from the row and taken over by
        // the list.
        auto* record = dynamic_cast<TSyncRecord*>(row.Object.get());
        if (!record)
            continue;
        row.Object.release();
        list.push_back({ row.Text, std::unique_ptr<TSyncRecord>(record), false });
    }
    return list;
}

TList<TOXUserInfo> UserList(TSide& side)
{
    TUserList rows;
    side.DB.UsersFillList(rows);
    TList<TOXUserInfo> list;
    for (auto& row : rows)
        list.push_back({ row.Text, std::move(row.Object), false });
    return list;
}

template <class R>
void ManualPass(TSide& a, TSide& b, TList<R>& listA, TList<R>& listB, const TKindRules<R>& rules,
    const std::function<void(TSide&, TSide&, R&)>& addMissing, ISyncFeedback* feedback)
{
    for (std::size_t i = 0; i < listA.size(); ++i) {
        if (feedback)
            feedback->SyncFeedbackPosition(int(i));
        TListEntry<R>& ea = listA[i];
        // The record with the id RootGuoid is left out on both sides: here as the one to be passed
        // on, and in the search below as a partner.
        if (ea.Object->ID() == RootGuoid || IsMatched(ea))
            continue;
        TListEntry<R>* eb = nullptr;
        for (TListEntry<R>& candidate : listB)
            if (candidate.Object->ID() == ea.Object->ID() && candidate.Object->ID() != RootGuoid
                && !IsMatched(candidate)) {
                eb = &candidate;
                break;
            }
        if (eb) {
            // An error on a pair is shown and the pair is marked all the same, so the run goes on
            // with the next record and the opposite direction does not repeat the failure. Errors
            // while a missing record is loaded or added arise outside this block and end the run.
            try {
                rules.LoadFull(a, *ea.Object);
                rules.LoadFull(b, *eb->Object);
                if (!rules.Same(*ea.Object, *eb->Object)) {
                    // Source and destination of the decision are a and b of this pass. Either
                    // database may be written, whichever direction is running: keeping the
                    // destination copies b's content into a. A skip writes neither.
                    const int decision = rules.Compare(*ea.Object, *eb->Object);
                    if (decision == sdKeepDestination) {
                        rules.Copy(*eb->Object, *ea.Object);
                        rules.Update(a, *ea.Object);
                    } else if (decision == sdTakeSource) {
                        rules.Copy(*ea.Object, *eb->Object);
                        rules.Update(b, *eb->Object);
                    }
                }
            } catch (const std::exception& e) {
                ShowDatabaseError(e);
            }
            MarkMatched(ea);
            MarkMatched(*eb);
        } else {
            // The copy made in b is not entered in listB, so the opposite direction, which walks
            // that list, does not meet it as a record of its own.
            rules.LoadFull(a, *ea.Object);
            addMissing(a, b, *ea.Object);
        }
    }
}

void ManualSettingsPass(TSide& a, TSide& b, std::vector<TSettingListEntry>& listA,
    std::vector<bool>& matchedA, std::vector<TSettingListEntry>& listB, std::vector<bool>& matchedB,
    ISyncComparer& comparer, ISyncFeedback* feedback)
{
    // A setting bound to a computer stays where it is, and so does one of the user RootGuoid. A
    // setting without a user goes over if it is a custom translation; one of an ordinary user goes
    // over whatever it holds.
    auto takesPart = [](const TSettingInfo& s) {
        return s.ComputerID() == EmptyGuoid && (s.UserID() != EmptyGuoid || s.IsCustomTranslation())
            && s.UserID() != RootGuoid;
    };
    // The marks are kept beside the lists under the same index, so a list must not be reordered or
    // shortened between the two directions.
    for (std::size_t i = 0; i < listA.size(); ++i) {
        if (feedback)
            feedback->SyncFeedbackPosition(int(i));
        TSettingInfo& sa = *listA[i].Object;
        if (matchedA[i])
            continue;
        if (!takesPart(sa)) {
            matchedA[i] = true;
            continue;
        }
        std::size_t found = listB.size();
        for (std::size_t j = 0; j < listB.size(); ++j) {
            if (matchedB[j])
                continue;
            const TSettingInfo& sb = *listB[j].Object;
            if (!takesPart(sb)) {
                // Marked although the search is for another setting: later searches pass over it
                // at once, and the opposite direction does not examine it again.
                matchedB[j] = true;
                continue;
            }
            if (sb.SettingName() == sa.SettingName() && sb.UserID() == sa.UserID()) {
                found = j;
                break;
            }
        }
        if (found < listB.size()) {
            TSettingInfo& sb = *listB[found].Object;
            try {
                // Equal settings need no decision and no write, but they are still marked below. A
                // refused write is turned into an exception, so that it is shown like a database
                // error and the pass continues.
                if (!SameSetting(sa, sb)) {
                    const int decision = comparer.CompareSettings(sa, sb);
                    if (decision == sdKeepDestination) {
                        CopySetting(sb, sa);
                        if (!SettingsUpdateOrInsert(a.DB, sa))
                            throw EDBInterface(_("Could not perform database action."));
                    } else if (decision == sdTakeSource) {
                        CopySetting(sa, sb);
                        if (!SettingsUpdateOrInsert(b.DB, sb))
                            throw EDBInterface(_("Could not perform database action."));
                    }
                }
            } catch (const std::exception& e) {
                ShowDatabaseError(e);
            }
            matchedA[i] = true;
            // A shared custom translation is merged both ways: the opposite direction meets
            // the pair again.
            if (!(sb.IsCustomTranslation() && sb.UserID() == EmptyGuoid))
                matchedB[found] = true;
        } else {
            // Besides settings missing in b, this takes the second half of a shared custom
            // translation. Its partner was marked in the first direction and is no longer found,
            // so the content, by then including what CopySetting put into it, is written across
            // without a decision. A copy is written, which leaves the listed setting untouched.
            TSettingInfo copy;
            copy.Assign(sa);
            if (!SettingsUpdateOrInsert(b.DB, copy))
                throw EDBInterface(_("Could not perform database action."));
        }
    }
}

// ---------------------------------------------------------------------- replication log

// Pass 2 of a record both sides have (and pass 1 of an insert that had already arrived in an
// earlier run that was broken off): the partner's own pending change goes to the decider,
// otherwise a's content is taken.
template <class R> void UpdatePair(TSide& a, TSide& b, R& ra, R& rb, const TKindRules<R>& rules)
{
    const TGuoidString id = ra.ID();
    const int jb = b.Pending->Find(rules.Table, id);
    // Without a change of its own in b there is nothing to decide. The update raises the version
    // in b and IncrementVersion raises the one in a, so equal versions stay equal: 4 and 4 become
    // 5 and 5.
    if (jb < 0) {
        rules.Copy(ra, rb);
        rules.Update(b, rb);
        rules.IncrementVersion(a, id);
        return;
    }
    // Two sides that changed to the same content need neither a decision nor a write, but the
    // partner's entry is still used up below.
    if (!rules.Same(ra, rb)) {
        if (a.Batches)
            a.Batches->Commit();
        const int decision = rules.Compare(ra, rb);
        if (decision == sdKeepDestination) {
            rules.Copy(rb, ra);
            rules.Update(a, ra);
            rules.IncrementVersion(b, id);
        } else if (decision == sdTakeSource) {
            rules.Copy(ra, rb);
            rules.Update(b, rb);
            rules.IncrementVersion(a, id);
        }
    }
    // The conflict is closed whatever was decided, a skip included. If both sides changed one
    // record, the first direction settles it and takes raUpdate out of b's entry; after the swap
    // that entry no longer matches the update pass, and the decider is not asked twice. Other
    // actions of the entry stay in the list in memory for their own passes, although its log rows
    // are deleted here.
    TRepAction entry = b.Pending->RepActions(jb);
    entry.replicateActions.Exclude(raUpdate);
    b.Pending->SetRepActions(jb, entry);
    b.DB.RepActionsDelete(rules.Table, id, b.Pending->SyncTarget());
}

template <class R>
void HandleEntry(
    TSide& a, TSide& b, TReplicateAction action, const TGuoidString& id, const TKindRules<R>& rules)
{
    // Both records are read as they are now, not as they were when the entry was logged. One that
    // was inserted and deleted again before the run is null in a, so the insert pass does nothing
    // for it.
    std::unique_ptr<R> ra = rules.Get(a, id);
    std::unique_ptr<R> rb = rules.Get(b, id);
    switch (action) {
    case raInsert:
        // Three cases meet here. A record missing in b is added; one already there with the same
        // content is left alone; one there with other content is brought up to date, provided b
        // has no pending entry for it. With such an entry the insert pass does not touch the pair.
        if (ra && !rb)
            rules.AddCopy(a, b, *ra);
        else if (ra && rb && !rules.Same(*ra, *rb) && b.Pending->Find(rules.Table, id) < 0)
            UpdatePair(a, b, *ra, *rb, rules);
        break;
    case raUpdate:
        if (ra && rb)
            UpdatePair(a, b, *ra, *rb, rules);
        break;
    case raDelete:
        // The deletion is matched by version, so the one just read from b is used; a's record is
        // usually gone and could not supply it. A record already missing in b needs nothing.
        if (rb)
            rules.Delete(b, id, rb->Version());
        break;
    case raNone:
        break;
    }
}

template <class R> TGuoidString OwnerOf(TSide&, const TGuoidString&, const TKindRules<R>&)
{
    // Serves the kinds without an owner. For TSyncRecord the overload below, which is no template,
    // is preferred. EmptyGuoid makes the caller raise the original error.
    return EmptyGuoid;
}

TGuoidString OwnerOf(TSide& side, const TGuoidString& id, const TKindRules<TSyncRecord>& rules)
{
    std::unique_ptr<TSyncRecord> r = rules.Get(side, id);
    return r ? r->USERID() : EmptyGuoid;
}

// The run has handled every entry of the table: its log rows for the partner go, in one
// transaction. Rows logged meanwhile for other records stay.
void ConsumeLog(TSide& a, const QString& table)
{
    const TRepActionsList& la = *a.Pending;
    TGuoidStrings ids;
    for (int i = la.FindFirst(table); i >= 0; i = la.FindNext(table, i))
        ids.append(la.RepActions(i).TableID);
    a.DB.RepActionsDelete(table, ids, la.SyncTarget());
}

template <class R>
void LogHandler(TSide& a, TSide& b, TReplicateAction action, const TKindRules<R>& rules)
{
    TRepActionsList& la = *a.Pending;
    TRunBatches batches(a, b);
    for (int i = la.FindFirst(rules.Table); i >= 0; i = la.FindNext(rules.Table, i)) {
        // An entry may hold several actions and is then met again in the other passes. Those
        // without the action of this pass are skipped and do not count towards the batch.
        const TRepAction entry = la.RepActions(i);
        if (!entry.replicateActions.Contains(action))
            continue;
        // This loop cannot run on without end. EnsureUserExists answers True only when it has just
        // added the owner; if the write fails again for the same reason, the owner is already
        // there, the answer is False and the error is raised.
        for (;;) {
            try {
                HandleEntry(a, b, action, entry.TableID, rules);
                break;
            } catch (const EFbError& e) {
                // The owner is missing in b: bring it over and try once more.
                if (!IsMissingOwner(e, rules.OwnerConstraint))
                    throw;
                const TGuoidString owner = OwnerOf(a, entry.TableID, rules);
                if (owner == EmptyGuoid || !TDB_Synchronize::EnsureUserExists(a.DB, b.DB, owner))
                    throw;
            }
        }
        batches.EntryDone();
    }
    // The log rows go in the last of the three passes. Taken away earlier, they would be lost to
    // the next run if this one broke off before its update or delete pass. The deletion is made
    // inside the batch that Finish commits.
    if (action == raDelete)
        ConsumeLog(a, rules.Table);
    batches.Finish();
}

void WriteSettingOrRaise(TDB_Interface& db, TSettingInfo& setting)
{
    if (!SettingsUpdateOrInsert(db, setting))
        throw EDBInterface(_("Could not perform database action."));
}

void LogSettingsHandler(TSide& a, TSide& b, TReplicateAction action)
{
    TRepActionsList& la = *a.Pending;
    // The action matters just for this test: the insert and the update pass both go through the
    // loop below, whatever actions an entry of a holds.
    if (action == raDelete) {
        ConsumeLog(a, TableSettings); // removed settings are not passed on
        return;
    }
    for (int i = la.FindFirst(TableSettings); i >= 0; i = la.FindNext(TableSettings, i)) {
        const TRepAction entry = la.RepActions(i);
        std::unique_ptr<TSettingInfo> sa;
        if (!SettingGetByID(a.DB, entry.TableID, sa) || !sa)
            continue;
        // One setting can have different ids in the two databases, so it is looked up in b by
        // name, user and computer, and the id found there is the key into b's log. The inner block
        // ends the read scope before anything is written.
        TGuoidString idB;
        {
            TFbReadScope scope(b.DB.GetTransaction());
            idB = SettingsGetID(
                b.DB, QString::fromLatin1(sa->SettingName()), sa->UserID(), sa->ComputerID());
        }
        const int jb = idB == EmptyGuoid ? -1 : b.Pending->Find(TableSettings, idB);
        // With no setting in b, or none that b has logged a change for, a's content goes over
        // without a comparison.
        if (jb < 0) {
            TSettingInfo copy;
            copy.Assign(*sa);
            WriteSettingOrRaise(b.DB, copy);
            continue;
        }
        TRepAction entryB = b.Pending->RepActions(jb);
        // Either b logged something other than an update, or an earlier pass or the opposite
        // direction has already settled the conflict and excluded raUpdate. In both cases nothing
        // is written for this entry.
        if (!entryB.replicateActions.Contains(raUpdate))
            continue;
        std::unique_ptr<TSettingInfo> sb;
        if (!SettingGetByID(b.DB, idB, sb) || !sb) {
            TSettingInfo copy;
            copy.Assign(*sa);
            WriteSettingOrRaise(b.DB, copy);
        } else if (sa->IsCustomTranslation()) {
            // The result of CopySetting is written to b first and then, as a copy, back to a, so
            // both databases end up with the same translation whichever change was later.
            CopySetting(*sa, *sb);
            WriteSettingOrRaise(b.DB, *sb);
            TSettingInfo merged;
            merged.Assign(*sb);
            WriteSettingOrRaise(a.DB, merged);
        } else if (entryB.when > entry.when) {
            // The later log time wins here and the decider is not asked. Logged at 10:00 in a and
            // at 10:05 in b, b's content is written to a. With equal times neither side is
            // written, yet b's entry is used up below.
            WriteSettingOrRaise(a.DB, *sb);
        } else if (entry.when > entryB.when) {
            WriteSettingOrRaise(b.DB, *sa);
        }
        entryB.replicateActions.Exclude(raUpdate);
        b.Pending->SetRepActions(jb, entryB);
        b.DB.RepActionsDelete(TableSettings, idB, b.Pending->SyncTarget());
    }
}

bool NewerWins(const TDBObject& source, const TDBObject& destination)
{
    // The comparison is strict, so with equal modification dates the destination is kept by the
    // default decisions further down.
    return source.ModifyDate() > destination.ModifyDate();
}

} // namespace

// ------------------------------------------------------------------------------ options

QString OverwriteOptionName(TOverwriteOption option)
{
    // The value of the option is the index, so the names must stay in the order of the
    // enumeration. They are also what the stored option text contains: renaming one would make
    // texts already stored fall back to opAsk. A value beyond the table raises std::out_of_range.
    static const std::array<const char*, OverwriteOptionCount> names { "Ask", "Newest", "Oldest",
        "Source", "Destination" };
    return QString::fromLatin1(names.at(std::size_t(option)));
}

TOverwriteOption OverwriteOptionFromName(const QString& name)
{
    // Upper and lower case are treated alike, and a name that matches none of the options gives
    // opAsk.
    for (int i = 0; i < OverwriteOptionCount; ++i)
        if (name.compare(OverwriteOptionName(TOverwriteOption(i)), Qt::CaseInsensitive) == 0)
            return TOverwriteOption(i);
    return opAsk;
}

void InitSyncOptions(TSyncOptions& options)
{
    options = TSyncOptions();
}

QString SyncOptionsToString(const TSyncOptions& options)
{
    auto boolText = [](bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); };
    // The position of a field is its meaning, so a new one may only be appended.
    // SyncOptionsFromString reads by the same positions and accepts shorter texts.
    const QStringList fields { boolText(options.FFromDestinationToSource),
        boolText(options.FFromSourceToDestination),
        OverwriteOptionName(options.FOverwriteLayoutTemplateInfo),
        OverwriteOptionName(options.FOverwriteSemioSheetInfo),
        Delphi::FloatToStr(options.FLastTime),
        QString::fromLatin1(EncodeSixBitString(options.FAdminPassword)),
        QString::number(options.FAutoSyncWaitMinutes),
        OverwriteOptionName(options.FOverwriteCustomSemioInfo) };
    return fields.join(FieldSeparator);
}

TSyncOptions SyncOptionsFromString(const QString& text)
{
    TSyncOptions options;
    const QStringList fields = text.split(FieldSeparator);
    auto boolOf = [](const QString& s) {
        bool ok = false;
        // Any number other than 0 is True, so both "-1" and "1" are accepted; of the words,
        // "false" alone gives False.
        const int value = s.trimmed().toInt(&ok);
        if (ok)
            return value != 0;
        if (s.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return true; // unreadable: the default
    };
    // The count decides how much is read, and what is absent keeps its default. A text of 4 fields
    // gives the directions and two overwrite options, the 5th adds the last time, the 6th and 7th
    // are taken together, and the 8th is the option for custom semios. With 6 fields the password
    // is therefore not read.
    if (fields.size() > 3) {
        options.FFromDestinationToSource = boolOf(fields[0]);
        options.FFromSourceToDestination = boolOf(fields[1]);
        options.FOverwriteLayoutTemplateInfo = OverwriteOptionFromName(fields[2]);
        options.FOverwriteSemioSheetInfo = OverwriteOptionFromName(fields[3]);
    }
    if (fields.size() > 4)
        options.FLastTime = Delphi::StrToFloatDef(fields[4], 0);
    if (fields.size() > 6) {
        options.FAdminPassword = DecodeSixBitString(fields[5].toLatin1());
        bool ok = false;
        const int minutes = fields[6].trimmed().toInt(&ok);
        options.FAutoSyncWaitMinutes = ok ? minutes : 0;
    }
    if (fields.size() > 7)
        options.FOverwriteCustomSemioInfo = OverwriteOptionFromName(fields[7]);
    return options;
}

// ------------------------------------------------------------------- TOXConnectionInfos

void TOXConnectionInfos::GetOXConnectionInfo(int index, TOXConnectionInfo& info) const
{
    // For an invalid index the caller's variable keeps what it held; the other accessors ignore
    // such an index in the same way, and GetChanges answers False.
    if (Valid(index))
        info = FOXConnectionInfo[std::size_t(index)];
}

void TOXConnectionInfos::SetOXConnectionInfo(int index, const TOXConnectionInfo& info)
{
    if (Valid(index))
        FOXConnectionInfo[std::size_t(index)] = info;
}

void TOXConnectionInfos::GetSyncOptions(int index, TSyncOptions& options) const
{
    if (Valid(index))
        options = FSyncOptions[std::size_t(index)];
}

void TOXConnectionInfos::SetSyncOptions(int index, const TSyncOptions& options)
{
    if (Valid(index))
        FSyncOptions[std::size_t(index)] = options;
}

bool TOXConnectionInfos::GetChanges(int index) const
{
    return Valid(index) && FChanges[std::size_t(index)];
}

void TOXConnectionInfos::SetChanges(int index, bool changed)
{
    if (Valid(index))
        FChanges[std::size_t(index)] = changed;
}

void TOXConnectionInfos::Add(const TOXConnectionInfo& info, const TSyncOptions& options)
{
    // Connection, options and change mark of one target share an index across three containers, so
    // additions and removals have to be made in all three together.
    FOXConnectionInfo.push_back(info);
    FSyncOptions.push_back(options);
    FChanges.push_back(true);
    // Adding a target again withdraws its pending deletion; otherwise the next Save would remove
    // its row before writing it anew.
    FDeletes.removeAll(info.ID);
}

void TOXConnectionInfos::Delete(int index)
{
    if (!Valid(index))
        return;
    // The id is noted before the entry is erased. The row in the database stays until Save works
    // through the list.
    FDeletes.append(FOXConnectionInfo[std::size_t(index)].ID);
    FOXConnectionInfo.erase(FOXConnectionInfo.begin() + index);
    FSyncOptions.erase(FSyncOptions.begin() + index);
    FChanges.erase(FChanges.begin() + index);
}

void TOXConnectionInfos::Clear()
{
    // Entries go from the back, so the remaining indexes stay valid. Delete notes every id for
    // removal, and the list of these is then emptied: clearing the object must not make the next
    // Save delete the stored targets.
    while (Count() > 0)
        Delete(Count() - 1);
    FDeletes.clear();
}

int TOXConnectionInfos::IndexOf(const TOXConnectionInfo& info) const
{
    // The id alone identifies a target; a changed name or other connection data still finds the
    // same entry.
    for (int i = 0; i < Count(); ++i)
        if (FOXConnectionInfo[std::size_t(i)].ID == info.ID)
            return i;
    return -1;
}

void TOXConnectionInfos::Load(TDB_Interface& db, bool blnManual)
{
    Clear();
    for (const TGuoidString& id : db.RepSynctargetsList(blnManual)) {
        TOXConnectionInfo info;
        QString options;
        if (!db.RepSynctargetsConnectionInfoGetByID(id, info, options))
            continue;
        info.ID = id;
        Add(info, SyncOptionsFromString(options));
    }
    // Add marks each entry as changed. What has just been read matches the database, so the marks
    // are taken back and a Save straight afterwards writes nothing.
    std::fill(FChanges.begin(), FChanges.end(), false);
}

QStringList TOXConnectionInfos::Save(TDB_Interface& db, bool blnManual)
{
    for (const TGuoidString& id : FDeletes)
        db.RepSynctargetsDelete(id);
    FDeletes.clear();
    QStringList refused;
    for (int i = 0; i < Count(); ++i) {
        if (!FChanges[std::size_t(i)])
            continue;
        const TOXConnectionInfo& info = FOXConnectionInfo[std::size_t(i)];
        QString storedName;
        bool storedManual = false;
        if (db.RepSynctargetsGetByID(info.ID, storedName, storedManual)) {
            // A stored automatic target is not turned into a manual one. Its name is returned to
            // the caller and its change mark stays, so the next Save tries it again. The opposite
            // change, from manual to automatic, goes through.
            if (!storedManual && blnManual) {
                refused.append(Delphi::Format(
                    _("Unable to change the synchronization settings for %s from automatic to "
                      "manual"),
                    { storedName }));
                continue;
            }
        } else {
            db.RepSynctargetsAdd(info.ID, info.ConnectionName, blnManual);
        }
        // The target has to exist by now, either found or just added, because this call fills in
        // its connection and options by id. The mark is cleared afterwards, so an error leaves the
        // entry waiting for the next Save.
        db.RepSynctargetsConnectionInfoSetByID(
            info.ID, blnManual, info, SyncOptionsToString(FSyncOptions[std::size_t(i)]));
        FChanges[std::size_t(i)] = false;
    }
    return refused;
}

// ---------------------------------------------------------------------- TDB_Synchronize

// Holds the decider and the feedback for one run and undoes the run's logging set-up; the
// feedback always hears the end, also when the run ends by an error.
class TSyncRunScope
{
public:
    TSyncRunScope(TDB_Synchronize& owner, TDB_Interface& destination, ISyncComparer* comparer,
        ISyncFeedback* feedback)
        : FOwner(owner)
        , FDestination(destination)
        // A run reads and writes record after record with the same few statements: they are
        // prepared once for the run.
        , FOwnerReused(owner.BeginKeepingStatements())
        , FDestinationReused(destination.BeginKeepingStatements())
    {
        // Without a comparer the owner decides itself, through its Compare methods: the newer
        // record wins.
        FOwner.FSyncComparer = comparer ? comparer : &owner;
        FOwner.FSyncFeedback = feedback;
    }
    ~TSyncRunScope()
    {
        // The feedback is told of the end while the pointer to it is still set. The two results of
        // BeginKeepingStatements go back to the matching End calls, so each database gets its own
        // value.
        if (FOwner.FSyncFeedback)
            FOwner.FSyncFeedback->SyncFeedbackEnd();
        FOwner.FSyncComparer = nullptr;
        FOwner.FSyncFeedback = nullptr;
        FOwner.SetAlwaysReadSyncTargets(true);
        FDestination.SetAlwaysReadSyncTargets(true);
        FOwner.EndKeepingStatements(FOwnerReused);
        FDestination.EndKeepingStatements(FDestinationReused);
    }
    TSyncRunScope(const TSyncRunScope&) = delete;
    TSyncRunScope& operator=(const TSyncRunScope&) = delete;

private:
    TDB_Synchronize& FOwner;
    TDB_Interface& FDestination;
    bool FOwnerReused;
    bool FDestinationReused;
};

TDB_Synchronize::~TDB_Synchronize() = default;

int TDB_Synchronize::CompareUsers(const TOXUserInfo& source, const TOXUserInfo& destination)
{
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

int TDB_Synchronize::CompareLayoutTemplates(
    const TSyncRecord& source, const TSyncRecord& destination)
{
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

int TDB_Synchronize::CompareSemioSheets(const TSyncRecord& source, const TSyncRecord& destination)
{
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

int TDB_Synchronize::CompareSemioPages(const TSyncRecord& source, const TSyncRecord& destination)
{
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

int TDB_Synchronize::CompareSettings(const TSettingInfo& source, const TSettingInfo& destination)
{
    // A custom translation is taken from the source whatever the dates say.
    if (source.IsCustomTranslation())
        return sdTakeSource;
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

int TDB_Synchronize::CompareCustomSemios(const TSyncRecord& source, const TSyncRecord& destination)
{
    return NewerWins(source, destination) ? sdTakeSource : sdKeepDestination;
}

void TDB_Synchronize::CheckSyncPossible(TDB_Interface& destination, const QString& strAdminPassword)
{
    int sourceMajor = 0, sourceMinor = 0, destMajor = 0, destMinor = 0;
    if (!VersionGet(sourceMajor, sourceMinor))
        throw EDBInterface(_("Unable to retrieve database version of source"));
    if (!destination.VersionGet(destMajor, destMinor))
        throw EDBInterface(_("Unable to retrieve database version of destination"));
    // Both parts of the version must be equal: 3.1 and 3.2 are refused. This is settled before any
    // record is read or written, as both databases are worked on with the same statements.
    if (sourceMajor != destMajor || sourceMinor != destMinor)
        throw EDBInterface(
            _("Database versions are not the same, please update both to the latest version"));
    TGuoidString sourceID, destID;
    QString name;
    if (!VersionGetDatabaseID(sourceID, name))
        throw EDBInterface(_("Unable to retrieve database ID of source"));
    if (!destination.VersionGetDatabaseID(destID, name))
        throw EDBInterface(_("Unable to retrieve database ID of destination"));
    if (sourceID == destID)
        throw EDBInterface(
            _("Unable to synchronize a database to itself, select another destination"));
    std::unique_ptr<TOXUserInfo> root;
    // The root password is checked against its stored (salted) form, never compared in clear.
    if (destination.UsePasswordedLogin() && destination.UsersGetById(RootGuoid, root) && root
        && !destination.UsersVerifyPassword(*root, strAdminPassword))
        throw EDBInterface(_("Wrong Administrator password for the destination database"));
}

bool TDB_Synchronize::EnsureUserExists(
    TDB_Interface& from, TDB_Interface& to, const TGuoidString& id)
{
    // True means that the user was added just now. A user missing in `from` and one already
    // present in `to` both give False, which LogHandler relies on to stop its retry.
    std::unique_ptr<TOXUserInfo> source;
    if (!from.UsersGetById(id, source) || !source)
        return false;
    std::unique_ptr<TOXUserInfo> existing;
    if (to.UsersGetById(id, existing) && existing)
        return false;
    AddUserUnderFreeNames(from, to, *source, QString());
    return true;
}

bool TDB_Synchronize::ManualSynchronizeTo(TDB_Interface& destination, ISyncComparer* comparer,
    ISyncFeedback* feedback, const TSyncOptions& options)
{
    destination.CanConnect(false);
    CheckSyncPossible(destination, options.FAdminPassword);
    // Declared ahead of the sides, the scope is destroyed after them, also when an error leaves
    // the function. The decider is taken from the owner because the scope may have put the owner
    // itself there.
    TSyncRunScope scope(*this, destination, comparer, feedback);
    ISyncComparer& decider = *FSyncComparer;

    TSide source(*this);
    TSide dest(destination);
    source.Targets = RepSynctargetsList(false);
    dest.Targets = destination.RepSynctargetsList(false);
    ReadIdentity(source, _("Unable to retrieve database ID of source"));
    ReadIdentity(dest, _("Unable to retrieve database ID of destination"));
    SetUpLogging(source, dest);
    SetUpLogging(dest, source);

    // Runs both directions of one kind with its progress texts.
    auto bothWays = [&](const QString& toDestText, const QString& toSourceText, int sourceCount,
                        int destCount, const std::function<void(TSide&, TSide&)>& pass) {
        // The names are set anew for each direction, since the decider's source is then the other
        // database. When both directions are on, source to destination goes first and therefore
        // settles the pairs both databases have.
        if (options.FFromSourceToDestination) {
            if (feedback)
                feedback->SyncFeedbackStart(toDestText, sourceCount);
            decider.SetNames(source.Name, dest.Name);
            pass(source, dest);
        }
        if (options.FFromDestinationToSource) {
            if (feedback)
                feedback->SyncFeedbackStart(toSourceText, destCount);
            decider.SetNames(dest.Name, source.Name);
            pass(dest, source);
        }
    };

    // Users: passwords count when both databases log in with passwords.
    {
        const bool passwordsCount = UsePasswordedLogin() && destination.UsePasswordedLogin();
        const TKindRules<TOXUserInfo> rules = UserRules(decider, passwordsCount);
        TList<TOXUserInfo> sourceUsers = UserList(source);
        TList<TOXUserInfo> destUsers = UserList(dest);
        bothWays(_("Synchronizing users from source to destination"),
            _("Synchronizing users from destination to source"), int(sourceUsers.size()),
            int(destUsers.size()), [&](TSide& a, TSide& b) {
                // The lists are read once, before both directions, and the address of the side
                // tells which one belongs to a. Reading them again in between would lose the marks
                // and bring the pairs just settled back.
                TList<TOXUserInfo>& la = &a == &source ? sourceUsers : destUsers;
                TList<TOXUserInfo>& lb = &a == &source ? destUsers : sourceUsers;
                auto addMissing = [](TSide& from, TSide& to, TOXUserInfo& user) {
                    AddUserUnderFreeNames(from.DB, to.DB, user, user.Password());
                };
                ManualPass<TOXUserInfo>(a, b, la, lb, rules, addMissing, feedback);
            });
    }

    // The stored kinds, in the order of the run.
    for (TDBStoredKind kind : { skCustomSemio, skLayoutTemplate, skSemioSheet, skSemioPage }) {
        // Users come before these kinds because the records refer to their owners, and ManualPass
        // does not bring a missing owner over as the log run does.
        const TKindRules<TSyncRecord> rules = StoredKindRules(kind, decider);
        TList<TSyncRecord> sourceList = StoredList(source, kind);
        TList<TSyncRecord> destList = StoredList(dest, kind);
        const auto [toDestText, toSourceText] = ManualTexts(kind);
        bothWays(toDestText, toSourceText, int(sourceList.size()), int(destList.size()),
            [&](TSide& a, TSide& b) {
                TList<TSyncRecord>& la = &a == &source ? sourceList : destList;
                TList<TSyncRecord>& lb = &a == &source ? destList : sourceList;
                auto addMissing = [&rules](TSide& from, TSide& to, TSyncRecord& record) {
                    rules.AddCopy(from, to, record);
                };
                ManualPass<TSyncRecord>(a, b, la, lb, rules, addMissing, feedback);
            });
    }

    // Settings, matched by name and user.
    {
        std::vector<TSettingListEntry> sourceSettings, destSettings;
        SettingsFillList(*this, sourceSettings);
        SettingsFillList(destination, destSettings);
        std::vector<bool> sourceMatched(sourceSettings.size(), false);
        std::vector<bool> destMatched(destSettings.size(), false);
        bothWays(_("Synchronizing settings from source to destination"),
            _("Synchronizing settings from destination to source"), int(sourceSettings.size()),
            int(destSettings.size()), [&](TSide& a, TSide& b) {
                // Lists and marks are swapped together, so that a mark set under an index in one
                // direction is read for the same setting in the other.
                const bool forward = &a == &source;
                ManualSettingsPass(a, b, forward ? sourceSettings : destSettings,
                    forward ? sourceMatched : destMatched, forward ? destSettings : sourceSettings,
                    forward ? destMatched : sourceMatched, decider, feedback);
            });
    }
    return true;
}

bool TDB_Synchronize::SynchronizeTo(TDB_Interface& destination, ISyncComparer* comparer,
    ISyncFeedback* feedback, const TSyncOptions& options)
{
    // An unreachable destination is no error for this run (it is started for every automatic
    // target in turn); the checks need a connection, so they come after.
    if (!destination.CanConnect(true))
        return false;
    CheckSyncPossible(destination, options.FAdminPassword);
    TSyncRunScope scope(*this, destination, comparer, feedback);
    ISyncComparer& decider = *FSyncComparer;
    decider.SetOverwriteSemioSheetInfo(options.FOverwriteSemioSheetInfo);
    decider.SetOverwriteLayoutTemplateInfo(options.FOverwriteLayoutTemplateInfo);
    decider.SetOverwriteCustomSemioInfo(options.FOverwriteCustomSemioInfo);

    TSide source(*this);
    TSide dest(destination);
    source.Targets = RepSynctargetsList(false);
    dest.Targets = destination.RepSynctargetsList(false);
    // Without automatic targets on either side there is no log to follow, and the answer is False
    // as for an unreachable destination.
    if (source.Targets.isEmpty() && dest.Targets.isEmpty())
        return false;
    ReadIdentity(source, _("Unable to retrieve database ID of source"));
    ReadIdentity(dest, _("Unable to retrieve database ID of destination"));
    // A direction needs both the giving database to have the other as an automatic target and the
    // option for that direction. Either can be off while the other runs.
    const bool toDestination = source.Targets.contains(dest.ID) && options.FFromSourceToDestination;
    const bool toSource = dest.Targets.contains(source.ID) && options.FFromDestinationToSource;
    SetUpLogging(source, dest);
    SetUpLogging(dest, source);

    // Both logs are read before anything is written, and SetUpLogging has already taken the
    // partner out of the targets, so the run does not work on entries caused by its own writes.
    source.Pending = ReadRepActionsList(dest.ID);
    dest.Pending = destination.ReadRepActionsList(source.ID);
    source.Pending->FixPriorities();
    dest.Pending->FixPriorities();

    const TKindRules<TOXUserInfo> userRules = UserRules(decider, false);
    // The order fixes the indexes used in the switch below: 0 custom semios, 1 layout templates, 2
    // sheets, 3 pages. Changing one means changing the other.
    std::vector<TKindRules<TSyncRecord>> storedRules;
    for (TDBStoredKind kind : { skCustomSemio, skLayoutTemplate, skSemioSheet, skSemioPage })
        storedRules.push_back(StoredKindRules(kind, decider));

    // The row is the step k and the column the pass, in the order of the actions below. The texts
    // are stored untranslated and translated when they are shown. Pages have no row, since they
    // run under the texts for sheets.
    static const std::array<std::array<const char*, 3>, 5> texts { {
        { "Synchronizing new users", "Synchronizing existing users",
            "Synchronizing removed users" },
        { "Synchronizing new settings", "Synchronizing existing settings",
            "Synchronizing removed settings" },
        { "Synchronizing new custom semios", "Synchronizing existing custom semios",
            "Synchronizing removed custom semios" },
        { "Synchronizing new layout templates", "Synchronizing existing layout templates",
            "Synchronizing removed layout templates" },
        { "Synchronizing new semiosheets", "Synchronizing existing semiosheets",
            "Synchronizing removed semiosheets" },
    } };
    const std::array<TReplicateAction, 3> actions { raInsert, raUpdate, raDelete };

    auto bothWays = [&](const std::function<void(TSide&, TSide&)>& handler) {
        if (toDestination) {
            decider.SetNames(source.Name, dest.Name);
            handler(source, dest);
        }
        if (toSource) {
            decider.SetNames(dest.Name, source.Name);
            handler(dest, source);
        }
    };

    // Each action is finished for every kind, in both directions, before the next begins. The
    // update pass works on records that both sides have, so those still missing are added first;
    // within a pass users lead, because the other records refer to them.
    for (int pass = 0; pass < 3; ++pass) {
        const TReplicateAction action = actions[std::size_t(pass)];
        for (int k = 0; k < 5; ++k) {
            if (feedback) {
                feedback->SyncFeedbackStart(_(texts[std::size_t(k)][std::size_t(pass)]), 12);
                feedback->SyncFeedbackPosition(5 * pass + k);
            }
            switch (k) {
            case 0:
                bothWays([&](TSide& a, TSide& b) { LogHandler(a, b, action, userRules); });
                break;
            case 1:
                bothWays([&](TSide& a, TSide& b) { LogSettingsHandler(a, b, action); });
                break;
            case 2:
                bothWays([&](TSide& a, TSide& b) { LogHandler(a, b, action, storedRules[0]); });
                break;
            case 3:
                bothWays([&](TSide& a, TSide& b) { LogHandler(a, b, action, storedRules[1]); });
                break;
            case 4:
                // Sheets, then pages, in each direction.
                bothWays([&](TSide& a, TSide& b) {
                    LogHandler(a, b, action, storedRules[2]);
                    LogHandler(a, b, action, storedRules[3]);
                });
                break;
            }
        }
    }
    return true;
}
