/*
 * Compares and copies the records of a synchronisation as plain columns and values, without the
 * classes that own them. After RegisterSyncRecords the storage builds a TSyncRecord for four kinds
 * and fills it through SetColumn and, for sheets, Pictures. The Same functions tell whether two
 * records differ, and the Copy functions bring one over the other in memory; storing the result is
 * left to the caller.
 */
#include "source/db/USyncRecords.h"

#include "source/foundation/UFastKeysSS.h"

#include <QBuffer>

namespace {

// Columns that only hold a picture drawn from the content, or a number computed from it.
bool IsDerivedColumn(const QString& column)
{
    // SameStoredRecord skips these columns, so a redrawn picture alone is no difference, but
    // CopyStoredRecord still carries them along.
    return column == u"PRINTPNG_" || column == u"SEMIOPNG_" || column == u"SEMIOHASH_";
}

// Other values are compared as text, so the number 5 equals the string "5", and a missing column
// equals an empty one.
bool SameValue(const QVariant& a, const QVariant& b)
{
    // Bytes stay unconverted, since decoding them as text could make different blobs look equal.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

// The bytes of a blob setting; empty for none. (The setting hands its stream out only for
// writing.)
QByteArray BlobOf(const TSettingInfo& setting)
{
    return setting.HasStreamValue() ? const_cast<TSettingInfo&>(setting).StreamValue()
                                    : QByteArray();
}

} // namespace

TSyncRecord::TSyncRecord(TDBStoredKind kind)
    : FKind(kind)
{ }

TSyncRecord::~TSyncRecord() = default;

QString TSyncRecord::GetTableName() const
{
    return TDB_Storage::TableName(FKind);
}

void TSyncRecord::SetColumn(const QString& column, const QVariant& value)
{
    FValues.insert(column, value);
}

QString TSyncRecord::Title() const
{
    switch (FKind) {
    case skLayoutTemplate:
        return Value(QStringLiteral("NAME_")).toString();
    case skCustomSemio:
        return Value(QStringLiteral("SEMIONAME_")).toString();
    default:
        return Value(QStringLiteral("TITLE_")).toString();
    }
}

void RegisterSyncRecords(TDB_Storage& storage)
{
    // The kind is captured by value because the factory runs after the loop variable is gone.
    for (TDBStoredKind kind : { skSemioSheet, skSemioPage, skCustomSemio, skLayoutTemplate })
        storage.SetFactory(kind, [kind] { return std::make_unique<TSyncRecord>(kind); });
}

// The identifier is not compared, so users with equal data but different identifiers count as the
// same.
bool SameUser(const TOXUserInfo& a, const TOXUserInfo& b, bool passwordsCount)
{
    return a.Initials() == b.Initials() && a.Fullname() == b.Fullname()
        && (!passwordsCount || a.Password() == b.Password()) && a.Rights() == b.Rights();
}

void CopyUser(const TOXUserInfo& from, TOXUserInfo& to, bool passwordsCount)
{
    to.SetID(from.ID());
    to.SetInitials(from.Initials());
    to.SetFullname(from.Fullname());
    to.SetRights(from.Rights());
    // Otherwise the destination keeps the password it had.
    if (passwordsCount)
        to.SetPassword(from.Password());
}

bool SameSetting(const TSettingInfo& a, const TSettingInfo& b)
{
    if (a.SettingName() != b.SettingName() || a.SettingsType() != b.SettingsType()
        || a.UserID() != b.UserID() || a.ComputerID() != b.ComputerID())
        return false;
    // Both types are equal by now, so the type of a picks the comparison for both.
    switch (a.SettingsType()) {
    case stBlob:
        return BlobOf(a) == BlobOf(b);
    case stDate:
        return a.DateTimeValue() == b.DateTimeValue();
    case stInteger:
        return a.IntegerValue() == b.IntegerValue();
    case stString:
        return a.StringValue() == b.StringValue();
    }
    return false;
}

void CopySetting(const TSettingInfo& from, TSettingInfo& to)
{
    // The destination's table goes in first and the source's second, so the source wins for shared
    // keys: a=1, b=2 in to and b=3, c=4 in from give a=1, b=3, c=4.
    if (from.IsCustomTranslation()) {
        TFastKeyValuesSS merged;
        for (const TSettingInfo* side : { static_cast<const TSettingInfo*>(&to), &from }) {
            QByteArray bytes = BlobOf(*side);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            merged.Merge(buffer, TFastKeyMergeOptions { moAdd, moUpdate });
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        merged.SaveToStream(buffer);
        buffer.close();
        to.SetSettingName(from.SettingName());
        to.SetUserID(from.UserID());
        to.SetComputerID(from.ComputerID());
        to.SetSettingsType(stBlob);
        to.SetStreamValue(out);
        return;
    }
    const int version = to.Version();
    to.Assign(from);
    to.SetVersion(version);
}

bool SameStoredRecord(const TSyncRecord& a, const TSyncRecord& b)
{
    if (a.Kind() != b.Kind())
        return false;
    // For templates this one column decides; owner and name are not looked at.
    if (a.Kind() == skLayoutTemplate) // the template's whole text
        return SameValue(
            a.Value(QStringLiteral("TEMPLATEINFO_")), b.Value(QStringLiteral("TEMPLATEINFO_")));
    if (a.USERID() != b.USERID())
        return false;
    // The columns of both sides are joined, so that a column only b has is compared too, against
    // an empty value.
    QStringList columns = a.Values().keys();
    for (const QString& c : b.Values().keys())
        if (!columns.contains(c))
            columns.append(c);
    for (const QString& c : columns)
        if (!IsDerivedColumn(c) && !SameValue(a.Value(c), b.Value(c)))
            return false;
    return true;
}

void CopyStoredRecord(const TSyncRecord& from, TSyncRecord& to)
{
    // Columns that only the destination has keep their values, as nothing is removed here.
    for (auto it = from.Values().cbegin(); it != from.Values().cend(); ++it)
        to.SetValue(it.key(), it.value());
    to.SetID(from.ID());
    to.SetUSERID(from.USERID());
    to.SetModifyDate(from.ModifyDate());
    to.SetCreationDate(from.CreationDate());
    // Pictures gives null for all kinds but sheets, so this is also the test of the kind.
    if (TOXBitmapInfos* pictures = to.Pictures())
        pictures->CopyFrom(from.StoredPictures());
}
