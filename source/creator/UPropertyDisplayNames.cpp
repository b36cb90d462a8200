/*
 * Turns internal names of properties, enumeration values and set members into translated text for
 * display, and turns the display text of an enumeration value back into its name. Two constant
 * tables hold the source texts; the first lookup builds hash tables from them, translating as it
 * goes, and later calls share those under one mutex. Properties and set members go through the
 * property table, which also takes in names it did not know. Enumeration values go through a pair
 * of tables keyed by type, one for each direction. The language has to be set before the first
 * lookup, because the stored texts are not translated again.
 */
#include "source/creator/UPropertyDisplayNames.h"

#include "platform/i18n/Gettext.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// N_ only marks a text for the translation catalogue; the translation itself happens when
// TDisplayNameTables is built. Names are matched without regard to case, so two entries that
// differ only in case would collide and the later one would win. The entries from fsBold to
// fsStrikeOut are here and not in EnumEntries because GetSetDisplayText looks up the members of a
// set as property names.
const std::vector<TPropertyDisplayEntry> PropertyEntries {
    { "TFont", N_("Font") },
    { "Font", N_("Font") },
    { "Left", N_("Left") },
    { "Text", N_("Text") },
    { "Top", N_("Top") },
    { "Angle", N_("Angle") },
    { "Regular", N_("Regular") },
    { "Rounded", N_("Rounded") },
    { "Charset", N_("Charset") },
    { "Color", N_("Color") },
    { "Name", N_("Name") },
    { "Size", N_("Size") },
    { "Style", N_("Style") },
    { "Radius", N_("Radius") },
    { "Smooth", N_("Smooth") },
    { "Scale", N_("Scale") },
    { "Transparent", N_("Transparent") },
    { "FillColors", N_("Fill Colors") },
    { "FillStyle", N_("Fill Style") },
    { "BorderWidth", N_("Border Width") },
    { "BorderColor", N_("Border Color") },
    { "BorderStyle", N_("Border Style") },
    { "TextPadding", N_("Text Padding") },
    { "TextOffsetX", N_("Text Offset X") },
    { "TextOffsetY", N_("Text Offset Y") },
    { "TextAlignment", N_("Text Alignment") },
    { "TextOneLine", N_("Text On One Line") },
    { "ExactTextHeight", N_("Exact Text Height") },
    { "IconType", N_("Icon Type") },
    { "fsBold", N_("Bold") },
    { "fsItalic", N_("Italic") },
    { "fsUnderline", N_("Underline") },
    { "fsStrikeOut", N_("Strike Out") },
    { "BalloonPos", N_("Balloon Position") },
    { "AngleStart", N_("Angle Start") },
    { "AngleEnd", N_("Angle End") },
    { "PointCount", N_("Point Count") },
    { "FillWidth", N_("Fill Width") },
    { "TArrow", N_("Arrow") },
    { "ArrowStart", N_("Arrow Start") },
    { "ArrowEnd", N_("Arrow End") },
    { "AutoReverseText", N_("Auto Reverse Text") },
    { "ReverseText", N_("Reverse Text") },
    { "AllowResizing", N_("Allow Resizing") },
    { "ProportionalSizing", N_("Proportional Sizing") },
    { "BackgroundDoReplace", N_("Replace Background") },
    { "BackgroundFillPositionsAsString", N_("Background Fill Positions") },
    { "PrintSemioNames", N_("Print Semio Titles") },
    { "Inspector_Border", N_("Border") },
    { "Inspector_Background", N_("Background") },
    { "Inspector_Colorize", N_("Colorize") },
    { "Inspector_FadeOut", N_("Fade Out") },
    { "Inspector_Inverse", N_("Before Colorize") },
    { "Inspector_BorderInfo_Width", N_("Border Width") },
    { "Inspector_BorderInfo_Round", N_("Border Round") },
    { "Inspector_BorderInfo_Color", N_("Border Color") },
    { "Inspector_Transparent", N_("Transparent") },
    { "TSemioProperties", N_("Properties") },
    { "TSemioActions", N_("Actions") },
    { "TDrawObjLine", N_("Line") },
    { "TDrawObjBezier", N_("Bezier Line") },
    { "TDrawObjRectangle", N_("Rectangle") },
    { "TDrawObjEllipse", N_("Ellipse") },
    { "TDrawObjStar", N_("Star") },
    { "TDrawObjArrow", N_("Arrow") },
    { "TDrawObjArc", N_("Arc") },
    { "TDrawObjWideBezier", N_("Wide Bezier Line") },
    { "TDrawObjText", N_("Text") },
    { "TDrawObjGraphic", N_("Graphic") },
    { "TDrawObjDiamond", N_("Diamond") },
    { "TDrawObjPolygon", N_("Polygon") },
    { "TDrawObjPoint", N_("Point") },
    { "TDrawObjectsSemio", N_("Semio") },
    { "TDrawObjectsSemioPhoto", N_("Photo Semio") },
    { "TDrawObjectsSemioClock", N_("Clock Semio") },
    { "TDrawObjectsSemioTimeTimer", N_("Time Timer Semio") },
    { "TDrawObjectsSemioText", N_("Text Semio") },
    { "TDrawObjSimpleArrow", N_("Simple Arrow") },
    { "TDrawObjectsSemioSymbolset", N_("Semio") },
    { "TDrawObjIcon", N_("Icon") },
    { "TDrawObjTextEx", N_("Text") },
    { "SemioClockColors", N_("Clock Colors") },
    { "TSemioClockColors", N_("Clock Colors") },
    { "ClockType", N_("Type") },
    { "ClockColorsBackground", N_("Background") },
    { "ClockColorsFace", N_("Face") },
    { "ClockColorsNumbers", N_("Numbers") },
    { "ClockColorsHourTicks", N_("Hour Ticks") },
    { "ClockColorsMinuteTicks", N_("Minute Ticks") },
    { "ClockColorsHourHand", N_("Hour Hand") },
    { "ClockColorsMinuteHand", N_("Minute Hand") },
    { "ClockColorsDigitalBackground", N_("Digital Background") },
    { "ClockColorsDigitalNumbers", N_("Digital Numbers") },
    { "SemioTimeTimerColors", N_("Time Timer Colors") },
    { "TSemioTimeTimerColors", N_("Time Timer Colors") },
    { "TimeTimerType", N_("Type") },
    { "TimeTimerColorsBackground", N_("Background") },
    { "TimeTimerColorsFace", N_("Face") },
    { "TimeTimerColorsFacePast", N_("Face Past") },
    { "TimeTimerColorsNumbers", N_("Numbers") },
    { "TimeTimerColorsFiveMinutesTicks", N_("Five Minutes Ticks") },
    { "TimeTimerColorsMinuteTicks", N_("Minute Ticks") },
    { "TimeTimerColorsDigitalBackground", N_("Digital Background") },
    { "TimeTimerColorsDigitalNumbers", N_("Digital Numbers") },
};

// Colour words shared by the colourise and background values.
#define COLOR_WORDS(type, prefix)                                                                  \
    { type, prefix "Red", N_("Red"), true }, { type, prefix "Green", N_("Green"), true },          \
        { type, prefix "Purple", N_("Purple"), true },                                             \
        { type, prefix "Maroon", N_("Maroon"), true },                                             \
        { type, prefix "Olive", N_("Olive"), true }, { type, prefix "Navy", N_("Navy"), true },    \
        { type, prefix "Teal", N_("Teal"), true }, { type, prefix "Gray", N_("Gray"), true },      \
        { type, prefix "Silver", N_("Silver"), true }, { type, prefix "Lime", N_("Lime"), true },  \
        { type, prefix "Yellow", N_("Yellow"), true }, { type, prefix "Blue", N_("Blue"), true },  \
        { type, prefix "Fuchsia", N_("Fuchsia"), true },                                           \
        { type, prefix "Aqua", N_("Aqua"), true },                                                 \
        { type, prefix "LtGray", N_("Light Gray"), true },                                         \
        { type, prefix "DkGray", N_("Dark Gray"), true },                                          \
        { type, prefix "Orange", N_("Orange"), true },                                             \
    {                                                                                              \
        type, prefix "Pink", N_("Pink"), true                                                      \
    }

// Within one type each text has to be different, in every translation too, since GetEnumValueName
// searches by it; of two equal texts only the later value would be found. Across types a text may
// repeat, as "None" does. COLOR_WORDS adds eighteen rows by joining the prefix to each colour
// word, so "pib" gives pibRed with the text "Red". Rows that end in false hold text shown the same
// in every language, such as "30%" for pf3, and so carry no N_.
const std::vector<TEnumDisplayEntry> EnumEntries {
    { "TFillStyle", "fsPlain", N_("Plain"), true },
    { "TFillStyle", "fsGradiant", N_("Gradient"), true },
    { "TFillStyle", "fsRadial", N_("Radial"), true },
    { "TSemioItemBorderStyle", "psSolid", N_("Solid"), true },
    { "TSemioItemBorderStyle", "psDash", N_("Dash"), true },
    { "TSemioItemBorderStyle", "psDot", N_("Dot"), true },
    { "TSemioItemBorderStyle", "psDashDot", N_("Dash Dot"), true },
    { "TSemioItemBorderStyle", "psDashDotDot", N_("Dash Dot Dot"), true },
    { "Boolean", "True", N_("True"), true },
    { "Boolean", "False", N_("False"), true },
    { "TBalloonPos", "bpNone", N_("None"), true },
    { "TBalloonPos", "bpTopLeft", N_("Top Left"), true },
    { "TBalloonPos", "bpTopRight", N_("Top Right"), true },
    { "TBalloonPos", "bpBottomLeft", N_("Bottom Left"), true },
    { "TBalloonPos", "bpBottomRight", N_("Bottom Right"), true },
    { "TArrowHeadStyle", "asNone", N_("None"), true },
    { "TArrowHeadStyle", "asThreePoint", N_("Three Point"), true },
    { "TArrowHeadStyle", "asFourPoint", N_("Four Point"), true },
    { "TArrowHeadStyle", "asSquare", N_("Square"), true },
    { "TArrowHeadStyle", "asDiamond", N_("Diamond"), true },
    { "TArrowHeadStyle", "asCircle", N_("Circle"), true },
    { "TDrawObjIconType", "itIcon", N_("Icon"), true },
    { "TDrawObjIconType", "itText", N_("Text"), true },
    { "TPrintSemioNames", "pnNone", N_("Not"), true },
    { "TPrintSemioNames", "pnBelowSymbol", N_("Below Symbol"), true },
    { "TPrintSemioNames", "pnAboveSymbol", N_("Above Symbol"), true },
    { "TPrintSemioNames", "pnInSymbolTop", N_("In Symbol Top"), true },
    { "TPrintSemioNames", "pnInSymbolBottom", N_("In Symbol Bottom"), true },
    { "TPrintSemioNames", "pnInBorderTop", N_("In Border Top"), true },
    { "TPrintSemioNames", "pnInBorderBottom", N_("In Border Bottom"), true },
    { "TSemioItemBorder", "pbNone", N_("None"), true },
    { "TSemioItemBorder", "pbBorder", N_("Border"), true },
    { "TSemioItemBorder", "pbWhiteBackground", N_("White Background"), true },
    { "TSemioItemBorder", "pbWhiteBackgroundBorder", N_("White Background Border"), true },
    { "TSemioItemColorize", "pcNone", N_("None"), true },
    { "TSemioItemColorize", "pcGood", N_("Good"), true },
    { "TSemioItemColorize", "pcWrong", N_("Wrong"), true },
    COLOR_WORDS("TSemioItemColorize", "pc"),
    { "TSemioItemColorize", "pcSelectedColor", N_("Select a Color..."), true },
    { "TSemioItemBackground", "pibNone", N_("None"), true },
    { "TSemioItemBackground", "pibWhite", N_("White"), true },
    { "TSemioItemBackground", "pibBlack", N_("Black"), true },
    COLOR_WORDS("TSemioItemBackground", "pib"),
    { "TSemioItemBackground", "piSelectedColor", N_("Select a Color..."), true },
    { "TSemioItemBeforeColorize", "piNone", N_("None"), true },
    { "TSemioItemBeforeColorize", "piNegative", N_("Negative"), true },
    { "TSemioItemBeforeColorize", "piGreyScale", N_("Greyscale"), true },
    { "TSemioItemBeforeColorize", "piReplaceColors", N_("Adjust semio"), true },
    { "TSemioItemBeforeColorize", "piFlipHorz", N_("Flip Horzontal"), true },
    { "TSemioItemBeforeColorize", "piFlipVert", N_("Flip Vertical"), true },
    { "TSemioItemBeforeColorize", "piRotate90", N_("Rotate 90"), true },
    { "TSemioItemBeforeColorize", "piRotate180", N_("Rotate 180"), true },
    { "TSemioItemBeforeColorize", "piRotate270", N_("Rotate 270"), true },
    { "TSemioBorderRoundValues", "pbr0", "0", false },
    { "TSemioBorderRoundValues", "pbr8", "8", false },
    { "TSemioBorderRoundValues", "pbr16", "16", false },
    { "TSemioBorderRoundValues", "pbr32", "32", false },
    { "TSemioBorderRoundValues", "pbr48", "48", false },
    { "TSemioBorderRoundValues", "pbr64", "64", false },
    { "TSemioBorderRoundValues", "pbr80", "80", false },
    { "TSemioBorderRoundValues", "pbr96", "96", false },
    { "TSemioBorderRoundValues", "pbr112", "112", false },
    { "TSemioBorderRoundValues", "pbr128", "128", false },
    { "TClockType", "ctAnalog", N_("Analog"), true },
    { "TClockType", "ctLedClock", N_("Led Clock"), true },
    { "TClockType", "ctDigitalClock", N_("Digital Clock"), true },
    { "TTimeTimerType", "ctAnalog60", N_("Analog 60"), true },
    { "TTimeTimerType", "ctAnalog120", N_("Analog 120"), true },
    { "TTimeTimerType", "ctLedClock", N_("Led Clock"), true },
    { "TTimeTimerType", "ctDigitalClock", N_("Digital Clock"), true },
    { "TTimeTimerType", "ctAnalog60Clockwise", N_("Analog 60 Clockwise"), true },
    { "TSemioItemFade", "pfNone", N_("None"), true },
    { "TSemioItemFade", "pf1", "10%", false },
    { "TSemioItemFade", "pf2", "20%", false },
    { "TSemioItemFade", "pf3", "30%", false },
    { "TSemioItemFade", "pf4", "40%", false },
    { "TSemioItemFade", "pf5", "50%", false },
    { "TSemioItemFade", "pf6", "60%", false },
    { "TSemioItemFade", "pf7", "70%", false },
    { "TSemioItemFade", "pf8", "80%", false },
    { "TSemioItemFade", "pf9", "90%", false },
};

#undef COLOR_WORDS

// Every key and every search goes through this, which is what makes the lookups ignore case. A key
// stored without it would not be found if it held a capital letter.
QString Folded(const QString& text)
{
    return text.toCaseFolded();
}

// Joins a type with a value name or a display text into one hash key. The control character
// between them does not occur in the table's names or texts, so the pairs "ab", "c" and "a", "bc"
// get different keys. For TFillStyle and fsPlain the key is "tfillstyle", the separator, then
// "fsplain".
QString PairKey(const QString& a, const QString& b)
{
    return Folded(a) + QChar(0x1F) + Folded(b);
}

// Holds the translated texts for all threads. The enumeration tables are filled in the constructor
// and only read afterwards, while FProperties and FReported still grow during lookups, which is
// why even a plain lookup takes the lock. Results are returned as QString values, so none of them
// refers into a table that a later insert may rearrange.
class TDisplayNameTables
{
public:
    // Needs no lock, since the object is reachable through Tables only once it is fully built.
    TDisplayNameTables()
    {
        for (const TPropertyDisplayEntry& e : PropertyEntries)
            FProperties.insert(Folded(QString::fromLatin1(e.Name)), _(e.Text));
        for (const TEnumDisplayEntry& e : EnumEntries) {
            const QString type = QString::fromLatin1(e.TypeName);
            const QString value = QString::fromLatin1(e.ValueName);
            // Numbers and percentages skip the catalogue and are taken as they stand.
            const QString text = e.Translated ? _(e.Text) : QString::fromUtf8(e.Text);
            FEnumTexts.insert(PairKey(type, value), text);
            // The reverse table is keyed by the text as shown, so after a translation
            // GetEnumValueName expects the translated word, not the English one. The value keeps
            // the spelling of the table, whatever case the caller uses.
            FEnumValues.insert(PairKey(type, text), value);
            // Remembers the type by itself, so that Lookup can tell an unknown type from an
            // unknown value of a known type.
            FEnumTypes.insert(Folded(type));
        }
    }

    // Gives the text of a property name, and for a name outside the table whatever the catalogue
    // has for the name itself. By gettext's convention, a name without a translation comes back
    // unchanged, so an unknown property shows under its own name.
    QString PropertyText(const QString& name)
    {
        const std::scoped_lock lock(FMutex);
        const QString key = Folded(name);
        const auto it = FProperties.constFind(key);
        if (it != FProperties.cend())
            return *it;
        const QString text = _(name);
        // Stored under the folded key, so the first spelling asked for decides the text: after
        // "MyProp", a request for "myprop" gets the text made for "MyProp". The translation is
        // then looked up once for each name.
        FProperties.insert(key, text);
        return text;
    }

    // Serves both directions; only the table passed in differs, and key is a value name or a
    // display text to match. A miss gives an empty string, so callers cannot tell an unknown type
    // from an unknown value by the result.
    QString Lookup(const QHash<QString, QString>& table, const QString& type, const QString& key)
    {
        const std::scoped_lock lock(FMutex);
        const auto it = table.constFind(PairKey(type, key));
        if (it != table.cend())
            return *it;
        // A type without any entry is a gap in the table, not a user's error: it is logged
        // once (lookups happen while rows paint) and its values show no text.
        const QString folded = Folded(type);
        // An unknown value of a known type ends here without a message. The type is compared
        // folded, so spellings that differ only in case are logged as one.
        if (!FEnumTypes.contains(folded) && !FReported.contains(folded)) {
            FReported.insert(folded);
            qWarning().noquote() << "No definitions found of enumeration:" << type;
        }
        return {};
    }

    // Takes no lock itself: Lookup locks FMutex, and std::mutex must not be locked twice by the
    // same thread. The same holds for EnumValue.
    QString EnumText(const QString& type, const QString& value)
    {
        return Lookup(FEnumTexts, type, value);
    }
    QString EnumValue(const QString& type, const QString& text)
    {
        return Lookup(FEnumValues, type, text);
    }
    int Reported()
    {
        // FReported may be growing on another thread, so even reading its size needs the lock.
        const std::scoped_lock lock(FMutex);
        return int(FReported.size());
    }

private:
    // Guards FProperties and FReported, the two members that change after construction.
    std::mutex FMutex;
    QHash<QString, QString> FProperties;
    QHash<QString, QString> FEnumTexts;
    QHash<QString, QString> FEnumValues;
    QSet<QString> FEnumTypes;
    QSet<QString> FReported;
};

TDisplayNameTables& Tables()
{
    // Built on the first call, and C++ lets only one thread build it while others wait. The
    // constructor reads PropertyEntries and EnumEntries, so the first call must not come from the
    // initialiser of a static object in another source file, which may run before those two are
    // filled.
    static TDisplayNameTables tables;
    return tables;
}

} // namespace

QString GetPropertyDisplayName(const QString& name)
{
    return Tables().PropertyText(name);
}

QString GetEnumDisplayName(const QString& typeName, const QString& valueName)
{
    return Tables().EnumText(typeName, valueName);
}

QString GetEnumValueName(const QString& typeName, const QString& displayText)
{
    return Tables().EnumValue(typeName, displayText);
}

// Translates the members of a set written as text, one by one, and keeps the brackets if the text
// began with one: "[fsBold, fsItalic]" becomes "[Bold,Italic]" in English, and "fsBold,fsItalic"
// becomes "Bold,Italic". The result is joined by commas without spaces, whatever the spacing of
// the input.
QString GetSetDisplayText(const QString& setText)
{
    // Text of one character or none gives an empty result, so a lone "[" shows nothing. The empty
    // set "[]" has two characters, passes, and comes out as "[]" again.
    if (setText.size() <= 1)
        return {};
    const bool bracketed = setText.startsWith(u'[');
    // A view into setText, so cutting off the brackets copies nothing; each member becomes a
    // string of its own only for its lookup.
    QStringView inner(setText);
    if (bracketed)
        inner = inner.mid(1);
    // Tested apart from the opening bracket, so a ']' at the end is not taken as part of the last
    // member's name even without a '['.
    if (inner.endsWith(u']'))
        inner.chop(1);
    QStringList shown;
    // Empty parts are skipped, so "[fsBold,,fsItalic]" gives two members. A member without an
    // entry still appears, since PropertyText falls back to its name.
    for (QStringView member : inner.split(u',', Qt::SkipEmptyParts))
        shown.append(GetPropertyDisplayName(member.trimmed().toString()));
    const QString joined = shown.join(u',');
    return bracketed ? u'[' + joined + u']' : joined;
}

// Gives the source rows in table order with their untranslated texts; names that PropertyText
// added at run time are not among them. The reference stays valid until the program's static
// objects are destroyed.
const std::vector<TPropertyDisplayEntry>& PropertyDisplayEntries()
{
    return PropertyEntries;
}

const std::vector<TEnumDisplayEntry>& EnumDisplayEntries()
{
    return EnumEntries;
}

// Counts distinct types, not failed lookups: a type asked for a hundred times adds one. The call
// builds the tables if nothing has used them yet, and then gives 0.
int UnknownEnumTypesReported()
{
    return Tables().Reported();
}
