#pragma once

// The pictures a semiosheet keeps with it (the photos of its photo items), so that the sheet
// shows them on other computers and after the photo files are gone. Each is one row of the
// table OXBITMAPS_, identified by the guoid the photo item refers to.

#include "platform/graphics/Bitmap32.h"
#include "source/foundation/UDBObject.h"
#include "platform/base/UException.h"

#include <memory>
#include <vector>

class TOXBitmapInfo : public TDBObject
{
public:
    // Version -1, the empty guoid, dates 0 and an empty bitmap.
    TOXBitmapInfo();
    ~TOXBitmapInfo() override;
    TOXBitmapInfo(const TOXBitmapInfo&) = delete;
    TOXBitmapInfo& operator=(const TOXBitmapInfo&) = delete;

    [[nodiscard]] QString GetTableName() const override;

    // The stored picture, owned by the record.
    [[nodiscard]] TBitmap32& Bitmap() { return *FBitmap; }
    [[nodiscard]] const TBitmap32& Bitmap() const { return *FBitmap; }

protected:
    // The four record fields into any record; a TOXBitmapInfo also gets a copy of the bitmap.
    void AssignTo(TPersistent& dest) const override;

private:
    std::unique_ptr<TBitmap32> FBitmap;
};

// An index outside a list.
class EListError : public Exception
{
public:
    using Exception::Exception;
};

// An owning list of stored pictures: records it removes or replaces are freed.
class TOXBitmapInfos
{
public:
    TOXBitmapInfos() = default;
    TOXBitmapInfos(const TOXBitmapInfos&) = delete;
    TOXBitmapInfos& operator=(const TOXBitmapInfos&) = delete;

    [[nodiscard]] int Count() const { return int(FItems.size()); }
    // Raise EListError for an index outside 0..Count-1.
    [[nodiscard]] TOXBitmapInfo& Items(int index);
    [[nodiscard]] const TOXBitmapInfo& Items(int index) const;
    // Puts info at index; the record that stood there is freed.
    void SetItems(int index, std::unique_ptr<TOXBitmapInfo> info);

    // Takes ownership; returns the new record's index.
    int Add(std::unique_ptr<TOXBitmapInfo> info);
    void Delete(int index);
    // Removes the record from the list without freeing it.
    [[nodiscard]] std::unique_ptr<TOXBitmapInfo> Extract(int index);
    void Clear();

    // The first record whose identifier equals id; -1 when none does.
    [[nodiscard]] int IndexOfID(const TGuoidString& id) const;
    // Replaces the content with independent deep copies of source's records, in order.
    void CopyFrom(const TOXBitmapInfos& source);

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TOXBitmapInfo>> FItems;
};
