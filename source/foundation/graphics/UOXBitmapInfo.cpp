/*
 * Holds pictures as database records, in a list that owns them through unique pointers. Each
 * method that takes an index calls CheckIndex first, so a bad index raises EListError before the
 * vector is touched. Copying a list goes record by record through Assign, and AssignTo adds the
 * bitmap to what the base class copies.
 */
#include "source/foundation/graphics/UOXBitmapInfo.h"

#include "platform/base/UAssert.h"

using namespace Qt::StringLiterals;

TOXBitmapInfo::TOXBitmapInfo()
    : FBitmap(std::make_unique<TBitmap32>())
{ }

TOXBitmapInfo::~TOXBitmapInfo() = default;

QString TOXBitmapInfo::GetTableName() const
{
    return u"OXBITMAPS_"_s;
}

void TOXBitmapInfo::AssignTo(TPersistent& dest) const
{
    TDBObject::AssignTo(dest);
    // A dest of another record class gets the base fields only.
    if (auto* info = dynamic_cast<TOXBitmapInfo*>(&dest))
        info->FBitmap->Assign(*FBitmap);
}

void TOXBitmapInfos::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (%1)"_s.arg(index));
}

TOXBitmapInfo& TOXBitmapInfos::Items(int index)
{
    CheckIndex(index);
    return *FItems[std::size_t(index)];
}

const TOXBitmapInfo& TOXBitmapInfos::Items(int index) const
{
    CheckIndex(index);
    return *FItems[std::size_t(index)];
}

void TOXBitmapInfos::SetItems(int index, std::unique_ptr<TOXBitmapInfo> info)
{
    CheckIndex(index);
    // A null info leaves the old record in place, so the list holds no null pointers. The index is
    // checked before this and raises even then.
    OX_ASSERT(info != nullptr, return );
    FItems[std::size_t(index)] = std::move(info);
}

int TOXBitmapInfos::Add(std::unique_ptr<TOXBitmapInfo> info)
{
    OX_ASSERT(info != nullptr, return -1);
    FItems.push_back(std::move(info));
    return Count() - 1;
}

void TOXBitmapInfos::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

std::unique_ptr<TOXBitmapInfo> TOXBitmapInfos::Extract(int index)
{
    CheckIndex(index);
    // The pointer is moved out before the erase, which would otherwise free the record. Later
    // records move down by one index.
    std::unique_ptr<TOXBitmapInfo> info = std::move(FItems[std::size_t(index)]);
    FItems.erase(FItems.begin() + index);
    return info;
}

void TOXBitmapInfos::Clear()
{
    FItems.clear();
}

int TOXBitmapInfos::IndexOfID(const TGuoidString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)]->ID() == id)
            return i;
    return -1;
}

void TOXBitmapInfos::CopyFrom(const TOXBitmapInfos& source)
{
    // Without this, Clear would empty the source as well.
    if (&source == this)
        return;
    Clear();
    FItems.reserve(source.FItems.size());
    for (const auto& item : source.FItems) {
        auto copy = std::make_unique<TOXBitmapInfo>();
        copy->Assign(*item);
        FItems.push_back(std::move(copy));
    }
}
