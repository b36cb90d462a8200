#pragma once

// Drawing objects on the clipboard: the creator copies the selected objects as store text (the
// drawing-object store format), in reading order (rows top to bottom, each row left to right),
// under two formats with the same UTF-8 bytes: plain text, which other programs see, and a
// private type, which the creator prefers when it pastes. Pasting reads the text into new
// objects on top of the page; a meta-data block in the text (a whole page copied from a file)
// is dropped, and a text larger than MaxPastedObjectsBytes is refused as a whole.

#include "source/creator/UDrawObjLayers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

// The private clipboard type of drawing objects.
inline constexpr char CreatorObjectsMimeType[] = "application/x-ordanix-drawobjects";
// Pasted store text larger than this is refused (nothing is read).
inline constexpr qsizetype MaxPastedObjectsBytes = qsizetype(16) * 1024 * 1024;

// The store text of the objects in reading order (rows by position, then columns).
[[nodiscard]] QByteArray ObjectsStoreText(const std::vector<TDrawObjLayerBase*>& objects);
// The objects' store text under plain text and the private type.
[[nodiscard]] std::unique_ptr<QMimeData> ObjectsMimeData(const QByteArray& storeText);
// The store text of clipboard data: the private type, else plain text; std::nullopt when
// there is none or it is larger than MaxPastedObjectsBytes.
[[nodiscard]] std::optional<QByteArray> ObjectsStoreTextOf(const QMimeData& data);

// Reads store text into new objects on top of the collection (in the order of the text);
// meta-data blocks are dropped. Each new object is handed to onObject once all are read.
// Returns the new objects, bottom first.
std::vector<TDrawObjLayerBase*> PasteObjectsStoreText(TLayerCollection& layers,
    QByteArrayView storeText, const std::function<void(TDrawObjLayerBase&)>& onObject = {});

// The objects written in layer order and read back on top: each copy lies exactly over the
// object it copies. Returns the copies, bottom first.
std::vector<TDrawObjLayerBase*> DuplicateObjects(
    TLayerCollection& layers, const std::vector<TDrawObjLayerBase*>& objects);

// The page as a picture: as wide and high as the largest right and bottom edge of the drawing
// objects (the meta data included), white, every object drawn bottom first at scale 1. A null
// image when there are no objects.
[[nodiscard]] QImage PageImage(const TLayerCollection& layers);
