/*
 * Turns a document of view items into JSON and back, and moves that JSON to and from a file.
 * SaveToFile writes what the virtual AsJSonObject returns, and LoadFromFile passes the parsed
 * object to the virtual SetAsJSonObject, so a derived document changes the file's content by
 * overriding these two. Loading adds to the items already there; it does not replace them.
 */
#include "source/foundation/graphics/USemioViewBase.h"

#include "platform/base/UAssert.h"
#include "platform/base/UException.h"
#include "source/foundation/UTextFiles.h"
#include "source/foundation/UUtilsJSON.h"

#include <QFile>

using nlohmann::ordered_json;
using namespace Qt::StringLiterals;

TSemioViewBase::TSemioViewBase() = default;

TSemioViewBase::~TSemioViewBase() = default;

const TGuidID& TSemioViewBase::Id() const
{
    // Made on first use and then kept, so repeated saves carry the same Id. The const method may
    // therefore write to FId.
    if (!FId.IsValid())
        FId.Renew();
    return FId;
}

TSemioViewItem& TSemioViewBase::AddItem()
{
    FSemioViewItems.push_back(std::make_unique<TSemioViewItem>(this));
    // The list holds pointers, so this reference stays valid when more items are added.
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
    // Existing items stay and the new ones follow in the order of the array.
    if (const ordered_json* items = GetJSONArray(json, "SemioViewItems"))
        for (const ordered_json& element : *items)
            FSemioViewItems.push_back(std::make_unique<TSemioViewItem>(this, &element));
}

void TSemioViewBase::SaveToFile(const QString& fileName) const
{
    const QString text = QString::fromStdString(AsJSonObject().dump());
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // Low byte first on any machine: "A" (U+0041) becomes 41 00. A character beyond U+FFFF is two
    // units and takes four bytes.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    WriteFileAtomically(fileName, bytes);
}

void TSemioViewBase::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Cannot open file \"%1\"."_s.arg(fileName));
    const QByteArray bytes = file.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else {
        // UTF-16 little-endian, as written; the byte-order mark is optional.
        const qsizetype start = bytes.startsWith("\xFF\xFE") ? 2 : 0;
        // Counts whole 16-bit units: 20 bytes with a mark give (20 - 2) / 2 = 9, and an odd last
        // byte is dropped.
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + start),
            (bytes.size() - start) / 2);
    }
    ordered_json json;
    try {
        // The whole text is parsed before the document is touched, so a file that is not valid
        // JSON leaves it as it was.
        json = ordered_json::parse(text.toStdString());
    } catch (const ordered_json::exception& e) {
        throw EConvertError(
            u"The view file %1 cannot be read: %2"_s.arg(fileName, QString::fromUtf8(e.what())));
    }
    SetAsJSonObject(&json);
}
