/*
 * Changes the border, colour, background, fade and image operation codes that an item keeps in its
 * two text fields, and supplies the entries of the matching menus. The commands that change an
 * item edit copies of its texts and finish in Store, which compares them with the old ones and so
 * decides the returned value. The menu tables carry the codes that the commands take, and the same
 * code can mean different things in two menus, so a tag belongs with the command of its own menu.
 */
#include "source/sheets/editor/USemioSheetItemCommands.h"

#include "source/sheets/UExtraInfoEx.h"
#include "platform/i18n/Gettext.h"

namespace {

// Opaque blue: the starting colour of a colour question about an item without one.
constexpr TColor32 DefaultQuestionColor = Color32FromRaw(0xFF0000FF);

// Stores the texts; true when they differ from what the item held.
bool Store(TEasySemioSheetItem& item, const QString& extraInfo, const QString& extraInfoEx)
{
    if (extraInfo == item.ExtraInfo && extraInfoEx == item.ExtraInfoEx)
        return false;
    // A command that changes one text passes the item's own string for the other, so one of these
    // may assign a string to itself, which QString allows.
    item.ExtraInfo = extraInfo;
    item.ExtraInfoEx = extraInfoEx;
    return true;
}

// The named colours the colour submenus share, after their first entries.
void AddNamedColors(std::vector<TItemMenuEntry>& entries)
{
    // Both colour menus call this last, so an entry added here appears at the end of both.
    entries.insert(entries.end(),
        { { N_("Yellow"), pcYellow }, { N_("Orange"), pcOrange }, { N_("Blue"), pcBlue },
            { N_("Pink"), pcPink }, { N_("Purple"), pcPurple }, { N_("Maroon"), pcMaroon },
            { N_("Olive"), pcOlive }, { N_("Navy"), pcNavy }, { N_("Teal"), pcTeal },
            { N_("Gray"), pcGray }, { N_("Silver"), pcSilver }, { N_("Lime"), pcLime },
            { N_("Fuchsia"), pcFuchsia }, { N_("Aqua"), pcAqua }, { N_("Light Gray"), pcLtGray },
            { N_("Dark Gray"), pcDkGray } });
}

// In the background code pcGood stands for black and pcWrong for white.
TColor32 BackgroundCodeColor(TSemioItemColorize code)
{
    if (code == pcGood)
        return Color32FromRaw(0xFF000000);
    if (code == pcWrong)
        return Color32FromRaw(0xFFFFFFFF);
    return TSemioSheetItem::ColorizeColorToColor32(code);
}

} // namespace

bool ItemBorderOn(const TEasySemioSheetItem& item)
{
    // A white background without a frame, pbWhiteBackground, counts as off.
    const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(item.ExtraInfo);
    return border == pbBorder || border == pbWhiteBackgroundBorder;
}

bool ApplyItemBorder(TEasySemioSheetItem& item, const TItemBorder& border)
{
    // Edited as copies, because Store needs the item's old texts intact to tell whether anything
    // changed.
    QString extraInfo = item.ExtraInfo;
    QString extraInfoEx = item.ExtraInfoEx;
    TSemioSheetItem::SemioTextSetBorder(extraInfo, border.On);
    TSemioSheetItem::SemioSetBorderInfo(
        extraInfo, extraInfoEx, border.Width, border.Round, border.Style, border.Color);
    return Store(item, extraInfo, extraInfoEx);
}

bool ApplyItemBorderSwitch(TEasySemioSheetItem& item, bool on)
{
    QString extraInfo = item.ExtraInfo;
    TSemioSheetItem::SemioTextSetBorder(extraInfo, on);
    return Store(item, extraInfo, item.ExtraInfoEx);
}

bool AllItemsHaveSameBorder(const std::vector<TEasySemioSheetItem>& items)
{
    if (items.size() <= 1)
        return true;
    // Shared by all reads and not reset between them, which makes the result depend on item order.
    // If the first item has width 3 and the second has no values, the second reads as 3 and
    // matches; the other way round, 0 is compared with 3 and they differ. Only the switch is set
    // afresh for each item.
    TItemBorder values;
    auto read = [&values](const TEasySemioSheetItem& item) {
        TSemioSheetItem::SemioGetBorderInfo(item.ExtraInfo, item.ExtraInfoEx, values.Width,
            values.Round, values.Style, values.Color);
        values.On = ItemBorderOn(item);
        return values;
    };
    const TItemBorder first = read(items.front());
    for (std::size_t i = 1; i < items.size(); ++i) {
        const TItemBorder other = read(items[i]);
        if (other.On != first.On || other.Width != first.Width || other.Round != first.Round
            || other.Color != first.Color || other.Style != first.Style)
            return false;
    }
    return true;
}

bool ApplyItemColorize(TEasySemioSheetItem& item, TSemioItemColorize code, TColor32 color)
{
    QString extraInfo = item.ExtraInfo;
    QString extraInfoEx = item.ExtraInfoEx;
    TSemioSheetItem::SemioSetColorize(extraInfo, extraInfoEx, code, color);
    return Store(item, extraInfo, extraInfoEx);
}

TColor32 ItemColorizeColor(const TEasySemioSheetItem& item)
{
    return TExtraInfoEx(item.ExtraInfoEx).GetColorizeColor32(DefaultQuestionColor);
}

bool ApplyItemFaceColors(TEasySemioSheetItem& item, bool timer, const QString& colors)
{
    // The whole text is parsed and written out again, so the other settings it holds travel
    // through this object along with the new colours.
    TExtraInfoEx ex(item.ExtraInfoEx);
    if (timer)
        ex.SetTimeTimerColors(colors);
    else
        ex.SetClockColors(colors);
    return Store(item, item.ExtraInfo, ex.GetAsString());
}

bool ApplyItemFade(TEasySemioSheetItem& item, TSemioItemFade fade)
{
    if (item.Tag == SEMIONR_SPACE)
        return false;
    QString extraInfo = item.ExtraInfo;
    TSemioSheetItem::SemioTextSetFade(extraInfo, fade);
    return Store(item, extraInfo, item.ExtraInfoEx);
}

bool ApplyItemBeforeColorize(TEasySemioSheetItem& item, TSemioItemBeforeColorize operation)
{
    QString extraInfo = item.ExtraInfo;
    QString extraInfoEx = item.ExtraInfoEx;
    // The setter takes the operation and the colour replacements together, so the stored
    // replacements are read first and handed back. The operation that was read is dropped.
    QString replaceColors;
    (void)TSemioSheetItem::SemioGetBeforeColorize(extraInfo, extraInfoEx, replaceColors);
    TSemioSheetItem::SemioSetBeforeColorize(extraInfo, extraInfoEx, operation, replaceColors);
    return Store(item, extraInfo, extraInfoEx);
}

bool BackgroundGivesColor(int tag)
{
    return tag >= 0 || tag == SEMIONR_TEXT || tag == SEMIONR_HTML || tag == SEMIONR_CORVALE
        || tag == SEMIONR_TEXTBAR || tag == SEMIONR_EMOJI;
}

bool BackgroundChangeable(int tag)
{
    // A photo can be changed but offers no starting colour, since it takes only black or white.
    return tag == SEMIONR_PHOTO || BackgroundGivesColor(tag);
}

TColor32 ItemBackgroundColor(const TEasySemioSheetItem& item)
{
    return TExtraInfoEx(item.ExtraInfoEx).GetBackgroundColor32(DefaultQuestionColor);
}

bool ApplyItemBackground(TEasySemioSheetItem& item, TSemioItemColorize code, TColor32 chosen)
{
    QString extraInfo = item.ExtraInfo;
    QString extraInfoEx = item.ExtraInfoEx;
    // A photo's frame and white ground share one border code, so the frame is read first and kept.
    // White on a framed photo gives pbWhiteBackgroundBorder; black on an unframed white one gives
    // pbNone. Other codes leave the photo as it is.
    if (item.Tag == SEMIONR_PHOTO) {
        if (code != pcGood && code != pcWrong)
            return false;
        const bool white = code == pcWrong;
        const TSemioItemBorder border = TSemioSheetItem::SemioTextGetBorder(extraInfo);
        const bool framed = border == pbBorder || border == pbWhiteBackgroundBorder;
        TSemioSheetItem::SemioTextSetBorder(extraInfo,
            white ? (framed ? pbWhiteBackgroundBorder : pbWhiteBackground)
                  : (framed ? pbBorder : pbNone));
        return Store(item, extraInfo, extraInfoEx);
    }
    if (!BackgroundGivesColor(item.Tag))
        return false;
    // Must come before the code is stored below, so that white on a text item is saved as pcNone.
    if ((item.Tag == SEMIONR_TEXT || item.Tag == SEMIONR_HTML) && code == pcWrong)
        code = pcNone;
    // A text bar gets a colour for every code: white for pcNone, the chosen one for
    // pcSelectedColor, otherwise the code's own. Other items write a colour only for
    // pcSelectedColor; with any other code, a colour chosen earlier stays in the extended text and
    // only the code changes.
    if (code == pcSelectedColor || item.Tag == SEMIONR_TEXTBAR) {
        TExtraInfoEx ex(extraInfoEx);
        if (code == pcSelectedColor)
            ex.SetBackgroundColor32(chosen);
        else if (code == pcNone)
            ex.SetBackgroundColor32(Color32FromRaw(0xFFFFFFFF));
        else
            ex.SetBackgroundColor32(BackgroundCodeColor(code));
        extraInfoEx = ex.GetAsString();
    }
    TSemioSheetItem::SemioTextSetBackground(extraInfo, code);
    return Store(item, extraInfo, extraInfoEx);
}

QString ChangeTitlePattern(const QString& pattern, int k, int position)
{
    // With k 2 and position 5, "#j#-#l#" becomes "3-6". The replacements run in turn, so markers
    // that share a "#" don't both work: "#i#j#" becomes "2j#".
    QString result = pattern;
    result.replace(QLatin1String("#i#"), QString::number(k));
    result.replace(QLatin1String("#j#"), QString::number(k + 1));
    result.replace(QLatin1String("#k#"), QString::number(position));
    result.replace(QLatin1String("#l#"), QString::number(position + 1));
    return result;
}

const std::vector<TItemMenuEntry>& ColorizeMenuEntries()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TItemMenuEntry> entries = [] {
        // Tags are not unique here: the separator has pcNone like the first entry, and both
        // questions have pcSelectedColor. Ask must be looked at before Tag.
        std::vector<TItemMenuEntry> list { { N_("None"), pcNone }, { N_("Good"), pcGood },
            { N_("Wrong"), pcWrong }, { N_("Red"), pcRed }, { N_("Green"), pcGreen },
            { "", pcNone, TItemMenuEntry::separator },
            { N_("Select a Color..."), pcSelectedColor, TItemMenuEntry::askPicker },
            { N_("Select from Color List..."), pcSelectedColor, TItemMenuEntry::askColorList } };
        AddNamedColors(list);
        return list;
    }();
    return entries;
}

const std::vector<TItemMenuEntry>& BackgroundMenuEntries()
{
    static const std::vector<TItemMenuEntry> entries = [] {
        // Black and White carry pcGood and pcWrong, the meaning ApplyItemBackground gives these
        // codes; passed to ApplyItemColorize they would mean good and wrong.
        std::vector<TItemMenuEntry> list { { N_("None"), pcNone },
            { N_("Select a Color..."), pcSelectedColor, TItemMenuEntry::askPicker },
            { N_("Select from Color List..."), pcSelectedColor, TItemMenuEntry::askColorList },
            { N_("Black"), pcGood }, { N_("White"), pcWrong }, { N_("Red"), pcRed },
            { N_("Green"), pcGreen } };
        AddNamedColors(list);
        return list;
    }();
    return entries;
}

const std::vector<TItemMenuEntry>& FadeOutMenuEntries()
{
    // The percentages contain no words to translate, so only the first caption is marked with N_.
    static const std::vector<TItemMenuEntry> entries { { N_("None"), pfNone }, { "10%", pf1 },
        { "20%", pf2 }, { "30%", pf3 }, { "40%", pf4 }, { "50%", pf5 }, { "60%", pf6 },
        { "70%", pf7 }, { "80%", pf8 }, { "90%", pf9 } };
    return entries;
}

const std::vector<TItemMenuEntry>& BeforeColorizeMenuEntries()
{
    // No entry sets Ask, not even piReplaceColors; ApplyItemBeforeColorize by itself only reuses
    // the replacements already in the item.
    static const std::vector<TItemMenuEntry> entries { { N_("Nothing"), piNone },
        { N_("Make Negative"), piNegative }, { N_("Make Greyscale"), piGreyScale },
        { N_("Adjust Semio..."), piReplaceColors }, { N_("Flip Horzontal"), piFlipHorz },
        { N_("Flip Vertical"), piFlipVert }, { N_("Rotate 90"), piRotate90 },
        { N_("Rotate 180"), piRotate180 }, { N_("Rotate 270"), piRotate270 } };
    return entries;
}
