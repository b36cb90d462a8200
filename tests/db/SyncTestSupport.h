#pragma once

// Two real databases to synchronise, records written through the storage as the synchroniser
// sees them, a dump of everything a run moves (to compare both sides), and a decider and a
// feedback that record what the run asks and says.

#include "source/db/UDB_Synchronize.h"
#include "tests/db/DBTestSupport.h"
#include "source/foundation/threads/UThreadFeedback.h"

#include <QMap>
#include <QStringList>

#include <functional>

namespace synctest {

// A record of the kind stored in the database; sheets and pages get a content column,
// templates their text, custom semios their page memory and picture.
TGuoidString AddRecord(TDB_Interface& db, TDBStoredKind kind, const QString& title,
    const QByteArray& content, const TGuoidString& owner = EmptyGuoid);
// Reads, changes the content (and the modification date to `modified`, when given) and writes.
void ChangeRecord(TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id,
    const QByteArray& content, TDateTime modified = 0);
[[nodiscard]] std::unique_ptr<TSyncRecord> ReadRecord(
    TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id);
void DeleteRecord(TDB_Interface& db, TDBStoredKind kind, const TGuoidString& id);

// Everything a run moves, one line per record, sorted: kind, id, title, content, owner; users
// (initials, full name) and settings (name, user, value).
[[nodiscard]] QStringList Dump(TDB_Interface& db);
[[nodiscard]] int CountRows(TDB_Interface& db, const QString& table);

// Each database lists the other as an automatic target.
void MakeAutomaticPartners(TDB_Interface& a, TDB_Interface& b);
[[nodiscard]] TGuoidString DatabaseID(TDB_Interface& db);

using dbtest::KillOtherAttachments;

// Answers every conflict with a fixed decision and records the pairs it was asked about.
class TRecordingComparer : public ISyncComparer
{
public:
    explicit TRecordingComparer(int answer = sdTakeSource)
        : FAnswer(answer)
    { }
    void SetNames(const QString& s, const QString& d) override { Names.append(s + u'>' + d); }
    int CompareUsers(const TOXUserInfo& s, const TOXUserInfo&) override
    {
        return Ask(QStringLiteral("user ") + s.Initials());
    }
    int CompareLayoutTemplates(const TSyncRecord& s, const TSyncRecord&) override
    {
        return Ask(QStringLiteral("template ") + s.Title());
    }
    int CompareSemioSheets(const TSyncRecord& s, const TSyncRecord&) override
    {
        return Ask(QStringLiteral("sheet ") + s.Title());
    }
    int CompareSemioPages(const TSyncRecord& s, const TSyncRecord&) override
    {
        return Ask(QStringLiteral("page ") + s.Title());
    }
    int CompareSettings(const TSettingInfo& s, const TSettingInfo&) override
    {
        return Ask(QStringLiteral("setting ") + QString::fromLatin1(s.SettingName()).trimmed());
    }
    int CompareCustomSemios(const TSyncRecord& s, const TSyncRecord&) override
    {
        return Ask(QStringLiteral("semio ") + s.Title());
    }
    void SetOverwriteSemioSheetInfo(TOverwriteOption o) override { Rules[0] = o; }
    TOverwriteOption GetOverwriteSemioSheetInfo() const override { return Rules[0]; }
    void SetOverwriteLayoutTemplateInfo(TOverwriteOption o) override { Rules[1] = o; }
    TOverwriteOption GetOverwriteLayoutTemplateInfo() const override { return Rules[1]; }
    void SetOverwriteCustomSemioInfo(TOverwriteOption o) override { Rules[2] = o; }
    TOverwriteOption GetOverwriteCustomSemioInfo() const override { return Rules[2]; }

    QStringList Asked;
    QStringList Names;
    TOverwriteOption Rules[3] { opAsk, opAsk, opAsk };
    // Runs at every question, after it is recorded (it may throw, as a closed dialog does).
    std::function<void(const QString&)> OnAsk;

private:
    int Ask(const QString& what)
    {
        Asked.append(what);
        if (OnAsk)
            OnAsk(what);
        return FAnswer;
    }
    int FAnswer;
};

// Records the reports; OnPosition runs at every position report.
class TRecordingFeedback : public ISyncFeedback
{
public:
    void SyncFeedbackStart(const QString& message, int max) override
    {
        Log.append(QStringLiteral("start %1 %2").arg(message).arg(max));
    }
    void SyncFeedbackPosition(int position) override
    {
        Log.append(QStringLiteral("position %1").arg(position));
        if (OnPosition)
            OnPosition(position);
    }
    void SyncFeedbackEnd() override { Log.append(QStringLiteral("end")); }

    QStringList Log;
    std::function<void(int)> OnPosition;
};

} // namespace synctest
