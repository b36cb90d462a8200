#include "source/creator/UShippedPageLayouts.h"

#include "source/creator/UDrawObjIcon.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/UDrawObjectsSemioKinds.h"
#include "source/creator/USemioPage.h"
#include "source/creator/USemioPageHelper.h"
#include "source/foundation/UGuoid.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/sheets/package/USemioExportImport.h"
#include "source/symbols/USemios.h"

#include <QDir>

#include <QCryptographicHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The version a changed drawing of the layouts must raise: installed copies with a lower one
// are replaced at the next start of a new program version.
constexpr int LayoutTemplateVersion = 1;

// Margins and gaps in workspace pixels (a fifth of a millimetre).
constexpr double Margin = 75;
constexpr double TitleHeight = 110;
constexpr double TitleGap = 45;
constexpr double FramePadding = 15;

// A fixed id per layout, the same on every build: the first 16 bytes of the SHA-256 of the
// layout's name.
TGuoidString LayoutID(const QString& name)
{
    const QByteArray hash = QCryptographicHash::hash(
        u"ordanix page layout: "_s.append(name).toUtf8(), QCryptographicHash::Sha256);
    return TGuoidFactory::Encode(
        TGuid::FromBytes(reinterpret_cast<const std::uint8_t*>(hash.constData())));
}

} // namespace

std::vector<TShippedPageLayout> ShippedPageLayouts()
{
    std::vector<TShippedPageLayout> layouts;
    for (const int side : { 3, 4, 5 })
        layouts.push_back({ u"Bingo %1 x %1.oxlt"_s.arg(side), side });
    return layouts;
}

std::unique_ptr<TSemioPage> MakeShippedPageLayout(const TShippedPageLayout& layout)
{
    const QString title = u"Bingo %1 x %1"_s.arg(layout.Side);
    TSemioPageHelperImage helper;
    helper.SetWorkspaceType(wtSemioSheet);
    TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
    meta.SetPaperType(pA4);
    meta.SetPrinterOrientation(poPortrait);
    meta.SetDisplayName(title);
    helper.UpdateWorkspaceSize();
    const double width = helper.WorkspaceSizeX();
    const double height = helper.WorkspaceSizeY();

    auto& titleObject = helper.Layers().Add<TDrawObjTextTitle>();
    titleObject.Position(QRectF(Margin, Margin, width - 2 * Margin, TitleHeight), 0);

    // The card: as large a square as fits below the title, centred.
    const double top = Margin + TitleHeight + TitleGap;
    const double card = std::min(width - 2 * Margin, height - top - Margin);
    const double left = (width - card) / 2;
    auto& frame = helper.Layers().Add<TDrawObjRectangle>();
    frame.SetFillStyle(TFillStyle::fsPlain);
    frame.SetFillColor(clTransparent32);
    frame.SetBorderColor(clBlack32);
    frame.SetBorderWidth(3);
    frame.SetShadowOffset(QPoint(0, 0));
    frame.Position(QRectF(left, top, card, card), 0);
    const double cell = (card - 2 * FramePadding) / layout.Side;
    const double gap = cell / 12;
    for (int row = 0; row < layout.Side; ++row)
        for (int column = 0; column < layout.Side; ++column) {
            auto& slot = helper.Layers().Add<TDrawObjectsSemioEmpty>();
            slot.SetSemioNr(SEMIONR_SPACE);
            slot.SetText(QString());
            slot.Position(QRectF(left + FramePadding + column * cell + gap / 2,
                              top + FramePadding + row * cell + gap / 2, cell - gap, cell - gap),
                0);
        }

    auto page = std::make_unique<TSemioPage>();
    page->SetID(LayoutID(title));
    page->SetTitle(title);
    page->SetUSERID(RootGuoid);
    page->SetPaperType(int(pA4));
    page->SetOrientation(poPortrait);
    page->SetTemplateVersion(LayoutTemplateVersion);
    meta.SetID(page->ID());
    for (int i = 0; i < helper.Layers().Count(); ++i)
        if (auto* object = dynamic_cast<TDrawObjLayerBase*>(&helper.Layers().Items(i)))
            object->RePaint();
    helper.SaveSemioPageFromImage(*page);
    return page;
}

void WriteShippedPageLayouts(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EFileError(u"Cannot create the folder \"%1\"."_s.arg(folder));
    for (const TShippedPageLayout& layout : ShippedPageLayouts()) {
        const std::unique_ptr<TSemioPage> page = MakeShippedPageLayout(layout);
        TSemioExportImport package;
        // Every drawing of a layout carries its fixed id.
        package.AddKeepingID(*page);
        package.Save(QDir(folder).filePath(layout.FileName), true);
    }
}
