/*
 * Turns drawing objects into store text and back, and draws a page into an image. Copying runs
 * through ObjectsStoreText and ObjectsMimeData, pasting through ObjectsStoreTextOf and
 * PasteObjectsStoreText. DuplicateObjects takes a shortcut: it writes its own text in layer order
 * and hands it straight to the paste function, so both share the same limit and filtering. The
 * functions keep no state between calls.
 */
#include "source/creator/USemioCreatorClipboard.h"

#include "source/creator/UDrawObjStore.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioCreatorEditing.h"
#include "source/sheets/layout/USemioSheetLayout.h"

#include <QMimeData>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

QByteArray ObjectsStoreText(const std::vector<TDrawObjLayerBase*>& objects)
{
    QByteArray text;
    if (objects.empty())
        return text;
    std::vector<ILayoutDrawObject*> list;
    list.reserve(objects.size());
    // This list runs parallel to objects: index k means the same object in both, which is what
    // lets the column of a layout item lead back to its object below.
    for (TDrawObjLayerBase* object : objects)
        list.push_back(&object->LayoutObject());
    // The layout groups the objects into rows by position; each item remembers its index in
    // the list as its column.
    TSemioSheetLayoutCalculations layout;
    layout.AddSelectionDrawObjects(list);
    // Marks what has been written, so that each entry of objects goes into the text exactly once,
    // even if the layout returns an item twice or with a column outside the list.
    std::vector<bool> written(objects.size(), false);
    for (int row = 0; row < layout.RowCount(); ++row)
        for (int col = 0; col < layout.GetColCount(row); ++col) {
            const TSemioSheetLayoutItem* item = layout.GetSemios(row, col);
            if (!item)
                continue;
            const int k = item->SemioColumn();
            if (k < 0 || std::size_t(k) >= objects.size() || written[std::size_t(k)])
                continue;
            written[std::size_t(k)] = true;
            SaveDrawObjectToStream(*objects[std::size_t(k)], text);
        }
    // Whatever the layout left out still goes along, in layer order.
    for (std::size_t k = 0; k < objects.size(); ++k)
        if (!written[k])
            SaveDrawObjectToStream(*objects[k], text);
    return text;
}

std::unique_ptr<QMimeData> ObjectsMimeData(const QByteArray& storeText)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(u"text/plain;charset=utf-8"_s, storeText);
    data->setText(QString::fromUtf8(storeText));
    data->setData(QString::fromLatin1(CreatorObjectsMimeType), storeText);
    return data;
}

std::optional<QByteArray> ObjectsStoreTextOf(const QMimeData& data)
{
    const QString own = QString::fromLatin1(CreatorObjectsMimeType);
    QByteArray text;
    // The private type wins whenever it is present, even with empty data; plain text is then not
    // consulted.
    if (data.hasFormat(own))
        text = data.data(own);
    else if (data.hasText())
        text = data.text().toUtf8();
    else
        return std::nullopt;
    // Measured in UTF-8 bytes, after the conversion of plain text. Exactly 16777216 bytes still
    // pass.
    if (text.size() > MaxPastedObjectsBytes)
        return std::nullopt;
    return text;
}

std::vector<TDrawObjLayerBase*> PasteObjectsStoreText(TLayerCollection& layers,
    QByteArrayView storeText, const std::function<void(TDrawObjLayerBase&)>& onObject)
{
    std::vector<TDrawObjLayerBase*> added;
    // Tested here again because callers such as DuplicateObjects do not come through
    // ObjectsStoreTextOf. Text over the limit gives an empty result and leaves the layers alone.
    if (storeText.size() > MaxPastedObjectsBytes)
        return added;
    // The callback only collects. Deleting waits until the loader has returned, so no layer
    // disappears while it is still adding others.
    std::vector<TDrawObjLayerBase*> read;
    LoadDrawObjectsFromStream(
        layers, storeText, [&read](TDrawObjLayerBase& object) { read.push_back(&object); });
    for (TDrawObjLayerBase* object : read) {
        // A page has one meta data; a pasted one would replace its settings.
        if (dynamic_cast<TDrawObjectMetaData*>(object)) {
            // The index is looked up at the moment of deletion, since each earlier deletion shifts
            // the layers above it.
            layers.Delete(layers.IndexOf(*object));
            continue;
        }
        added.push_back(object);
    }
    // Runs after the meta data is gone, so onObject sees only objects that stay.
    if (onObject)
        for (TDrawObjLayerBase* object : added)
            onObject(*object);
    return added;
}

std::vector<TDrawObjLayerBase*> DuplicateObjects(
    TLayerCollection& layers, const std::vector<TDrawObjLayerBase*>& objects)
{
    // Sorted as a copy, which leaves the caller's list as it was. Writing bottom first lets the
    // copies stack in the same order as their originals.
    std::vector<TDrawObjLayerBase*> inLayerOrder = objects;
    std::sort(inLayerOrder.begin(), inLayerOrder.end(),
        [](const TDrawObjLayerBase* a, const TDrawObjLayerBase* b) {
            return a->Index() < b->Index();
        });
    QByteArray text;
    for (const TDrawObjLayerBase* object : inLayerOrder)
        SaveDrawObjectToStream(*object, text);
    return PasteObjectsStoreText(layers, text);
}

QImage PageImage(const TLayerCollection& layers)
{
    // The image starts at the page origin, so whatever lies at negative coordinates falls outside
    // it.
    int width = 0;
    int height = 0;
    std::vector<const TDrawObjLayerBase*> objects;
    for (int i = 0; i < layers.Count(); ++i) {
        auto* object = dynamic_cast<const TDrawObjLayerBase*>(&layers.Items(i));
        if (!object)
            continue;
        objects.push_back(object);
        width = std::max(width, int(std::lround(object->Location().right())));
        height = std::max(height, int(std::lround(object->Location().bottom())));
    }
    if (width <= 0 || height <= 0)
        return {};
    // Bounded like any picture the program makes.
    width = std::min(width, MaxPictureSide);
    height = std::min(height, MaxPictureSide);
    TBitmap32 bitmap(width, height, clWhite32);
    for (const TDrawObjLayerBase* object : objects)
        object->DrawTo(bitmap, QPointF(0, 0), 1);
    return bitmap.TakeImage();
}
