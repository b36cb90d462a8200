#pragma once

// The document of the view export: a list of semio view items, written as one JSON file
// (".semioview") per printed page for a separate viewer program. The document owns its items
// and keeps them in display order.

#include "source/foundation/UChangeTracker.h"
#include "source/foundation/UGuidID.h"
#include "source/foundation/graphics/USemioViewItem.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <memory>
#include <vector>

class TSemioViewBase : public TChangable
{
public:
    TSemioViewBase();
    TSemioViewBase(const TSemioViewBase&) = delete;
    TSemioViewBase& operator=(const TSemioViewBase&) = delete;
    ~TSemioViewBase() override;

    // Renewed with a new random value when it is not valid.
    [[nodiscard]] const TGuidID& Id() const;

    [[nodiscard]] std::vector<std::unique_ptr<TSemioViewItem>>& SemioViewItems()
    {
        return FSemioViewItems;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<TSemioViewItem>>& SemioViewItems() const
    {
        return FSemioViewItems;
    }
    // A new item owned by this document, appended.
    TSemioViewItem& AddItem();

    // {"Id": 32 hex digits, "SemioViewItems": [items...]}; documents with page settings add
    // theirs after these.
    [[nodiscard]] virtual nlohmann::ordered_json AsJSonObject() const;
    // Takes "Id" when present (EConvertError "'%s' is not a valid GUID value" for a text that is
    // not 32 hex digits) and appends one item per element of "SemioViewItems".
    virtual void SetAsJSonObject(const nlohmann::ordered_json* json);

    // The one writer of ".semioview" files: the compact JSON text of AsJSonObject as UTF-16
    // little-endian without byte-order mark, written atomically (a failure leaves the old
    // file). Reading also takes files that start with a byte-order mark (UTF-16LE or UTF-8).
    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);

private:
    mutable TGuidID FId;
    std::vector<std::unique_ptr<TSemioViewItem>> FSemioViewItems;
};
