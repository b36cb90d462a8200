#pragma once

// A page's editor as the creator is to the page while undo steps are taken: the drawing lives
// in a collection of layers, is written into the page and read back from it; everything else
// the page may ask of its window does nothing.

#include "platform/graphics/Layers.h"
#include "source/creator/UDrawObjStore.h"
#include "source/creator/USemioPage.h"

#include <QByteArray>

class TDrawingPageEditor final : public ISemioPageEditor
{
public:
    explicit TDrawingPageEditor(TLayerCollection& layers)
        : FLayers(layers)
    { }

    void CloseForm() override { }
    void DetachSheet() override { }
    void SaveToPage(TSemioPage& page, bool) override
    {
        QByteArray stream;
        SaveDrawObjectsToStream(FLayers, stream);
        page.SetPageMem(stream);
    }
    void LoadFromPage(TSemioPage& page) override
    {
        FLayers.Clear();
        LoadDrawObjectsFromStream(FLayers, page.PageMem());
    }
    [[nodiscard]] QString GetCustomCopyright() const override { return {}; }
    void SetCustomCopyright(const QString&) override { }
    void SetCaption() override { }
    void ReInitializeSemios() override { }
    void AddSemio(int, const QString&, const QString&, const QString&, const TGuoidString&) override
    { }
    void SetPaperType(TPaperType) override { }
    void SetPrinterOrientation(TPrinterOrientation) override { }
    void ShowAndStart() override { }
    void Activate() override { }

private:
    TLayerCollection& FLayers;
};
