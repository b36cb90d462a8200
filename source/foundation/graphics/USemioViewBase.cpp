#include "source/foundation/graphics/USemioViewBase.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsJSON.h"

using nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TSemioViewBase::TSemioViewBase() = default;

TSemioViewBase::~TSemioViewBase() = default;

const TGuidID& TSemioViewBase::Id() const
{
    if (!FId.IsValid())
        FId.Renew();
    return FId;
}

TSemioViewItem& TSemioViewBase::AddItem()
{
    FSemioViewItems.push_back(std::make_unique<TSemioViewItem>(this));
    return *FSemioViewItems.back();
}

ordered_json TSemioViewBase::AsJSonObject() const
{
    ordered_json j = ordered_json::object();
    j["Id"] = Id().AsString().toStdString();
    ordered_json items = ordered_json::array();
    for (const auto& item : FSemioViewItems)
        items.push_back(item->AsJSonObject());
    j["SemioViewItems"] = std::move(items);
    return j;
}

void TSemioViewBase::SetAsJSonObject(const ordered_json* json)
{
    OX_ASSERT(json != nullptr, throw EArgumentException(u"json parameter not assigned"_s));
    if (json->contains("Id"))
        FId.SetAsString(GetJSONString(json, "Id", QString()));
    if (const ordered_json* items = GetJSONArray(json, "SemioViewItems"))
        for (const ordered_json& element : *items)
            FSemioViewItems.push_back(std::make_unique<TSemioViewItem>(this, &element));
}

void TSemioViewBase::SaveToFile(const QString& fileName) const
{
    const QString text = QString::fromStdString(AsJSonObject().dump());
    WriteTextFile(fileName, text, TTextEncoding::Utf16LeBom);
}

void TSemioViewBase::LoadFromFile(const QString& fileName)
{
    const QString text = ReadTextFile(fileName);
    ordered_json json;
    try {
        json = ordered_json::parse(text.toStdString());
    } catch (const ordered_json::exception& e) {
        throw EConvertError(
            u"The view file %1 cannot be read: %2"_s.arg(fileName, QString::fromUtf8(e.what())));
    }
    SetAsJSonObject(&json);
}
