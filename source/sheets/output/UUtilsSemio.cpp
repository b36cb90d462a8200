/*
 * Turns the settings stored in a sheet item's extraInfo and extraInfoEx strings into pictures.
 * Text and HTML items are painted on an enlarged transparent canvas and resampled to item size,
 * while the other kinds draw into a bitmap that starts with a plain fill, which is what remains
 * when their content cannot be had. Photos can also be copied into the photo folder and kept as
 * rendered pictures, in which case extraInfo is rewritten to name the kept one. Text bars are
 * first measured and broken into lines by FitTextBar, and DrawTextBarSemio then paints those
 * lines. Two things outlive a call: the hooks in SemioRenderServices, read anew for each picture,
 * and the set of black-background symbol ids, which stays until ResetSymbolBackgroundCache drops
 * it.
 */
#include "source/sheets/output/UUtilsSemio.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "platform/files/SafeFile.h"
#include "platform/i18n/Gettext.h"
#include "platform/richtext/DrawRichText.h"
#include "platform/richtext/OutsideTextDocument.h"
#include "platform/richtext/RtfReader.h"
#include "source/db/USettings.h"
#include "source/drawing/UClockBitmap.h"
#include "source/drawing/UTimeTimerBitmap.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/UGuoidFactory.h"
#include "source/foundation/graphics/UBitmap32Utils.h"
#include "source/foundation/graphics/UBitmapUtils.h"
#include "source/foundation/graphics/UNameWrap.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "source/symbols/USymbolSets.h"
#include "source/symbols/UUnOchaSymbols.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace {

// The model draws for a screen of 96 pixels per inch, where ScaleToDpi changes nothing.
constexpr int ModelScale = 4;

bool SimpleTextMode()
{
    // A set hook decides alone; the program's own setting is asked only while the hook is unset.
    const auto& hook = SemioRenderServices().SimpleTextMode;
    return hook ? hook() : IsSimpleTextMode();
}

std::unique_ptr<TBitmap32> NewBitmap(int width, int height, TColor32 fill)
{
    auto bitmap = CreateBitmap32();
    bitmap->SetSize(width, height);
    bitmap->Clear(fill);
    return bitmap;
}

// The fill of a text item's background code; nothing for pcNone.
std::optional<TColor32> TextBackground(const QString& extraInfo, const QString& extraInfoEx)
{
    const TSemioItemColorize code = TSemioSheetItem::SemioTextGetBackground(extraInfo);
    // pcGood gives black and pcWrong gives white here, before the general colour mapping in the
    // default case is reached. pcNone is kept apart from a transparent colour, so that callers can
    // leave out the fill altogether.
    switch (code) {
    case pcNone:
        return std::nullopt;
    case pcGood:
        return clBlack32;
    case pcWrong:
        return clWhite32;
    case pcSelectedColor:
        // The item's own colour stands in extraInfoEx; transparent white is the fallback handed to
        // the lookup.
        return CreateExtraInfoEx(extraInfoEx)->GetBackgroundColor32(clTransparentWhite32);
    default:
        return SemioItemColorizeToColor32(code);
    }
}

// The measures a text canvas is built from. Height is in pixels of the finished item, so the
// canvas itself is Height * Scale pixels high.
struct TTextCanvasSetup
{
    int Scale = 1;
    int Height = 0;
    TSemioItemBorder Border = pbNone;
};

TTextCanvasSetup TextSetup(const QString& extraInfo, bool quick, double heightFactor, bool noBorder)
{
    TTextCanvasSetup setup;
    setup.Border = noBorder ? pbNone : TSemioSheetItem::SemioTextGetBorder(extraInfo);
    // Quick drawing and simple-text mode both work at the final size, so ScaleDown then has no
    // enlargement to undo.
    setup.Scale = (quick || SimpleTextMode()) ? 1 : ModelScale;
    // The height is limited before it is narrowed to int, so a huge factor cannot overflow. With a
    // SymbolSize of 283, a factor of 2 gives 566, 0 gives 1 so that there is still a canvas to
    // paint on, and 40 (11320) is cut to 9056, which is 36224 canvas rows at scale 4.
    setup.Height
        = int(std::clamp<std::int64_t>(Delphi::Round(heightFactor * SymbolSize), 1, 32 * 283));
    return setup;
}

// Resamples the large picture into a bitmap of the item's size.
std::unique_ptr<TBitmap32> ScaleDown(QImage&& large, int width, int height)
{
    auto source = CreateBitmap32();
    source->AssignImage(std::move(large));
    auto result = NewBitmap(width, height, clTransparentWhite32);
    // The pixels replace those of the result instead of being blended over them, so the canvas's
    // transparency carries over to the item.
    source->SetDrawMode(TDrawMode::dmOpaque);
    source->DrawTo(*result, QRect(0, 0, width, height));
    return result;
}

// The canvas starts fully transparent, but with white rather than black in its colour channels.
QImage NewCanvasImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255, 0));
    return image;
}

} // namespace

TSemioRenderServices& SemioRenderServices()
{
    // Created on the first call, so hooks can be set from any start-up code whatever the order of
    // static initialisation. The reference leads to the one shared object, and a changed hook
    // counts from the next time it is read.
    static TSemioRenderServices services;
    return services;
}

void DrawTextInRect(QPainter& canvas, const QRect& rect, TAlignment alignment, const QString& text,
    bool singleLineCentred)
{
    int flags = Qt::TextExpandTabs;
    switch (alignment) {
    case taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case taCenter:
        flags |= Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    // The single-line form makes Qt treat line breaks as spaces, so a text with breaks still comes
    // out as one line. The other form starts at the top and wraps at the rectangle's width.
    if (singleLineCentred)
        flags |= Qt::TextSingleLine | Qt::AlignVCenter;
    else
        flags |= Qt::TextWordWrap | Qt::AlignTop;
    canvas.setBrush(Qt::NoBrush);
    // Lines break at CR, LF and CRLF, as in the text the item was typed in.
    QString lines = text;
    // CRLF has to be replaced before the lone CR. The other way round, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    canvas.drawText(rect, flags, lines);
}

QRect TextItemTextRect(QSize canvas, TSemioItemBorder border, int borderWidth, int scale)
{
    QRect r(QPoint(0, 0), canvas);
    // Border width 3 at scale 4 gives b = 12 and an inset of 12 + 12 = 24; with the 9 units below,
    // the text starts 33 canvas pixels from each edge. A border of width 0 still insets by one
    // scale step.
    if (border == pbBorder || border == pbWhiteBackgroundBorder) {
        const int b = borderWidth * scale;
        const int inset = b + std::max(b, scale);
        r.adjust(inset, inset, -inset, -inset);
    }
    // 9 canvas units, whatever the scale.
    r.adjust(9, 9, -9, -9);
    return r;
}

std::unique_ptr<TBitmap32> CreateTextSemioBitmap(const QString& extraInfo,
    const QString& extraInfoEx, bool quick, double heightFactor, bool noBorder, int borderWidth,
    const TFontData& font)
{
    const TTextCanvasSetup setup = TextSetup(extraInfo, quick, heightFactor, noBorder);
    const int s = setup.Scale;
    QImage large = NewCanvasImage(SymbolSize * s, setup.Height * s);
    {
        // The painter has a block of its own because it must have finished with the image before
        // the image is moved into ScaleDown.
        QPainter canvas(&large);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        // Without a background code nothing is painted here and the canvas stays transparent
        // around the text.
        if (const auto fill = TextBackground(extraInfo, extraInfoEx))
            canvas.fillRect(large.rect(), ToQColor(*fill));
        QRect r = TextItemTextRect(large.size(), setup.Border, borderWidth, s);
        canvas.setFont(font.ToQFont());
        canvas.setPen(ToQColor(ColorToColor32(TColor { font.Color })));
        const QString text = TSemioSheetItem::SemioTextGetText(extraInfo);
        // Simple-text mode implies scale 1, so the rectangle can be used as it is. Stored rich
        // text is not interpreted in this branch: its source would be drawn as it stands.
        if (SimpleTextMode()) {
            DrawTextInRect(
                canvas, r, TSemioSheetItem::SemioTextGetAlignment(extraInfo), text, false);
        } else if (!IsRtf(text.toUtf8())) {
            // Plain text (the wizard's example items, texts from other programs) keeps its
            // alignment and its size, as in simple-text mode.
            canvas.save();
            canvas.scale(s, s);
            // The painter now enlarges by s, so the rectangle is divided back to item pixels. For
            // an unbordered square item at s = 4, the canvas is 1132 wide, r starts at 9 with
            // width 1114, and the text gets left 2 and width 278.
            DrawTextInRect(canvas, QRect(r.left() / s, r.top() / s, r.width() / s, r.height() / s),
                TSemioSheetItem::SemioTextGetAlignment(extraInfo), text, false);
            canvas.restore();
        } else {
            try {
                // Here the painter is not scaled: r stays in canvas pixels and the enlargement is
                // passed as s * 100, which is 400 at scale 4.
                PaintRtfText(canvas, r, text.toUtf8(), rtfWordBreak, s * 100);
            } catch (const Exception&) {
                // An unreadable rich text leaves background and border only.
            }
        }
    }
    return ScaleDown(std::move(large), SymbolSize, setup.Height);
}

QString GetHtmlSemioCss(const TFontData& font, int margin, TColor32 color)
{
    QString colour;
    // An opaque colour is written as six hex digits, so 255, 128, 0 becomes #FF8000. Any other is
    // written as rgba with its alpha as a fraction of at most three significant digits, so alpha
    // 128 becomes 0.502.
    if (AlphaComponent(color) == 255)
        colour = QStringLiteral("#%1%2%3")
                     .arg(int(RedComponent(color)), 2, 16, QChar(u'0'))
                     .arg(int(GreenComponent(color)), 2, 16, QChar(u'0'))
                     .arg(int(BlueComponent(color)), 2, 16, QChar(u'0'))
                     .toUpper();
    else
        colour = QStringLiteral("rgba(%1,%2,%3,%4)")
                     .arg(int(RedComponent(color)))
                     .arg(int(GreenComponent(color)))
                     .arg(int(BlueComponent(color)))
                     .arg(QString::number(AlphaComponent(color) / 255.0, 'g', 3));
    // The zero paragraph margin removes the spacing that paragraphs would otherwise add, leaving
    // the body margin as the only distance to the edge.
    return QStringLiteral("body {margin: %1 %1 %1 %1; font-family: %2; font-size: %3px; "
                          "background-color: %4} p {margin: 0}")
        .arg(margin)
        .arg(font.Name)
        .arg(font.Size)
        .arg(colour);
}

QString GetEmptyHtmlText()
{
    // The non-breaking space gives the paragraph a character of content, so it is not an empty
    // paragraph.
    return QStringLiteral("<html><body><p>&nbsp;</p></body></html>");
}

std::unique_ptr<TBitmap32> CreateHtmlTextSemioBitmap(const QString& extraInfo,
    const QString& extraInfoEx, bool quick, double heightFactor, bool noBorder, int borderWidth,
    const TFontData& font, TTextPictureCache* pictures)
{
    // HTML is laid out one pixel wider than the finished item. At scale 4 the canvas is 1136
    // pixels wide, and ScaleDown brings it to 283.
    constexpr int HtmlWidth = 284;
    const TTextCanvasSetup setup = TextSetup(extraInfo, quick, heightFactor, noBorder);
    const int s = setup.Scale;
    QImage large = NewCanvasImage(HtmlWidth * s, setup.Height * s);
    {
        QPainter canvas(&large);
        canvas.setRenderHint(QPainter::TextAntialiasing);
        const QRect r(0, 0, large.width(), large.height());
        const auto fill = TextBackground(extraInfo, extraInfoEx);
        if (fill)
            canvas.fillRect(r, ToQColor(*fill));
        // The alpha is forced to 255, so the style sheet receives the # form of the colour, and
        // white stands in when the item has no fill. The canvas fill above keeps the colour's own
        // alpha.
        const TColor32 cssColor = Color32FromRaw(Raw(fill.value_or(clWhite32)) | 0xFF000000u);
        const bool bordered = setup.Border == pbBorder || setup.Border == pbWhiteBackgroundBorder;
        // The text may come from anyone: it is laid out with nothing but itself.
        TOutsideTextDocument document(pictures);
        // The style sheet must be set before setHtml, because Qt applies it only to HTML that is
        // inserted afterwards.
        document.setDefaultStyleSheet(GetHtmlSemioCss(font, bordered ? borderWidth : 0, cssColor));
        document.setDefaultFont(font.ToQFont());
        document.setHtml(TSemioSheetItem::SemioTextGetText(extraInfo));
        // The layout is done in unscaled units and the painter enlarges it afterwards, so lines
        // break at the same width whether or not the drawing is quick.
        document.setTextWidth(HtmlWidth);
        canvas.scale(s, s);
        // The rectangle clips as well: text running below the item's height is cut off, not made
        // smaller.
        document.drawContents(&canvas, QRectF(0, 0, HtmlWidth, setup.Height));
    }
    return ScaleDown(std::move(large), SymbolSize, setup.Height);
}

// ---- photos ---------------------------------------------------------------------------------

QString SemioPhotoDir()
{
    const auto& hook = SemioSheetServices().PhotoDir;
    QString dir = hook ? hook() : QString();
    // An empty folder stays empty. A slash added to it would turn "no folder" into the root of the
    // file system.
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

namespace {

// A full photo folder stops the caller with the folder and the reason: a sheet must not go on
// pointing at a picture that never arrived.
void CopyIntoPhotoFolder(const QString& source, const QString& target, const QString& folder)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw EFileError(
            Delphi::Format(_("Could not read the file \"%s\": %s"), { source, in.errorString() }));
    // The source is read completely before the target is touched, so a failed open leaves the
    // photo folder as it was.
    const QByteArray bytes = in.readAll();
    // Only a failed write is reworded to name the folder; a source that cannot be opened has
    // already been reported under its own name.
    try {
        WriteBytesSafely(target, bytes);
    } catch (const EFileError& e) {
        throw EFileError(
            Delphi::Format(_("Could not copy the picture into the photo folder \"%s\". %s"),
                { folder, e.Message() }));
    }
}

} // namespace

// Each return gives true, and failure is reported by an exception. fileName is changed only once
// the picture is in the folder, so an exception leaves the caller's name as it was. An empty name
// or a file that does not exist is passed through unchanged.
bool CopyPhotoToPhotoDir(QString& fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return true;
    const QString photoDir = SemioPhotoDir();
    const QFileInfo source(fileName);
    // A photo that already lies in the folder is not copied, only shortened to its bare name. The
    // paths are cleaned first, so a trailing slash or a ".." does not hide the match, and upper
    // and lower case count as equal.
    if (QDir::cleanPath(source.absolutePath())
            .compare(QDir::cleanPath(photoDir), Qt::CaseInsensitive)
        == 0) {
        fileName = source.fileName();
        return true;
    }
    if (!QDir().mkpath(photoDir))
        throw EFileError(
            Delphi::Format(_("The photo folder \"%s\" cannot be created."), { photoDir }));
    const QString target = photoDir + source.fileName();
    if (!QFileInfo::exists(target)) {
        CopyIntoPhotoFolder(fileName, target, photoDir);
        fileName = source.fileName();
        return true;
    }
    // The name is taken. If the file there has the same contents it is used as it is, so adding
    // one photo several times leaves a single copy.
    if (SameFileContents(fileName, target)) {
        fileName = source.fileName();
        return true;
    }
    // The dot belongs to the extension here, so a file without a suffix gets a name without a
    // trailing dot.
    const QString extension = source.suffix().isEmpty() ? QString() : u'.' + source.suffix();
    QString candidate;
    // Looks for a numbered name when a different picture holds the photo's own name. A number
    // taken by another picture is passed over, and one with the same contents is reused. If
    // photo_0.jpg exists with other contents and photo_1.jpg is free, the photo becomes
    // photo_1.jpg.
    for (int i = 0; i <= 98; ++i) {
        candidate = Delphi::Format(_("photo_%d%s"), { i, extension });
        const QString path = photoDir + candidate;
        if (QFileInfo::exists(path)) {
            if (SameFileContents(fileName, path))
                break;
            continue;
        }
        CopyIntoPhotoFolder(fileName, path, photoDir);
        break;
    }
    fileName = candidate;
    return true;
}

QRect PhotoTargetRect(int w, int ht, bool keepAspect)
{
    auto rect = [](int left, int top, int right, int bottom) {
        return QRect(left, top, right - left, bottom - top);
    };
    // A tall selection takes the full height and is centred around x = 142. With 143 x 284, f is 1
    // and half is 71, so left is 71 and right is 143 - 71 + 142 = 214. Taking the full width less
    // half, instead of half twice, keeps the odd pixel.
    if (keepAspect && w < ht) {
        const double f = ht / 284.0;
        const int half = int(Delphi::Trunc(w / f / 2));
        return rect(142 - half, 0, int(Delphi::Trunc(w / f)) - half + 142, SymbolSize);
    }
    // The same for a wide selection, centred up and down. A square one falls through to the full
    // square, as does everything when the proportions need not be kept.
    if (keepAspect && ht < w) {
        const double f = w / 284.0;
        const int half = int(Delphi::Trunc(ht / f / 2));
        return rect(0, 142 - half, SymbolSize, int(Delphi::Trunc(ht / f)) - half + 142);
    }
    return rect(0, 0, SymbolSize, SymbolSize);
}

std::unique_ptr<TBitmap32> CreatePhotoSemioBitmap(
    QString& extraInfo, TOXBitmapInfos* bitmapInfos, bool reload)
{
    TRect selection;
    TGuoidString bitmapId;
    QString hash;
    bool keepAspect = false;
    const QString fileName
        = TSemioSheetItem::SemioTextGetPhoto(extraInfo, selection, bitmapId, hash, keepAspect);
    const TOXBitmapInfo* kept = nullptr;
    // An id that is no longer in the list leaves kept null, and the photo is then rendered from
    // its file.
    if (bitmapId != EmptyGuoid && bitmapInfos)
        if (const int index = bitmapInfos->IndexOfID(bitmapId); index >= 0)
            kept = &bitmapInfos->Items(index);
    // The quick way out: the file is not looked at and extraInfo stays as it is. The caller gets a
    // copy, so drawing on it does not change the kept picture.
    if (!reload && kept)
        return kept->Bitmap().Clone();

    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
    QString localName = fileName;
    // Backslashes are turned first, so a path written the Windows way is recognised as a path. A
    // name without a separator is looked up in the photo folder. The stored fileName itself keeps
    // its spelling.
    localName.replace(u'\\', u'/');
    const QString fullName = localName.contains(u'/') ? localName : SemioPhotoDir() + localName;
    std::unique_ptr<TBitmap32> source;
    QRect sourceRect;
    TOXBitmapInfos* keepInto = bitmapInfos;
    const QFileInfo photo(fullName);
    if (!fileName.isEmpty() && photo.isFile() && photo.size() <= MaxPhotoFileBytes) {
        bool transparent = false;
        source = LoadImageFileToBitmap32(fullName, false, clWhite32, false, false, transparent);
        if (source) {
            // The hash is renewed only when the file was really loaded, so it belongs to the
            // picture that is drawn below.
            hash = THashFile::S_HashValueAsHex(fullName);
            const int width = source->Width();
            const int height = source->Height();
            // A selection that reaches an edge limit of the loaded picture is replaced by the
            // whole picture, as can happen when the file was exchanged for a smaller one. In an
            // 800 x 600 picture a Right of 799 is kept, while 800 selects everything.
            if (selection.Left >= width || selection.Top >= height || selection.Right >= width
                || selection.Bottom >= height)
                selection = TRect { 0, 0, width, height };
        }
    }
    // The file could not be loaded, so the picture rendered earlier serves again. It is drawn
    // whole, because the stored selection refers to the original photo. Clearing keepInto prevents
    // it from being stored a second time and leaves extraInfo pointing at the existing entry.
    if (!source && kept) {
        source = kept->Bitmap().Clone();
        keepInto = nullptr;
        selection = TRect { 0, 0, source->Width(), source->Height() };
    }

    // This colour shows in the bands beside a photo that keeps its proportions and, since the
    // photo is blended, through its transparent parts.
    const TColor32 clear = (border == pbNone || border == pbBorder) ? clBlack32 : clWhite32;
    auto result = NewBitmap(SymbolSize, SymbolSize, clear);
    // With neither file nor kept picture the plain square is returned and nothing is stored, so a
    // later call tries the file again.
    if (!source)
        return result;
    const int w = selection.Right - selection.Left;
    const int ht = selection.Bottom - selection.Top;
    sourceRect = QRect(selection.Left, selection.Top, w, ht);
    source->SetDrawMode(TDrawMode::dmBlend);
    // An empty or reversed selection draws nothing and leaves the plain square.
    if (w > 0 && ht > 0)
        source->DrawTo(*result, PhotoTargetRect(w, ht, keepAspect), sourceRect);
    // Stores a copy under a fresh id and writes that id into extraInfo with the selection and hash
    // used, which is how the next call without reload finds it. The selection must be written
    // after the correction above, or the text would describe a part that was not drawn. A reload
    // adds a new entry too; the one before it is not removed here.
    if (keepInto) {
        auto info = std::make_unique<TOXBitmapInfo>();
        const TGuoidString newId = TGuoidFactory::NewGuoidString();
        info->SetID(newId);
        info->Bitmap().Assign(*result);
        keepInto->Add(std::move(info));
        TSemioSheetItem::SemioTextSetPhoto(extraInfo, fileName, selection, newId, hash, keepAspect);
    }
    return result;
}

// ---- clocks and timers ----------------------------------------------------------------------

std::unique_ptr<TBitmap32> CreateClockSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx)
{
    auto result = NewBitmap(SymbolSize, SymbolSize, clTransparentWhite32);
    TClockBitmap clock;
    const QString colors = CreateExtraInfoEx(extraInfoEx)->GetClockColors(QString());
    // Without stored colours the clock keeps the colours it was constructed with.
    if (!colors.isEmpty())
        clock.SemioClockColors().SetAsString(colors);
    clock.SetCurrentTime(TSemioSheetItem::SemioTextGetClock(extraInfo));
    // Colours and time have to be set before painting. The last argument tells the clock whether
    // its background colour is clNone, in which case the bitmap's transparent white lies behind
    // it.
    clock.PaintClock(*result, clock.SemioClockColors().ClockColorsBackground() == clNone);
    return result;
}

std::unique_ptr<TBitmap32> CreateTimeTimerSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx)
{
    auto result = NewBitmap(SymbolSize, SymbolSize, clTransparentWhite32);
    TTimeTimerBitmap timer;
    const QString colors = CreateExtraInfoEx(extraInfoEx)->GetTimeTimerColors(QString());
    // As with the clock, stored colours replace the timer's own only when there are some, and they
    // must be in place before the painting below.
    if (!colors.isEmpty())
        timer.SemioTimeTimerColors().SetAsString(colors);
    timer.SetMinutes(TSemioSheetItem::SemioTextGetTimer(extraInfo));
    timer.PaintTimeTimer(
        *result, timer.SemioTimeTimerColors().TimeTimerColorsBackground() == clNone);
    return result;
}

// ---- composed semios and emoji --------------------------------------------------------------

std::unique_ptr<TBitmap32> CreateCorvaleSemioBitmap(const QString& extraInfo, TColor32 fillColor)
{
    auto result = NewBitmap(SymbolSize, SymbolSize, fillColor);
    QString composition;
    const QString setName = TSemioSheetItem::SemioTextGetCorvaleSemioInfo(extraInfo, composition);
    // The result of the hook is not needed: if the set is not found, the bitmap is still the plain
    // fill made above, and that is returned.
    if (const auto& draw = SemioRenderServices().DrawCorvale)
        draw(setName, composition, *result);
    return result;
}

std::unique_ptr<TBitmap32> CreateEmojiSemioBitmap(const QString& extraInfo, TColor32 fillColor)
{
    // A missing hook, an empty SVG and one that cannot be loaded all end at the plain square at
    // the bottom.
    if (const auto& emojiSvg = SemioRenderServices().EmojiSvg) {
        QByteArray svg = emojiSvg(TSemioSheetItem::SemioTextGetEmoji(extraInfo));
        if (!svg.isEmpty()) {
            // The buffer reads svg through a pointer, so svg must be a named variable that
            // outlives the stream.
            QBuffer stream(&svg);
            stream.open(QIODevice::ReadOnly);
            bool transparent = false;
            if (auto bitmap = LoadSymbolStreamBitmap32(stream, fillColor, false, transparent))
                return bitmap;
        }
    }
    return NewBitmap(SymbolSize, SymbolSize, fillColor);
}

// ---- placeholders, QR codes, text bars ------------------------------------------------------

std::unique_ptr<TBitmap32> CreateEmptySemioBitmap(TColor32 fillColor)
{
    auto result = std::make_unique<TBitmap32>(SymbolSize, SymbolSize, fillColor);
    QPainter canvas(&result->MutableImage());
    canvas.setRenderHint(QPainter::Antialiasing);
    auto polyline = [&canvas](TColor32 color, int width, std::initializer_list<QPoint> points) {
        QPen pen(ToQColor(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        canvas.setPen(pen);
        canvas.drawPolyline(QPolygon(QList<QPoint>(points)));
    };
    // Both strokes run from 53 to 229 and cross at 141, the middle of the 283 square. The red
    // frame after them covers their ends.
    polyline(clRed32, 5, { QPoint(53, 141), QPoint(229, 141) });
    polyline(clRed32, 5, { QPoint(141, 53), QPoint(141, 229) });
    polyline(clRed32, 7,
        { QPoint(53, 53), QPoint(53, 229), QPoint(229, 229), QPoint(229, 53), QPoint(53, 53) });
    // A pen 7 wide along coordinate 3 reaches the picture's edge, as does 279 on the far side.
    polyline(clBlack32, 7,
        { QPoint(3, 3), QPoint(3, 279), QPoint(279, 279), QPoint(279, 3), QPoint(3, 3) });
    QFont font(QStringLiteral("Tahoma"));
    // 22 points at 96 dots per inch are 29.33, rounded to 29 pixels. A pixel size makes the word
    // equally large whatever resolution the painter's device reports.
    font.setPixelSize(int(Delphi::Round(22 * 96.0 / 72.0)));
    QPainterPath path;
    const QFontMetrics metrics(font);
    // addText takes the baseline, so adding the ascent puts the top of the word's line at y = 140.
    // The word starts near the centre and runs to the right.
    path.addText(QPointF(140, 140 + metrics.ascent()), font, _("Empty"));
    canvas.fillPath(path, QColor(0, 0, 255));
    return result;
}

std::unique_ptr<TBitmap32> CreateQRCodeSemioBitmap(const QString& extraInfo)
{
    auto result = NewBitmap(SymbolSize, SymbolSize, clWhite32);
    TColor32 moduleColor = clBlack32;
    const QString text = TSemioSheetItem::SemioTextGetQRCodeSemioInfo(extraInfo, moduleColor);
    // UTF-8 with byte-order mark, so readers know the encoding.
    const QByteArray data = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the data, and level L, the
    // lowest error correction, leaves the most room for text. The byte-order mark keeps the data
    // from being empty even when the text is.
    QRcode* code = QRcode_encodeData(int(data.size()),
        reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_L);
    if (!code) {
        // errno has to be looked at before any other call can change it.
        if (errno == ERANGE || errno == EINVAL)
            throw EQRCodeError(_("Too much data in the QR-Code"));
        throw EQRCodeError(_("The QR-Code could not be made."));
    }
    // From here on the code is freed on every way out, including the exception just below.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> guard(code, QRcode_free);
    const int modules = code->width;
    if (modules > SymbolSize)
        throw EQRCodeError(_("Too much data in the QR-Code"));
    auto small = CreateBitmap32();
    small->SetSize(modules, modules);
    small->Clear(clWhite32);
    // Nearest-pixel sampling keeps the edges between modules hard; smoothing would put in-between
    // colours there.
    small->SetResampler(TResamplerKind::rkNearest);
    small->SetDrawMode(TDrawMode::dmOpaque);
    // The library stores one byte for each module, row by row, and its lowest bit says whether the
    // module is dark. The other bits carry further information and must be masked off.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                small->SetPixel(x, y, moduleColor);
    // The symbol is stretched over the whole square without an added margin. 21 modules over 283
    // pixels are about 13.5 each, so neighbouring modules can differ by a pixel.
    small->DrawTo(*result, result->BoundsRect());
    return result;
}

namespace {

TColor32 TextBarBackground(const IExtraInfoEx& info)
{
    return info.GetBackgroundColor32(clWhite32);
}

// Returns the font and hands back its colour through the parameter, since a QFont carries none.
QFont TextBarFont(const IExtraInfoEx& info, TColor& color)
{
    TFontData font;
    StringToFont(info.GetTextbarFont(QString()), font);
    color = TColor { font.Color };
    return font.ToQFont();
}

TAlignment TextBarAlignment(const IExtraInfoEx& info)
{
    const int value = info.GetTextbarAlignment(0);
    // The range is checked before the cast, so a stored number that is no alignment counts as
    // flush left.
    return (value >= taLeftJustify && value <= taCenter) ? TAlignment(value) : taLeftJustify;
}

} // namespace

// Reads the settings through the same helpers as the painting below, so both fall back to the same
// values. The text is passed on as stored, without the line breaking of FitTextBar.
TTextBarLook TextBarLook(const QString& extraInfo, const QString& extraInfoEx)
{
    const IExtraInfoExPtr info = CreateExtraInfoEx(extraInfoEx);
    TTextBarLook look;
    look.Text = TSemioSheetItem::SemioTextGetText(extraInfo);
    StringToFont(info->GetTextbarFont(QString()), look.Font);
    look.Alignment = TextBarAlignment(*info);
    look.Background = TextBarBackground(*info);
    return look;
}

std::unique_ptr<TBitmap32> CreateTextBarSemioBitmap(
    const QString& extraInfo, const QString& extraInfoEx, int width)
{
    const IExtraInfoExPtr info = CreateExtraInfoEx(extraInfoEx);
    // A width of zero or less still gives a bitmap one pixel wide for the painter to work on.
    auto result = NewBitmap(std::max(1, width), SymbolSize, TextBarBackground(*info));
    QPainter canvas(&result->MutableImage());
    canvas.setRenderHint(QPainter::TextAntialiasing);
    TColor color = clBlack;
    canvas.setFont(TextBarFont(*info, color));
    canvas.setPen(ToQColor(ColorToColor32(color)));
    // Here the text is set on a single line at its own size; it is neither wrapped nor made
    // smaller, unlike in DrawTextBarSemio.
    DrawTextInRect(canvas, result->BoundsRect(), TextBarAlignment(*info),
        TSemioSheetItem::SemioTextGetText(extraInfo), true);
    return result;
}

// First tries the text as it stands and returns without lines if it has no breaks and fits.
// Otherwise it searches for the largest size at which the wrapped paragraphs fit, and places the
// lines. The canvas serves for measuring only, and each return puts its font back.
TFittedTextBar FitTextBar(
    QPainter& canvas, const QString& extraInfo, const QString& extraInfoEx, const QRect& band)
{
    const IExtraInfoExPtr info = CreateExtraInfoEx(extraInfoEx);
    TColor color = clBlack;
    TFittedTextBar fitted;
    fitted.Font = TextBarFont(*info, color);
    const QFont kept = canvas.font();
    canvas.setFont(fitted.Font);
    // Reads the font now set on the canvas, so it must run after setFont and again once the final
    // size is chosen. 15 pixels at 96 dots per inch give 11.25 points, even if the font asked for
    // 11. Without a usable resolution the font's own size is taken.
    const auto setPoints = [&] {
        const int dpi = canvas.device() ? canvas.device()->logicalDpiY() : 0;
        const int pixels = canvas.fontInfo().pixelSize();
        fitted.Points = dpi > 0 && pixels > 0 ? pixels * 72.0 / dpi : fitted.Font.pointSizeF();
    };
    setPoints();
    const QString text = TSemioSheetItem::SemioTextGetText(extraInfo);
    // The user's own line breaks make lines of their own; blank lines inside the text stay,
    // those before and after it do not.
    QString breaks = text;
    breaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList paragraphs = breaks.split(u'\n');
    const bool ownBreaks = paragraphs.size() > 1;
    if (!ownBreaks && canvas.fontMetrics().horizontalAdvance(text) <= band.width()) {
        canvas.setFont(kept);
        return fitted;
    }
    // Runs of spaces become one and the ends are trimmed, so a line of nothing but spaces counts
    // as blank in the two loops that follow.
    for (QString& paragraph : paragraphs)
        paragraph = paragraph.simplified();
    while (!paragraphs.isEmpty() && paragraphs.front().isEmpty())
        paragraphs.removeFirst();
    while (!paragraphs.isEmpty() && paragraphs.back().isEmpty())
        paragraphs.removeLast();
    // The text held only blank lines, so there is nothing to place.
    if (paragraphs.isEmpty()) {
        canvas.setFont(kept);
        return fitted;
    }
    // The largest size (at most its own) at which its words stand whole in the lines the band
    // holds, each paragraph starting a line, centred up and down as the single line is.
    const double own = fitted.Font.pointSizeF() > 0 ? fitted.Font.pointSizeF() : 12;
    // Breaks all paragraphs at one size, given in tenths of a point. It also leaves that size in
    // fitted.Font and on the canvas, which the code after the search relies on.
    auto wrapAt = [&](int tenths) {
        fitted.Font.setPointSizeF(tenths / 10.0);
        canvas.setFont(fitted.Font);
        const QFontMetrics metrics = canvas.fontMetrics();
        // At least one line is allowed even when the font is higher than the band.
        const int room = std::max(1, band.height() / std::max(1, metrics.height()));
        TWrappedName all;
        for (const QString& paragraph : paragraphs) {
            const int left = room - int(all.Lines.size());
            // The earlier paragraphs have used up the band's lines, so this size counts as not
            // fitting and the search has to go lower.
            if (left <= 0) {
                all.Whole = false;
                break;
            }
            if (paragraph.isEmpty()) {
                // A blank line inside the text takes up one line of the band with a width of 0.
                // Lines and Widths must grow together, as they are read by the same index later.
                all.Lines.emplace_back();
                all.Widths.push_back(0);
                continue;
            }
            TWrappedName wrapped = WrapNameLines(paragraph, std::max(1, band.width()), left,
                [&metrics](const QString& piece) { return metrics.horizontalAdvance(piece); });
            all.Whole = all.Whole && wrapped.Whole;
            all.Lines.insert(all.Lines.end(), wrapped.Lines.begin(), wrapped.Lines.end());
            all.Widths.insert(all.Widths.end(), wrapped.Widths.begin(), wrapped.Widths.end());
        }
        return all;
    };
    // A stored font may ask for any size: the search stays within what a page can show.
    const int ownTenths = int(std::clamp(own * 10, 1.0, 10000.0));
    const int tenths = LargestFittingSize(1, ownTenths, [&](int t) { return wrapAt(t).Whole; });
    // The search may have tried another size last, so the chosen one is applied once more. This
    // sets the font and the canvas back to it before the points and line heights are read.
    const TWrappedName wrapped = wrapAt(tenths);
    setPoints();
    const TAlignment alignment = TextBarAlignment(*info);
    const int step = std::max(1, canvas.fontMetrics().height());
    // Centres the block of lines: three lines of 40 in a band 283 high start (283 - 120) / 2 = 81
    // below its top.
    int y = band.top() + (band.height() - int(wrapped.Lines.size()) * step) / 2;
    for (std::size_t i = 0; i < wrapped.Lines.size(); ++i) {
        const int lineWidth = wrapped.Widths[i];
        int x = band.left();
        // QRect::right() is the last column inside the rectangle, hence the 1 added to end the
        // line flush with the band.
        if (alignment == taRightJustify)
            x = band.right() + 1 - lineWidth;
        else if (alignment == taCenter)
            x = band.left() + (band.width() - lineWidth) / 2;
        fitted.Lines.push_back({ wrapped.Lines[i], QRect(x, y, lineWidth, step) });
        y += step;
    }
    canvas.setFont(kept);
    return fitted;
}

void DrawTextBarSemio(const QString& extraInfo, const QString& extraInfoEx, QPainter& canvas,
    TSaveInks saveInks, int height, int width, QPoint topLeft)
{
    const IExtraInfoExPtr info = CreateExtraInfoEx(extraInfoEx);
    const QRect rect(topLeft.x(), topLeft.y(), width, height);
    TColor32 back = TextBarBackground(*info);
    const bool grey = saveInks.Contains(siGreyscale);
    if (grey) {
        // The weights add up to 256, so the shift divides by their sum: white stays 255, and pure
        // red becomes 15555 >> 8 = 60.
        const int level
            = (RedComponent(back) * 61 + GreenComponent(back) * 174 + BlueComponent(back) * 21)
            >> 8;
        back = Color32(std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 255);
    }
    canvas.save();
    canvas.fillRect(rect, ToQColor(back));
    TColor color = clBlack;
    const QFont font = TextBarFont(*info, color);
    // The text colour is made grey as well, through the program's own intensity function instead
    // of the weights above.
    if (grey)
        color = GrayLevelToColor(GetColorIntensity(color));
    canvas.setPen(ToQColor(ColorToColor32(color)));
    // FitTextBar reads the font from the settings itself and leaves the canvas font unchanged, so
    // the font has to be set in either branch below.
    const TFittedTextBar fitted = FitTextBar(canvas, extraInfo, extraInfoEx, rect);
    // No lines means the text can be set as it stands, on one centred line in the bar's own font.
    if (fitted.Lines.empty()) {
        canvas.setFont(font);
        DrawTextInRect(canvas, rect, TextBarAlignment(*info),
            TSemioSheetItem::SemioTextGetText(extraInfo), true);
        canvas.restore();
        return;
    }
    canvas.setFont(fitted.Font);
    // Drawing at a point takes the baseline, so the ascent of the fitted font is added to the top
    // of each box.
    const int ascent = canvas.fontMetrics().ascent();
    for (const TFittedTextBar::TLine& line : fitted.Lines)
        canvas.drawText(QPoint(line.Box.left(), line.Box.top() + ascent), line.Text);
    canvas.restore();
}

int TextBarEnd(const QString& extraInfoEx, int position, int count,
    const std::function<int(int position)>& kindAt)
{
    const int columns = std::max(1, CreateExtraInfoEx(extraInfoEx)->GetTextbarColumns(9999));
    // The sum is formed in 64 bits, so a very large column count cannot overflow before it is
    // limited to the row. The default of 9999 lets a bar without the setting run on as far as the
    // row allows.
    const int last = int(std::min<std::int64_t>(std::int64_t(position) + columns, count));
    // The bar's own cell is covered in any case, and the search starts after it. At position 2 of
    // 10 with 4 columns, last is 6; if cells 3 and 4 are empty and cell 5 holds a symbol, the
    // result is 5.
    int end = std::min(position + 1, last);
    // An empty place draws nothing: the bar runs over it. Anything else would be drawn over the
    // bar's band and text, so the bar ends before it.
    while (end < last) {
        const int kind = kindAt(end);
        if (kind != SEMIONR_SPACE && kind != SEMIONR_NONE)
            break;
        ++end;
    }
    return end;
}

// ---- layout lengths -------------------------------------------------------------------------

QString LayoutValueToText(int value, TUnits units)
{
    // The whole-number division drops what is below a millimetre: a stored 52 is shown as 10 mm,
    // and typing that in again gives 50.
    return QString::number(ConvertUnits(value / 5, mmLoMetric, units, 96));
}

int TextToLayoutValue(const QString& text, TUnits units)
{
    const int value = Delphi::StrToIntDef(text.trimmed(), 0);
    // Multiplying before the conversion makes its rounding happen in the finer stored unit, not in
    // whole millimetres. Text that is not a whole number has already become 0.
    return ConvertUnits(value * 5, units, mmLoMetric, 96);
}

// ---- symbol backgrounds ---------------------------------------------------------------------

namespace {

// The cache of ids drawn on black. Null means it has not been built yet, which differs from a
// built set that is empty.
IIntegerArrayRef& BlackBackgroundIds()
{
    static IIntegerArrayRef ids;
    return ids;
}

void JoinSet(IIntegerArray& ids, std::int32_t setId)
{
    TSymbolSets& sets = TSymbolSets::Instance();
    // Adds the ids of the first set with this number and stops there. If the library has no such
    // set, the ids stay as they are.
    for (int i = 0; i < sets.Count(); ++i)
        if (TSymbolSet* set = sets.GetSymbolSet(i); set && set->SymbolSetId() == setId) {
            IIntegerArrayRef setIds = set->GetIds();
            ids.Do_Union(*setIds);
            return;
        }
}

} // namespace

void ResetSymbolBackgroundCache()
{
    // Dropping the set is enough: the next call of GetSymbolBackgroundColor32 builds it again from
    // the library as it then is.
    BlackBackgroundIds().reset();
}

TColor32 GetSymbolBackgroundColor32(int id)
{
    // A reference to the cache itself, so the assignment below fills it for later calls as well.
    IIntegerArrayRef& ids = BlackBackgroundIds();
    if (!ids) {
        ids = CreateIntegerArray();
        JoinSet(*ids, 1);
        JoinSet(*ids, 64);
        // The order of joins and removals matters. These ids are taken out before set 2048 is
        // joined, so any of them that belongs to that set comes back; the second list is taken out
        // after the last join and stays out.
        for (std::int32_t removed : { 25144, 25145, 23364, 23365, 23366, 23367 })
            ids->Remove(removed);
        JoinSet(*ids, 2048);
        for (std::int32_t removed : { 20502, 25157, 20478, 25152, 20479, 20484, 25156, 20485, 20506,
                 20491, 20494, 20495, 25168, 20496, 25158, 20497, 25165, 20498, 25147, 20499 })
            ids->Remove(removed);
    }
    return ids->Operation_Membership(id) ? clBlack32 : clWhite32;
}
