#pragma once

// Work on the drawing objects of one page while they are layers of a view: loading a page's
// objects into the layers and writing them back, sizing the workspace from the page's paper,
// and rendering the layers as a picture or onto a printed page.
//
// TSemioPageHelper works on layers it does not own (an editor's view); TSemioPageHelperImage
// owns layers of its own and serves work without a window.
//
// The workspace of a page is its paper at 0.2 mm per pixel (A4 portrait: 1050 x 1485); that
// of a custom semio and of the paper "Semio Size" is 500 x 500 pixels.

#include "platform/graphics/Bitmap32.h"
#include "platform/graphics/Layers.h"
#include "platform/print/PaperTypes.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class TDrawObjectMetaData;
class TPageDocument;
class TSemioPage;
struct TStoreReadReport;

enum TWorkspaceType
{
    wtUnknown,
    wtSemio,
    wtSemioSheet
};

// The workspace side of a square custom semio and of the paper "Semio Size".
inline constexpr int SemioWorkspaceSide = 500;

// The workspace of a page on that paper and orientation: the paper in tenths of a
// millimetre, each side halved; "Semio Size" 500 x 500.
[[nodiscard]] QSize PageWorkspaceSize(TPaperType paper, TPrinterOrientation orientation);

struct TSemioPageHelperServices
{
    // Tells the user that a page could not be read completely. Unset: nothing is shown.
    std::function<void(const QString& message)> ShowLoadError;
};
[[nodiscard]] TSemioPageHelperServices& SemioPageHelperServices();

class TSemioPageHelper
{
public:
    TSemioPageHelper(TLayerCollection& layers, TWorkspaceType workspaceType);
    virtual ~TSemioPageHelper();
    TSemioPageHelper(const TSemioPageHelper&) = delete;
    TSemioPageHelper& operator=(const TSemioPageHelper&) = delete;

    [[nodiscard]] TLayerCollection& Layers() const { return FLayers; }
    [[nodiscard]] TWorkspaceType WorkspaceType() const { return FWorkspaceType; }
    void SetWorkspaceType(TWorkspaceType value) { FWorkspaceType = value; }
    // As the last UpdateWorkspaceSize computed it.
    [[nodiscard]] int WorkspaceSizeX() const { return FWorkspaceSizeX; }
    [[nodiscard]] int WorkspaceSizeY() const { return FWorkspaceSizeY; }

    // Frees every layer, the front one first.
    void ClearLayers();
    // The page's objects become the layers (the old ones go) and the workspace takes the
    // meta data's paper. A drawing that cannot be read completely keeps what was read; the
    // reasons go to report and to the user. False when something was skipped.
    bool LoadSemioPageIntoImage(TSemioPage& page, TStoreReadReport* report = nullptr);
    // Every drawing object in layer order (back first) in the store format.
    void SaveStreamFromImage(QByteArray& stream) const;
    // The objects into the page, and the rendered picture as its PrintPNG.
    void SaveSemioPageFromImage(TSemioPage& page);

    // The layers painted at scale 1 into a picture of the workspace on transparent white;
    // opaque black when painting fails.
    [[nodiscard]] TBitmap32 GetAsBitmap32();
    // The same as PNG bytes; empty when it could not be made.
    [[nodiscard]] QByteArray GetAsPNG();

    // The page's meta data (made and sent to the back when there is none).
    [[nodiscard]] TDrawObjectMetaData& GetDrawObjectMetaData();
    void GetMetaInfo(TPaperType& paperType, TPrinterOrientation& orientation);
    // The workspace size for the meta data's paper; unchanged for wtUnknown.
    void GetWorkspaceSize(int& width, int& height);
    // Computes the size, covers it with the meta data and gives the layers that page size.
    void UpdateWorkspaceSize();

    // The rendered page on a new page of the document, centred, shrunk to fit (never
    // enlarged); with forPreview the document is cleared first and the page ended here,
    // without it the page stays open for the caller.
    void Print(TPageDocument& preview, bool forPreview);

private:
    TLayerCollection& FLayers;
    TWorkspaceType FWorkspaceType;
    int FWorkspaceSizeX = SemioWorkspaceSide;
    int FWorkspaceSizeY = SemioWorkspaceSide;
};

// The layers of a TSemioPageHelperImage, made before the helper that works on them.
struct TSemioPageOwnLayers
{
    TLayerCollection OwnLayers;
};

// A helper with layers of its own, for one job.
class TSemioPageHelperImage : private TSemioPageOwnLayers, public TSemioPageHelper
{
public:
    TSemioPageHelperImage();
    ~TSemioPageHelperImage() override;
};

// The picture of a page on the printed page: centred, at 0.2 mm per picture pixel, shrunk to
// fit when larger than the page. In the document's units.
[[nodiscard]] QRectF PagePictureTarget(QSize picture, const TPageDocument& document);
