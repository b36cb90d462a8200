/*
 * Builds the HTML of the colour and list drop-downs, both the closed box and the popup below it. A
 * popup is a TColorSections list: sections are added in display order, and its GetHTML writes the
 * style sheet and then the markup of each section. CreateStandardColorSections fills such a list
 * from the include flags, the administrator's colours, a fixed colour table and the user's
 * history; functions set through SetColorSectionSources replace the two settings lookups.
 * SelectedColorCaption searches a loaded popup by its color attribute, so colours must be written
 * there in the form ColorToHtml gives.
 */
#include "source/sheets/UHTMLContent.h"

#include "source/sheets/UHtmlDocument.h"
#include "source/sheets/UItemListColors.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/symbols/USemioItemColorize.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Further administrator colours are left out of the popup: of 15, the first 11 appear.
constexpr int MaxAdminColors = 11;
// The 20 default colours therefore fill two rows.
constexpr int SwatchesPerRow = 10;

// One set for the whole process, created on first use; a function that is not set leaves the
// lookup to the settings.
TColorSectionSources& Sources()
{
    static TColorSectionSources sources;
    return sources;
}

// Begins with a space so that attributes can be appended one after another. The value is escaped
// so that a quote cannot end it early, and both texts go into a single arg call, so a "%1" inside
// the value is not replaced.
QString Attr(const char* name, const QString& value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), HtmlEscape(value));
}

// Loads the list from the settings again on each call, so a changed preset shows in the next popup
// built.
std::vector<std::pair<QString, TColor32>> AdminColorsFromSettings()
{
    TItemListColors colors;
    colors.LoadFromSettings(SettingsAdminInstance());
    std::vector<std::pair<QString, TColor32>> result;
    for (int i = 0; i < colors.Count(); ++i)
        result.emplace_back(colors.Item(i).Name(), colors.Item(i).Color());
    return result;
}

// The default colours: their table value and caption, in the order of the grid.
struct TDefaultColor
{
    TSemioItemColorize Colorize;
    // Kept untranslated: N_ only marks the text for translation, and _() looks it up when a popup
    // is built, in the language then active.
    const char* Name;
};
// The order here is the order of the swatches. White and black come from the pcWrong and pcGood
// entries.
constexpr TDefaultColor DefaultColors[] = { { pcWrong, N_("White") }, { pcGood, N_("Black") },
    { pcRed, N_("Red") }, { pcGreen, N_("Green") }, { pcYellow, N_("Yellow") },
    { pcOrange, N_("Orange") }, { pcBlue, N_("Blue") }, { pcPink, N_("Pink") },
    { pcPurple, N_("Purple") }, { pcMaroon, N_("Maroon") }, { pcOlive, N_("Olive") },
    { pcNavy, N_("Navy") }, { pcTeal, N_("Teal") }, { pcGray, N_("Gray") },
    { pcSilver, N_("Silver") }, { pcLime, N_("Lime") }, { pcFuchsia, N_("Fuchsia") },
    { pcAqua, N_("Aqua") }, { pcLtGray, N_("Light Gray") }, { pcDkGray, N_("Dark Gray") } };

} // namespace

// Replaces both functions together; passing an empty set brings back the settings as the source.
void SetColorSectionSources(TColorSectionSources sources)
{
    Sources() = std::move(sources);
}

QString ColorToHtml(TColor32 color)
{
    // Drops the alpha and pads to six capital digits: 0xFF00000A becomes #00000A. Without the
    // padding, small values would not be valid CSS colours.
    return u'#' + QString::number(Raw(color) & 0xFFFFFFu, 16).toUpper().rightJustified(6, u'0');
}

TColor32 StyledColorToColor32(TColor color)
{
    return ColorToColor32(color);
}

// Finds the caption of the popup element with this colour. Without a popup, a match or a caption,
// the six hex digits without the # serve instead. Alpha plays no part, since ColorToHtml leaves it
// out.
QString SelectedColorCaption(THtDocument* dropdown, TColor32 color)
{
    if (dropdown)
        if (THtElement* element
            = dropdown->FindByAttribute(QStringLiteral("color"), ColorToHtml(color));
            element && !element->Attribute(QStringLiteral("text")).isEmpty())
            return element->Attribute(QStringLiteral("text"));
    return ColorToHtml(color).mid(1);
}

QString SelectedColorCss(TColor32 color)
{
    // Opaque colours keep the short hex form; others need rgba, because ColorToHtml would lose
    // their alpha.
    if (AlphaComponent(color) == 255)
        return ColorToHtml(color);
    // "0.0#": at least one decimal, at most two, always a point.
    QString alpha = QString::number(AlphaComponent(color) / 255.0, 'f', 2);
    // Removes one zero at most: alpha 128 gives 0.50 and then 0.5, alpha 64 stays 0.25, and alpha
    // 0 ends as 0.0.
    if (alpha.endsWith(u'0'))
        alpha.chop(1);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(RedComponent(color))
        .arg(GreenComponent(color))
        .arg(BlueComponent(color))
        .arg(alpha);
}

TColorSection::TColorSection(QString strName, QString strId)
    : FName(std::move(strName))
    , FId(std::move(strId))
{ }

TColorSectionAuto::TColorSectionAuto(QString strName, QString strId, bool blnShowColor)
    : TColorSection(std::move(strName), std::move(strId))
    , FShowColor(blnShowColor)
{ }

QString TColorSectionAuto::GetHTML() const
{
    // The caption is written twice, as the visible text and as the text attribute; the colors
    // class is added only with a swatch, whose size comes from the ".colors div" rule.
    QString html = QStringLiteral("<div class=\"") + (FShowColor ? QStringLiteral("colors ") : "")
        + QStringLiteral("auto closeclick\"") + Attr("id", FId) + Attr("text", FName) + u'>';
    if (FShowColor)
        html += QStringLiteral("<div style=\"background-color: #000\"") + Attr("text", FName)
            + QStringLiteral("></div>");
    return html + HtmlEscape(FName) + QStringLiteral("</div>");
}

TColorSectionTitle::TColorSectionTitle(QString strTitle, QString strId)
    : TColorSection(std::move(strTitle), std::move(strId))
{ }

QString TColorSectionTitle::GetHTML() const
{
    // The id is not written for a title; TColorSectionColors, which builds on this class, gives it
    // to its swatches.
    return QStringLiteral("<div class=\"title\">") + HtmlEscape(FName) + QStringLiteral("</div>");
}

TColorSectionHR::TColorSectionHR()
    : TColorSection(QString(), QString())
{ }

QString TColorSectionHR::GetHTML() const
{
    return QStringLiteral("<hr>");
}

TColorSectionColor::TColorSectionColor(QString strName, QString strId, QString strColor)
    : TColorSection(std::move(strName), std::move(strId))
    , FColor(std::move(strColor))
{ }

QString TColorSectionColor::GetHTML() const
{
    // The row and the swatch inside it both carry color and text, so either element yields the
    // choice, while the id sits on the swatch alone.
    return QStringLiteral("<div class=\"colors auto\"") + Attr("color", FColor)
        + Attr("text", FName) + QStringLiteral("><div") + Attr("id", FId)
        + Attr("style", QStringLiteral("background-color: ") + FColor) + Attr("color", FColor)
        + Attr("text", FName) + QStringLiteral("></div>") + HtmlEscape(FName)
        + QStringLiteral("</div>");
}

TColorSectionColors::TColorSectionColors(QString strName, QString strId)
    : TColorSectionTitle(std::move(strName), std::move(strId))
{ }

QString TColorSectionColors::GetHTML() const
{
    // The title is written even when there are no colours, so an empty history still shows its
    // heading.
    QString html = TColorSectionTitle::GetHTML();
    // Steps through the colours one row at a time: 23 entries make rows of 10, 10 and 3, the last
    // cut short by the min below.
    for (qsizetype row = 0; row < FColors.size(); row += SwatchesPerRow) {
        html += QStringLiteral("<div class=\"colors colors2\">");
        for (qsizetype i = row; i < std::min(row + SwatchesPerRow, FColors.size()); ++i) {
            const QString& entry = FColors[i];
            // An entry is a colour with an optional caption. Only the first comma splits, so a
            // caption may contain commas itself; without a comma the colour is its own caption, as
            // in the history.
            const qsizetype comma = entry.indexOf(u',');
            const QString color = comma < 0 ? entry : entry.left(comma);
            const QString caption = comma < 0 ? entry : entry.mid(comma + 1);
            html += QStringLiteral("<div")
                + Attr("style", QStringLiteral("background-color: ") + color) + Attr("id", FId)
                + Attr("color", color) + Attr("text", caption) + QStringLiteral("></div>");
        }
        html += QStringLiteral("</div><br>");
    }
    return html;
}

// Carries no color or text attribute, since this entry stands for no particular colour.
QString TColorSectionDialog::GetHTML() const
{
    return QStringLiteral("<div class=\"auto\"") + Attr("id", FId)
        + QStringLiteral(" style=\"border: solid #eee 1px; border-radius: 3px\">")
        + HtmlEscape(FName) + QStringLiteral("</div>");
}

TListSection::TListSection(QString strName, QString strId, int iImageIndex)
    : TColorSection(std::move(strName), std::move(strId))
    , FImageIndex(iImageIndex)
{ }

QString TListSection::GetHTML() const
{
    QString html = QStringLiteral("<div class=\"auto closeclick item\"") + Attr("id", FId)
        + Attr("text", FName);
    // -1 means no picture; 0 is a valid index.
    if (FImageIndex != -1)
        html += Attr("imageindex", QString::number(FImageIndex));
    // The attribute holds the full extra text, while the row itself shows just a fixed, translated
    // link caption further down.
    if (!FMore.isEmpty())
        html += Attr("more", FMore);
    // Only a flag is written for each button; the section adds no button markup.
    if (FButton1)
        html += Attr("button1", QStringLiteral("show"));
    if (FButton2)
        html += Attr("button2", QStringLiteral("show"));
    html += u'>';
    // The src is the bare index and not a path, so whatever displays the HTML has to supply the
    // picture for that number.
    if (FImageIndex != -1)
        html += QStringLiteral("<img id=\"img\" class=\"closeclick left\"")
            + Attr("src", QString::number(FImageIndex))
            + QStringLiteral("><span class=\"closeclick left\">&nbsp;&nbsp;</span>");
    html += QStringLiteral("<div class=\"left closeclick\">") + HtmlEscape(FName)
        + QStringLiteral("</div>");
    if (!FMore.isEmpty())
        html += QStringLiteral("<div class=\"right more\">") + HtmlEscape(_("More information"))
            + QStringLiteral("</div>");
    return html + QStringLiteral("</div>");
}

TListSectionMore::TListSectionMore(QString strName, QString strId, int iImageIndex, QString strMore)
    : TListSection(std::move(strName), std::move(strId), iImageIndex)
{
    // Set in the body because FMore belongs to a base class and cannot appear in this initialiser
    // list.
    FMore = std::move(strMore);
}

TListSectionButton1::TListSectionButton1(
    QString strName, QString strId, int iImageIndex, QString strMore)
    : TListSectionMore(std::move(strName), std::move(strId), iImageIndex, std::move(strMore))
{
    FButton1 = true;
}

QString TColorSections::GetHTML() const
{
    // The style sheet is placed in the body, ahead of the sections that use its classes.
    QString html = QStringLiteral("<html><body style=\"background: white\"><style>")
        + THTMLContent::ColorSectionsCSS() + QStringLiteral("</style>");
    for (const auto& section : FItems)
        html += section->GetHTML() + CRLF;
    return html + QStringLiteral("</body></html>");
}

// Adds the standard sections in the order they appear. The flags govern just the entries at the
// top; the default colours, the history and the entry for other colours are added in any case.
void CreateStandardColorSections(TColorSections& sections, TIncludeColorSections includes)
{
    // The final true asks for the black swatch; the entries below leave it out.
    if (includes & Include(icsAuto))
        sections.Add<TColorSectionAuto>(_("Auto"), QStringLiteral("auto"), true);
    if (includes & Include(icsNone))
        sections.Add<TColorSectionAuto>(_("None"), QStringLiteral("none"));
    // One flag brings both entries, so neither can be had alone.
    if (includes & Include(icsGoodWrong)) {
        sections.Add<TColorSectionAuto>(_("Good"), QStringLiteral("good"));
        sections.Add<TColorSectionAuto>(_("Wrong"), QStringLiteral("wrong"));
    }

    const auto adminColors
        = Sources().AdminColors ? Sources().AdminColors() : AdminColorsFromSettings();
    // With no administrator colours the heading is left out too, unlike the history.
    if (!adminColors.empty()) {
        sections.Add<TColorSectionTitle>(_("Colors List"));
        const std::size_t count = std::min<std::size_t>(adminColors.size(), MaxAdminColors);
        for (std::size_t i = 0; i < count; ++i)
            sections.Add<TColorSectionColor>(
                adminColors[i].first, QStringLiteral("color"), ColorToHtml(adminColors[i].second));
    }

    // Add returns the new section, which is then filled in place before the next one is added.
    auto& defaults
        = sections.Add<TColorSectionColors>(_("Default Colors"), QStringLiteral("color"));
    // Colour first, then comma and caption, as TColorSectionColors::GetHTML splits it. The hex
    // form contains no comma, so a translated caption cannot disturb the split.
    for (const TDefaultColor& color : DefaultColors)
        defaults.Colors().append(
            ColorToHtml(SemioItemColorizeToColor32(color.Colorize)) + u',' + _(color.Name));

    auto& history = sections.Add<TColorSectionColors>(_("History"), QStringLiteral("color"));
    const QStringList entries = Sources().ColorHistory ? Sources().ColorHistory()
                                                       : SettingsUserInstance().GetColorHistory();
    for (const QString& entry : entries) {
        // History entries are hex texts; one that does not parse is skipped without affecting the
        // rest. They are read unsigned, so that eight digits with the top bit set are accepted,
        // and the same bits then form a TColor, which is converted to a TColor32 before it is
        // written.
        bool ok = false;
        const uint value = entry.toUInt(&ok, 16);
        if (ok)
            history.Colors().append(
                ColorToHtml(StyledColorToColor32(ColorFromRaw(std::int32_t(value)))));
    }

    sections.Add<TColorSectionDialog>(_("Other Colors"), QStringLiteral("other"));
}

// Builds the closed colour box. It does not take the current choice: the swatch starts black and
// the text as a blank, both with ids by which they can be found and changed.
QString THTMLContent::ColorCombo_Combo(int iImageIndex, bool blnAddText, int iBoxSize) const
{
    // The pattern below uses %1 for width and height, so one value keeps the swatch square: 12
    // gives 12px by 12px. Pictures stay at 16px whatever the box size.
    const QString box = QString::number(iBoxSize);
    QString html = QStringLiteral("<html><head><style>")
        + QStringLiteral(".colors div {float: left; border: solid silver 1px; width: %1px; "
                         "height: %1px; margin: 1px 2px 0px 2px;}")
              .arg(box)
        + CRLF
        + QStringLiteral(
            ".colors img {float: left; width: 16px; height: 16px; margin: 1px 2px 0px 2px;} ")
        + CRLF
        + QStringLiteral(
            ".auto {color: navy; font-size: 13px; font-family: 'Arial'; padding: 1px 1px; }")
        + CRLF + QStringLiteral(".button { color: blue; } ") + CRLF
        + QStringLiteral(".hide {display: none; } ") + CRLF
        + QStringLiteral(".button:hover { color: red; } ") + CRLF
        + QStringLiteral(".right { float: right; margin-top: 1px}")
        + QStringLiteral("</style></head><body id=\"body\">")
        + QStringLiteral("<div class=\"colors auto dropdown\" height=\"18px\">")
        + QStringLiteral("<div id=\"background-color\" class=\"dropdown\" "
                         "style=\"background-color:#000000;\"></div>");
    if (iImageIndex != -1)
        html += QStringLiteral("<img id=\"img\" class=\"dropdown\"")
            + Attr("src", QString::number(iImageIndex)) + u'>';
    if (blnAddText)
        html += QStringLiteral("<span id=\"text\" class=\"auto dropdown\">&nbsp;</span>");
    return html
        + QStringLiteral("<span class=\"right button dropdown\"><i class=\"fa "
                         "fa-chevron-down\"></i></span></div></body></html>");
}

// Builds the closed list box. Here iBoxSize sets the size of the picture, as there is no colour
// swatch.
QString THTMLContent::ListCombo_Combo(
    int iImageIndex, int iBoxSize, const QString& strButton1, const QString& strButton2) const
{
    const QString box = QString::number(iBoxSize);
    QString html = QStringLiteral("<html><head><style>")
        + QStringLiteral(
            ".items img {float: left; width: %1px; height: %1px; margin: 1px 2px 0px 2px;}")
              .arg(box)
        + CRLF
        + QStringLiteral(
            ".auto {color: navy; font-size: 13px; font-family: 'Arial'; padding: 1px 1px; }")
        + CRLF
        + QStringLiteral(".button { color: blue; margin-right: 2px; margin-left: 2px; font-size: "
                         "13px; font-family: 'Arial'; padding: 1px 1px;} ")
        + CRLF + QStringLiteral(".hide {display: none; } ") + CRLF
        + QStringLiteral(".button:hover { color: red;} ") + CRLF
        + QStringLiteral(".right { float: right; margin-top: 1px}") + CRLF
        + QStringLiteral(".left { float: left; margin-top: 1px}")
        + QStringLiteral("</style></head><body id=\"body\" class=\"dropdown\">")
        + QStringLiteral("<div id=\"container\" class=\"items auto dropdown\">");
    if (iImageIndex != -1)
        html += QStringLiteral("<img id=\"img\" class=\"dropdown left\"")
            + Attr("src", QString::number(iImageIndex)) + u'>';
    // Elements floated right line up from the edge inwards in the order written, so the arrow
    // stands outermost, then button 1, then button 2.
    html += QStringLiteral("<span id=\"dropdown\" class=\"right button dropdown\"><i class=\"fa "
                           "fa-chevron-down dropdown\"></i></span>");
    // Button markup goes in as it is: it is never run through a format routine.
    if (!strButton1.isEmpty())
        html += QStringLiteral("<span id=\"button1\" class=\"right button\">") + strButton1
            + QStringLiteral("</span>");
    if (!strButton2.isEmpty())
        html += QStringLiteral("<span id=\"button2\" class=\"right button\">") + strButton2
            + QStringLiteral("</span>");
    return html
        + QStringLiteral(
            "<span id=\"text\" class=\"auto dropdown left\">&nbsp;</span></div></body></html>");
}

QString THTMLContent::ColorCombo_HTML(const TColorSections& sections) const
{
    return sections.GetHTML();
}

// Builds the standard sections for this one call; the returned text does not depend on the list,
// which ends with the function.
QString THTMLContent::ColorCombo_HTML(TIncludeColorSections includes) const
{
    TColorSections sections;
    CreateStandardColorSections(sections, includes);
    return sections.GetHTML();
}

// Holds page rules only: full height, no margins, and a white background that turns beige under
// the pointer.
QString THTMLContent::FontAwesomeCSS()
{
    return QStringLiteral("html,body { height: 100% } body { margin: 0; padding: 0; background: "
                          "white }body:hover { background: beige; }");
}

QString THTMLContent::ColorSectionsCSS()
{
    // Order matters where rules weigh the same: ".colors2 div" must follow ".colors div" for its
    // -1px margins to replace the 0px ones, which draws the rows of swatches together. The
    // ".item:after" rule clears the floats, so that a list row encloses its floated picture, text
    // and link.
    return QStringList {
        QStringLiteral(".colors div {float: left; border: solid silver 1px; width: 12px; "
                       "height: 12px; margin: 0px 2px;}"),
        QStringLiteral(".colors div:hover {z-index: 2; border-color: orange; box-shadow: 0px "
                       "0px 2px orange; }"),
        QStringLiteral(".colors2 div {margin-top: -1px; margin-bottom: -1px}"),
        QStringLiteral(".colors2 {clear: both}"),
        QStringLiteral(".title {clear: both; background: #dde7ee; color: navy; font-size: 13px; "
                       "font-family: 'Arial'; padding: 2px 3px; margin: 3px 0px}"),
        QStringLiteral(".item:after { content: \".\"; visibility: hidden; display: block; "
                       "height: 0; clear: both; }"),
        QStringLiteral(".auto {color: navy; font-size: 13px; font-family: 'Arial'; padding: 3px "
                       "3px}"),
        QStringLiteral(".auto:hover {background: linear-gradient(top, #fff6d4, #ffe08c)}"),
        QStringLiteral(".left { float: left}"),
        QStringLiteral(".right { float: right}"),
        QStringLiteral(".more {color: blue; }"),
        QStringLiteral(".more:hover {text-decoration: underline; }"),
    }
               .join(CRLF)
        + CRLF;
}

// Created on the first call and shared from then on.
THTMLContent& HTMLContentInstance()
{
    static THTMLContent instance;
    return instance;
}
