#pragma once

// Base of every object stored as one database row (or one stored value): identity, version for
// optimistic locking and the two dates. TPersistent gives the Assign/AssignTo pair: assigning
// copies the fields both classes know; a class that cannot take the source raises
// EConvertError "Cannot assign a <source> to a <destination>".

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"
#include "source/foundation/UGuoid.h"

#include <QString>

// Raised by a virtual operation that a class should have overridden.
class EAbstractError : public Exception
{
public:
    EAbstractError();
};

class TPersistent
{
public:
    virtual ~TPersistent();

    // Copies source into this object: source.AssignTo(*this).
    void Assign(const TPersistent& source);

    // The class's name for messages (demangled type name).
    [[nodiscard]] QString ClassName() const;

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;

    // Overrides copy their own fields when dest is of a class they know and call the base
    // otherwise; the base raises the conversion error.
    virtual void AssignTo(TPersistent& dest) const;
};

// Versions: -1 new (the database interface inserts it), -2 kept in a file only, 0 or more the
// stored VERSION_ (a new row starts at 0; every update adds one).
inline constexpr int DBVersionNew = -1;
inline constexpr int DBVersionFileOnly = -2;

class TDBObject : public TPersistent
{
public:
    // Version -1, ID EmptyGuoid, both dates 0.
    TDBObject() = default;
    ~TDBObject() override;

    // The record's table, or the key prefix it is stored under. Every concrete record
    // overrides it; the base raises EAbstractError.
    [[nodiscard]] virtual QString GetTableName() const;

    [[nodiscard]] const TGuoidString& ID() const { return FID; }
    void SetID(const TGuoidString& id) { FID = id; }
    [[nodiscard]] int Version() const { return FVersion; }
    void SetVersion(int version) { FVersion = version; }
    [[nodiscard]] TDateTime ModifyDate() const { return FModifyDate; }
    void SetModifyDate(TDateTime date) { FModifyDate = date; }
    [[nodiscard]] TDateTime CreationDate() const { return FCreationDate; }
    void SetCreationDate(TDateTime date) { FCreationDate = date; }

protected:
    TDBObject(const TDBObject&) = default;
    TDBObject& operator=(const TDBObject&) = default;

    // Copies ID, Version, ModifyDate and CreationDate into any TDBObject.
    void AssignTo(TPersistent& dest) const override;

private:
    TGuoidString FID = EmptyGuoid;
    int FVersion = DBVersionNew;
    TDateTime FModifyDate = 0;
    TDateTime FCreationDate = 0;
};

// A record that belongs to a user.
class TDBOwnedObject : public TDBObject
{
public:
    TDBOwnedObject() = default;
    ~TDBOwnedObject() override;

    // The owning user; EmptyGuoid when there is none.
    [[nodiscard]] const TGuoidString& USERID() const { return FUSERID; }
    void SetUSERID(const TGuoidString& userId) { FUSERID = userId; }

protected:
    TDBOwnedObject(const TDBOwnedObject&) = default;
    TDBOwnedObject& operator=(const TDBOwnedObject&) = default;

    // The base fields, and USERID when dest is a TDBOwnedObject.
    void AssignTo(TPersistent& dest) const override;

private:
    TGuoidString FUSERID = EmptyGuoid;
};
