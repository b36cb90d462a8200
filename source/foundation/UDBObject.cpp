/*
 * Copies records in two steps: Assign hands the destination to the source's virtual AssignTo, and
 * each override copies the fields that the destination also has. A destination that is no
 * TDBObject ends at the base, which raises EConvertError naming both classes.
 */
#include "source/foundation/UDBObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

EAbstractError::EAbstractError()
    : Exception(QStringLiteral("Abstract Error"))
{ }

TPersistent::~TPersistent() = default;

void TPersistent::Assign(const TPersistent& source)
{
    source.AssignTo(*this);
}

QString TPersistent::ClassName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so free must release it.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

void TPersistent::AssignTo(TPersistent& dest) const
{
    throw EConvertError(
        QStringLiteral("Cannot assign a %1 to a %2").arg(ClassName(), dest.ClassName()));
}

TDBObject::~TDBObject() = default;

QString TDBObject::GetTableName() const
{
    throw EAbstractError();
}

void TDBObject::AssignTo(TPersistent& dest) const
{
    if (auto* target = dynamic_cast<TDBObject*>(&dest)) {
        target->FID = FID;
        target->FVersion = FVersion;
        target->FModifyDate = FModifyDate;
        target->FCreationDate = FCreationDate;
        return;
    }
    TPersistent::AssignTo(dest);
}

TDBOwnedObject::~TDBOwnedObject() = default;

void TDBOwnedObject::AssignTo(TPersistent& dest) const
{
    // Runs first, so a foreign destination raises before anything is copied. A plain TDBObject
    // takes all but FUSERID.
    TDBObject::AssignTo(dest);
    if (auto* target = dynamic_cast<TDBOwnedObject*>(&dest))
        target->FUSERID = FUSERID;
}
