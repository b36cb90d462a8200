/*
 * Carries an item's appearance choices from its two stored texts to a dialog and back, and holds
 * the table of image operations that the lists share. Load fills the public fields and keeps a
 * snapshot of them; the dialog edits the fields; Build copies the loaded texts and lets
 * WriteChoices change only what differs. Load must come first, since both the texts and the
 * snapshot come from it.
 */
#include "source/editforms/UItemAppearance.h"

#include "platform/i18n/Gettext.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/UHTMLContent.h"

namespace {

// Indexed by the operation's numeric value, so the order must follow the enum from 0 to 8.
const char* const BeforeColorizeNames[] = { "piNone", "piNegative", "piGreyScale",
    "piReplaceColors", "piFlipHorz", "piFlipVert", "piRotate90", "piRotate180", "piRotate270" };

// The glyph names are those of the image-operation list; the glyph table resolves them.
constexpr TImageOperation OperationEntries[] = { { piNone, N_("None"), -1, nullptr },
    { piNegative, N_("Negative"), 0, "OXPNG_IML_PALETTE_AND_BRUSH_INV" },
    { piGreyScale, N_("Greyscale"), 1, "OXPNG_IML_PALETTE_AND_BRUSH_BW" },
    { piReplaceColors, N_("Adjust Semio"), 2, "OXPNG_IML_SETTINGS" },
    { piFlipHorz, N_("Flip Horzontal"), 3, "OXPNG_IML_FLIP_HORZ" },
    { piFlipVert, N_("Flip Vertical"), 4, "OXPNG_IML_FLIP_VERT" },
    { piRotate90, N_("Rotate 90"), 5, "OXPNG_IML_ROTATE_90" },
    { piRotate180, N_("Rotate 180"), 6, "OXPNG_IML_ROTATE_180" },
    { piRotate270, N_("Rotate 270"), 7, "OXPNG_IML_ROTATE_270" } };

} // namespace

void CreateBeforeColorizeSections(TColorSections& sections, bool withAdjustSemio)
{
    for (const TImageOperation& entry : OperationEntries) {
        const QString id = BeforeColorizeName(entry.Operation);
        // Image indexes do not shift when this entry is left out: "Flip Horzontal" keeps 3,
        // because BeforeColorizeGlyphs lists every glyph regardless.
        if (entry.Operation == piReplaceColors) {
            if (withAdjustSemio)
                sections.Add<TListSectionButton1>(
                    _(entry.Caption), id, entry.ImageIndex, QString());
            continue;
        }
        sections.Add<TListSection>(_(entry.Caption), id, entry.ImageIndex);
    }
}

QStringList BeforeColorizeGlyphs()
{
    QStringList glyphs;
    // Skipping "None" puts each glyph at its entry's ImageIndex, with "Negative" at 0. A new entry
    // must keep the two in step.
    for (const TImageOperation& entry : OperationEntries)
        if (entry.Glyph)
            glyphs << QString::fromLatin1(entry.Glyph);
    return glyphs;
}

std::span<const TImageOperation> ImageOperations()
{
    return OperationEntries;
}

int BeforeColorizeImageIndex(TSemioItemBeforeColorize operation)
{
    for (const TImageOperation& entry : OperationEntries)
        if (entry.Operation == operation)
            return entry.ImageIndex;
    // The same result as for piNone, whose entry has no image.
    return -1;
}

bool IsFramed(TSemioItemBorder border)
{
    return border == pbBorder || border == pbWhiteBackgroundBorder;
}

void TItemAppearance::Load(const QString& extraInfo, const QString& extraInfoEx)
{
    FSemioText = extraInfo;
    FSemioTextEx = extraInfoEx;
    Border = IsFramed(TSemioSheetItem::SemioTextGetBorder(extraInfo));
    TSemioSheetItem::SemioGetBorderInfo(
        extraInfo, extraInfoEx, BorderWidth, BorderRound, BorderStyle, BorderColor32);
    Colorize = TSemioSheetItem::SemioGetColorize(extraInfo, extraInfoEx, ColorizeColor32);
    BeforeColorize
        = TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, ReplaceColorInfo);
    BackgroundColorize = TSemioSheetItem::SemioTextGetBackground(extraInfo);
    // Only pcSelectedColor has its colour in the extended text; other codes imply theirs.
    BackgroundColor32 = BackgroundColorize == pcSelectedColor
        ? TExtraInfoEx(extraInfoEx).GetBackgroundColor32(clWhite32)
        : TSemioSheetItem::ColorizeColorToColor32(BackgroundColorize);
    // Taken once the fields are final, as the baseline for WriteChoices. Border is absent because
    // it is compared with the text being written.
    FLoaded = { Colorize, ColorizeColor32, BeforeColorize, ReplaceColorInfo, BackgroundColorize,
        BackgroundColor32 };
}

void TItemAppearance::Build(QString& extraInfo, QString& extraInfoEx) const
{
    extraInfo = FSemioText;
    extraInfoEx = FSemioTextEx;
    WriteChoices(extraInfo, extraInfoEx);
}

void TItemAppearance::WriteChoices(QString& extraInfo, QString& extraInfoEx) const
{
    // The box switches the frame only: a white background stays as it is.
    if (Border != IsFramed(TSemioSheetItem::SemioTextGetBorder(extraInfo)))
        TSemioSheetItem::SemioTextSetBorder(extraInfo, Border);
    // Code and colour are written together when either changed, so a new shade under the same code
    // is stored too.
    if (Colorize != FLoaded.Colorize || ColorizeColor32 != FLoaded.ColorizeColor32)
        TSemioSheetItem::SemioSetColorize(extraInfo, extraInfoEx, Colorize, ColorizeColor32);
    if (BeforeColorize != FLoaded.BeforeColorize || ReplaceColorInfo != FLoaded.ReplaceColorInfo)
        TSemioSheetItem::SemioSetBeforeColorize(
            extraInfo, extraInfoEx, BeforeColorize, ReplaceColorInfo);
    if (BackgroundColorize != FLoaded.BackgroundColorize
        || BackgroundColor32 != FLoaded.BackgroundColor32)
        TSemioSheetItem::SemioTextSetBackground(
            extraInfo, extraInfoEx, BackgroundColorize, BackgroundColor32);
}

QString TItemAppearance::BuildSemioText() const
{
    // The extended text is built and dropped here; a caller that also needs it uses Build.
    QString text;
    QString textEx;
    Build(text, textEx);
    return text;
}

TColorizeChoice ColorizeNone()
{
    // The value ColorizeColor32 starts with. WriteChoices compares colours even under pcNone, so a
    // colour other than the loaded one counts as a change.
    return { pcNone, Color32FromRaw(0x00FFFEFF) };
}

TColorizeChoice ColorizeGood()
{
    return { pcGood, Color32FromRaw(0xFF007F00) };
}

TColorizeChoice ColorizeWrong()
{
    return { pcWrong, Color32FromRaw(0xFFFF0000) };
}

TColorizeChoice ColorizeColor(TColor32 color)
{
    // Alpha is forced to full before the code is looked up, so 0x00123456 is handled as 0xFF123456
    // and transparency plays no part in the choice.
    const TColor32 opaque = Color32FromRaw(Raw(color) | 0xFF000000u);
    return { TSemioSheetItem::Color32ToColorizeColor(opaque), opaque };
}

QString BeforeColorizeName(TSemioItemBeforeColorize operation)
{
    const int i = int(operation);
    // A value outside 0 to 8 gives "piNone" instead of reading past the table.
    return QString::fromLatin1(BeforeColorizeNames[(i >= 0 && i <= 8) ? i : 0]);
}

TSemioItemBeforeColorize BeforeColorizeFromName(const QString& name)
{
    // The match is exact and case-sensitive, and reverses BeforeColorizeName for each of the nine
    // names.
    for (int i = 0; i <= 8; ++i)
        if (name == QLatin1String(BeforeColorizeNames[i]))
            return TSemioItemBeforeColorize(i);
    return piNone;
}
