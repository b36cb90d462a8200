/*
 * Builds the properties form for icon-like objects and its preview. The constructor adds four
 * frames before the object is known; PrepareFor then drops the glyph or the text frame, whichever
 * the object has no use for. CreatePreviewObject makes the sample object inside the given
 * rectangle.
 */
#include "source/creator/ui/UfrmDrawObjIcon.h"

#include "source/creator/UDrawObjIcon.h"
#include "source/creator/ui/UFrameDrawObjColors.h"
#include "source/creator/ui/UFrameDrawObjIcon.h"
#include "source/creator/ui/UFrameDrawObjIconTextFont.h"
#include "source/creator/ui/UFrameDrawObjRotation.h"

using namespace Qt::StringLiterals;

namespace {

// Texts and copyright lines show a text in a font; other icons a glyph.
bool ShowsText(const TDrawObjLayerBase& object)
{
    return dynamic_cast<const TDrawObjTextEx*>(&object)
        || dynamic_cast<const TDrawObjTextCopyright*>(&object);
}

} // namespace

TfrmDrawObjIcon::TfrmDrawObjIcon(QWidget* parent)
    : TfrmDrawObjBase(parent)
{
    setObjectName(u"frmDrawObjIcon"_s);
    FrameIcon = AddFrame(new TFrameDrawObjIcon);
    FrameIconTextFont = AddFrame(new TFrameDrawObjIconTextFont);
    FrameColors = AddFrame(new TFrameDrawObjColors);
    FrameRotation = AddFrame(new TFrameDrawObjRotation);
}

void TfrmDrawObjIcon::PrepareFor(const TDrawObjLayerBase& object)
{
    // A removed frame is not built again, so a form prepared for a text cannot serve a glyph icon
    // later. The null checks let PrepareFor run twice for the same kind.
    if (ShowsText(object)) {
        if (FrameIcon)
            RemoveFrame(FrameIcon);
        FrameIcon = nullptr;
    } else {
        if (FrameIconTextFont)
            RemoveFrame(FrameIconTextFont);
        FrameIconTextFont = nullptr;
    }
}

TDrawObjLayerBase& TfrmDrawObjIcon::CreatePreviewObject(
    TLayerCollection& layers, const TDrawObjLayerBase& object, const QRectF& rect)
{
    const auto* icon = dynamic_cast<const TDrawObjIcon*>(&object);
    if (!icon)
        NotSupported(object);
    if (dynamic_cast<const TDrawObjTextCopyright*>(icon)) {
        auto& preview = layers.Add<TDrawObjTextEx>();
        preview.SetText(icon->Text());
        preview.Position(rect, 0);
        return preview;
    }
    auto& preview = dynamic_cast<TDrawObjIcon&>(SameClass(layers, object));
    preview.SetIconType(icon->IconType());
    preview.Position(rect, 0);
    return preview;
}
