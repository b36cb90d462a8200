#include "source/creator/ui/UDrawObjInspect.h"

#include "source/creator/UDrawObjLayers.h"
#include "source/creator/UDrawObjectsSemio.h"
#include "source/creator/UFont.h"
#include "source/creator/UPropertyDisplayNames.h"
#include "source/creator/UPropertyRegistry.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"

#include "platform/i18n/Gettext.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct TNamedValue
{
    const char* Name;
    int Value;
};

// Colours in the platform's blue-green-red order.
constexpr std::array<TNamedValue, 18> ColorTable { {
    { N_("Black"), 0x000000 },
    { N_("Maroon"), 0x000080 },
    { N_("Green"), 0x008000 },
    { N_("Olive"), 0x008080 },
    { N_("Navy"), 0x800000 },
    { N_("Purple"), 0x800080 },
    { N_("Teal"), 0x808000 },
    { N_("Gray"), 0x808080 },
    { N_("Silver"), 0xC0C0C0 },
    { N_("Red"), 0x0000FF },
    { N_("Lime"), 0x00FF00 },
    { N_("Yellow"), 0x00FFFF },
    { N_("Blue"), 0xFF0000 },
    { N_("Fuchsia"), 0xFF00FF },
    { N_("Aqua"), 0xFFFF00 },
    { N_("Light Gray"), 0xC0C0C0 },
    { N_("Dark Gray"), 0x808080 },
    { N_("White"), 0xFFFFFF },
} };

constexpr std::array<TNamedValue, 18> CharsetTable { {
    { "ANSI_CHARSET", 0 },
    { "DEFAULT_CHARSET", 1 },
    { "SYMBOL_CHARSET", 2 },
    { "MAC_CHARSET", 77 },
    { "SHIFTJIS_CHARSET", 128 },
    { "HANGEUL_CHARSET", 129 },
    { "JOHAB_CHARSET", 130 },
    { "GB2312_CHARSET", 134 },
    { "CHINESEBIG5_CHARSET", 136 },
    { "GREEK_CHARSET", 161 },
    { "TURKISH_CHARSET", 162 },
    { "HEBREW_CHARSET", 177 },
    { "ARABIC_CHARSET", 178 },
    { "BALTIC_CHARSET", 186 },
    { "RUSSIAN_CHARSET", 204 },
    { "THAI_CHARSET", 222 },
    { "EASTEUROPE_CHARSET", 238 },
    { "OEM_CHARSET", 255 },
} };

// Properties the inspector does not show: "Class.Property", an empty class for any class. Set
// members are listed under the set's type.
const QSet<QString>& HiddenProperties()
{
    static const QSet<QString> hidden = [] {
        const char* entries[] = { ".FillColor", "TFont.Height", "TFont.Pitch", "TFont.Orientation",
            "TFont.Quality", "TFontStyle.fsStrikeOut", "TFontStyle.fsUnderline",
            "TDrawObjNonTextBase.Font", "TDrawObjNonTextBase.TextPadding",
            "TDrawObjNonTextBase.Text", "TDrawObjGraphic.Font", "TDrawObjGraphic.FillColors",
            "TDrawObjGraphic.FillStyle", "TDrawObjGraphic.TextPadding", "TDrawObjGraphic.Text",
            "TDrawObjGraphic.BorderColor", "TDrawObjGraphic.BorderWidth",
            "TDrawObjGraphic.BorderStyle", "TDrawObjGraphic.ShadowColor",
            "TDrawObjGraphic.ShadowOffsetX", "TDrawObjGraphic.ShadowOffsetY",
            "TDrawObjWideBezier.BorderWidth", "TDrawObjWideBezier.BorderColor",
            "TDrawObjWideBezier.BorderStyle", "TDrawObjWideBezier.Smooth", ".ShadowColor",
            ".ShadowOffsetX", ".ShadowOffsetY", "TDrawObjPoint.BorderWidth",
            "TDrawObjPoint.BorderColor", "TDrawObjPoint.BorderStyle", "TDrawObjLine.BorderWidth",
            "TDrawObjLine.BorderColor", "TDrawObjLine.BorderStyle", "TDrawObjLine.FillColors",
            "TDrawObjLine.FillStyle", "TDrawObjBezier.BorderWidth", "TDrawObjBezier.BorderColor",
            "TDrawObjBezier.BorderStyle", "TDrawObjBezier.FillColors", "TDrawObjBezier.FillStyle",
            "TDrawObjectsSemio.BorderWidth", "TDrawObjectsSemio.BorderColor",
            "TDrawObjectsSemio.BorderStyle", "TDrawObjectsSemio.FillStyle",
            "TDrawObjectsSemio.SemioNr", "TDrawObjectsSemio.StoreSemioExtraInfo",
            ".StoreSemioExtraInfoEx", "TDrawObjectsSemio.SemioSheetIDString",
            "TDrawObjGraphic.BackgroundColor32", "TDrawObjGraphic.BackgroundReplaceTolerance",
            "TDrawObjectsSemioClock.Inspector_Background",
            "TDrawObjectsSemioTimeTimer.Inspector_Background",
            "TDrawObjectsSemioPhoto.Inspector_Background", "TDrawObjIcon.Font",
            "TDrawObjIcon.TextPadding", "TDrawObjIcon.IconType", "TDrawObjIcon.BorderWidth",
            "TDrawObjIcon.BorderColor", "TDrawObjIcon.BorderStyle" };
        QSet<QString> set;
        for (const char* e : entries)
            set.insert(QString::fromLatin1(e).toLower());
        return set;
    }();
    return hidden;
}

bool HiddenFor(const QString& className, const QString& name)
{
    return HiddenProperties().contains((className + u'.' + name).toLower());
}

// At the top level the object's class and its bases up to the drawing-object base count; a
// nested object counts by its own class.
bool IsHidden(const TClassInfo& objectClass, const QString& name, bool topLevel)
{
    if (HiddenFor(QString(), name))
        return true;
    for (const TClassInfo* c = &objectClass; c; c = c->Parent()) {
        if (HiddenFor(c->Name(), name))
            return true;
        if (!topLevel || c == &TDrawObjLayerBase::StaticClassInfo())
            break;
    }
    return false;
}

QString Hex8(std::uint32_t value)
{
    return u'$' + QString::number(value, 16).rightJustified(8, u'0');
}

QString FloatText(double value)
{
    return Delphi::Format(u"%1.4g"_s, { value });
}

QString ColorName(int value)
{
    for (const TNamedValue& c : ColorTable)
        if (c.Value == value)
            return _(c.Name);
    return QString::number(value);
}

QString CharsetName(int value)
{
    for (const TNamedValue& c : CharsetTable)
        if (c.Value == value)
            return QString::fromLatin1(c.Name);
    return QString::number(value);
}

QString ColorListText(const std::vector<std::uint32_t>& colors)
{
    QStringList parts;
    for (std::uint32_t c : colors)
        parts.append(Hex8(c));
    return parts.join(u", "_s);
}

// "," or ";" separated numbers, "$" hexadecimal allowed; an unreadable number is 0.
std::vector<std::uint32_t> ParseColorList(const QString& text)
{
    std::vector<std::uint32_t> result;
    QString normalised = text;
    normalised.replace(u';', u',');
    const QStringList parts = normalised.split(u',');
    for (int i = 0; i < parts.size(); ++i) {
        const QString part = parts[i].trimmed();
        if (part.isEmpty() && i == parts.size() - 1)
            break; // a trailing separator
        std::int64_t value = 0;
        if (!Delphi::TryStrToInt64(part, value))
            value = 0;
        result.push_back(std::uint32_t(value));
        if (int(result.size()) >= MaxFillColors)
            break;
    }
    return result;
}

bool IsFontObject(const TPublishedObject* object)
{
    return object && &object->ClassInfo() == &TFont::StaticClassInfo();
}

std::vector<int> WithoutEmpty(const TTypeInfo& type, QStringList& options)
{
    std::vector<int> ordinals;
    for (std::size_t i = 0; i < type.Members().size(); ++i) {
        const QString text = GetEnumDisplayName(type.Name(), type.Members()[i]);
        if (text.isEmpty())
            continue;
        options.append(text);
        ordinals.push_back(int(i));
    }
    return ordinals;
}

QPixmap Swatches(const std::vector<std::uint32_t>& colors, int size)
{
    if (colors.empty())
        return {};
    const int count = int(std::min<std::size_t>(colors.size(), 16));
    QPixmap pixmap(count * (size + 3) - 3, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int i = 0; i < count; ++i) {
        const QRect box(i * (size + 3), 0, size - 1, size - 1);
        painter.fillRect(box, Qt::white); // a colour that is not opaque is seen over white
        painter.fillRect(box, QColor::fromRgba(colors[std::size_t(i)]));
        painter.setPen(Qt::black);
        painter.drawRect(box);
    }
    return pixmap;
}

} // namespace

TDrawObjInspectModel::TDrawObjInspectModel(QObject* parent)
    : QAbstractItemModel(parent)
{ }

TDrawObjInspectModel::~TDrawObjInspectModel()
{
    Watch(nullptr);
}

QStringList TDrawObjInspectModel::ColorNames()
{
    QStringList names;
    for (const TNamedValue& c : ColorTable)
        names.append(_(c.Name));
    return names;
}

QStringList TDrawObjInspectModel::CharsetNames()
{
    QStringList names;
    for (const TNamedValue& c : CharsetTable)
        names.append(QString::fromLatin1(c.Name));
    return names;
}

void TDrawObjInspectModel::Watch(TDrawObjLayerBase* object)
{
    if (FDrawObj)
        FDrawObj->DestroyedSubject().Detach(*this);
    FDrawObj = object;
    if (FDrawObj)
        FDrawObj->DestroyedSubject().Attach(*this);
}

void TDrawObjInspectModel::ObserverUpdate(ISubject& subject)
{
    (void)subject;
    // The object is being destroyed: let go of it without touching it again.
    beginResetModel();
    FDrawObj = nullptr;
    FRows.clear();
    FTopRows.clear();
    endResetModel();
}

void TDrawObjInspectModel::SetObject(TDrawObjLayerBase* object)
{
    if (object == FDrawObj && (object == nullptr || !FRows.empty()))
        return;
    beginResetModel();
    FRows.clear();
    FTopRows.clear();
    Watch(object);
    if (object) {
        if (FFontNames.isEmpty()) {
            FFontNames = QFontDatabase::families();
            FFontNames.removeDuplicates();
            FFontNames.sort(Qt::CaseInsensitive);
        }
        AddObjectProperties(*object, 0, -1);
    }
    endResetModel();
}

void TDrawObjInspectModel::AddRow(TInspectorRow row)
{
    const int index = int(FRows.size());
    if (row.Parent < 0)
        FTopRows.push_back(index);
    else
        FRows[std::size_t(row.Parent)].Children.push_back(index);
    FRows.push_back(std::move(row));
}

void TDrawObjInspectModel::AddObjectProperties(TPublishedObject& object, int level, int parent)
{
    const TClassInfo& info = object.ClassInfo();
    const auto* semio = dynamic_cast<const TDrawObjectsSemio*>(&object);
    for (const TPropertyInfo& prop : info.Properties()) {
        if (IsHidden(info, prop.Name, level == 0))
            continue;
        TInspectorRow row;
        row.PropName = prop.Name;
        row.ItemObject = &object;
        row.Prop = &prop;
        row.Level = level;
        row.Parent = parent;
        const bool isColor = prop.Name.contains(u"Color"_s, Qt::CaseSensitive);
        switch (prop.Kind) {
        case TPropertyKind::pkMethod:
            continue;
        case TPropertyKind::pkCardinal:
            row.Kind = isColor ? TItemKind::ikColor32 : TItemKind::ikNormal;
            row.EditType = isColor ? TEditorType::etEllipsisRO : TEditorType::etEdit;
            break;
        case TPropertyKind::pkInteger:
            if (isColor) {
                row.Kind = TItemKind::ikColor;
                row.EditType = TEditorType::etCombo;
                row.ValueOptions = ColorNames();
            } else if (prop.Name == u"Charset"_s && IsFontObject(&object)) {
                row.Kind = TItemKind::ikFontCharset;
                row.EditType = TEditorType::etCombo;
                row.ValueOptions = CharsetNames();
            } else
                row.EditType = TEditorType::etEdit;
            break;
        case TPropertyKind::pkEnumeration:
            row.EditType = TEditorType::etComboList;
            WithoutEmpty(*prop.Type, row.ValueOptions);
            break;
        case TPropertyKind::pkFloat:
            row.EditType = TEditorType::etEdit;
            break;
        case TPropertyKind::pkSet: {
            row.EditType = TEditorType::etReadOnly;
            const int setRow = int(FRows.size());
            row.PropValue = ValueText(row);
            AddRow(row);
            const auto& members = prop.Type->Members();
            for (std::size_t bit = 0; bit < members.size(); ++bit) {
                if (HiddenFor(prop.Type->Name(), members[bit]))
                    continue;
                TInspectorRow member;
                member.PropName = members[bit];
                member.Kind = TItemKind::ikPseudoSet;
                member.EditType = TEditorType::etComboList;
                member.ValueOptions = QStringList { _("True"), _("False") };
                member.ParentPropName = prop.Name;
                member.ItemObject = &object;
                member.Prop = &prop;
                member.Bit = int(bit);
                member.Level = level + 1;
                member.Parent = setRow;
                member.PropValue = ValueText(member);
                AddRow(std::move(member));
            }
            continue;
        }
        case TPropertyKind::pkClass: {
            TPublishedObject* nested = prop.GetMutableObject(object);
            if (!nested)
                continue;
            if (prop.ObjectClass == &TSemioProperties::StaticClassInfo()) {
                row.Kind = TItemKind::ikSemioProperties;
                row.EditType = TEditorType::etEllipsisRO;
            } else if (prop.ObjectClass == &TSemioActions::StaticClassInfo()) {
                row.Kind = TItemKind::ikSemioActions;
                row.EditType = TEditorType::etEllipsisRO;
            } else {
                if (prop.Name == u"SemioClockColors"_s && (!semio || semio->SemioNr() != -5))
                    continue;
                row.EditType = TEditorType::etReadOnly;
                const int objectRow = int(FRows.size());
                row.PropValue = ValueText(row);
                AddRow(row);
                AddObjectProperties(*nested, level + 1, objectRow);
                continue;
            }
            break;
        }
        case TPropertyKind::pkUnicodeString:
        case TPropertyKind::pkAnsiString:
            if (prop.Name == u"Name"_s && IsFontObject(&object)) {
                row.EditType = TEditorType::etComboList;
                row.ValueOptions = FFontNames;
            } else if (prop.Name == u"BackgroundFillPositionsAsString"_s)
                row.EditType = TEditorType::etEllipsisRO;
            else
                row.EditType = TEditorType::etEdit;
            break;
        case TPropertyKind::pkIntegerArray:
            row.Kind = TItemKind::ikColor32Array;
            row.EditType = TEditorType::etEllipsis;
            break;
        }
        if (prop.IsReadOnly() && row.Kind != TItemKind::ikSemioProperties
            && row.Kind != TItemKind::ikSemioActions)
            row.EditType = TEditorType::etReadOnly;
        row.PropValue = ValueText(row);
        AddRow(std::move(row));
    }
}

QString TDrawObjInspectModel::ValueText(const TInspectorRow& row) const
{
    const TPropertyInfo& prop = *row.Prop;
    const TPublishedObject& object = *row.ItemObject;
    if (row.Kind == TItemKind::ikPseudoSet)
        return (prop.GetOrdinal(object) >> row.Bit) & 1 ? _("True") : _("False");
    switch (prop.Kind) {
    case TPropertyKind::pkCardinal:
        return Hex8(std::uint32_t(prop.GetOrdinal(object)));
    case TPropertyKind::pkInteger: {
        const int value = int(prop.GetOrdinal(object));
        if (row.Kind == TItemKind::ikColor)
            return ColorName(value);
        if (row.Kind == TItemKind::ikFontCharset)
            return CharsetName(value);
        return QString::number(value);
    }
    case TPropertyKind::pkEnumeration:
        return GetEnumDisplayName(
            prop.Type->Name(), prop.Type->MemberName(prop.GetOrdinal(object)));
    case TPropertyKind::pkFloat:
        return FloatText(prop.GetFloat(object));
    case TPropertyKind::pkSet: {
        QStringList members;
        const std::int64_t bits = prop.GetOrdinal(object);
        for (std::size_t bit = 0; bit < prop.Type->Members().size(); ++bit)
            if ((bits >> bit) & 1)
                members.append(prop.Type->Members()[bit]);
        return GetSetDisplayText(u'[' + members.join(u',') + u']');
    }
    case TPropertyKind::pkClass:
        return u'(' + GetPropertyDisplayName(prop.ObjectClass->Name()) + u')';
    case TPropertyKind::pkUnicodeString:
        return prop.GetString(object);
    case TPropertyKind::pkAnsiString:
        return QString::fromLatin1(prop.GetBytes(object));
    case TPropertyKind::pkIntegerArray:
        return ColorListText(prop.GetArray(object));
    case TPropertyKind::pkMethod:
        break;
    }
    return {};
}

void TDrawObjInspectModel::Refresh()
{
    if (!FDrawObj)
        return;
    for (TInspectorRow& row : FRows)
        row.PropValue = ValueText(row);
    if (!FRows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 1));
    // Nested rows: tell the view about every level.
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (!FRows[i].Children.empty())
            Q_EMIT dataChanged(
                IndexOfRow(FRows[i].Children.front(), 0), IndexOfRow(FRows[i].Children.back(), 1));
}

int TDrawObjInspectModel::FindRow(const QString& path) const
{
    const QStringList parts = path.split(u'.');
    int parent = -1;
    int found = -1;
    for (const QString& part : parts) {
        found = -1;
        const std::vector<int>& candidates
            = parent < 0 ? FTopRows : FRows[std::size_t(parent)].Children;
        for (int candidate : candidates)
            if (FRows[std::size_t(candidate)].PropName.compare(part, Qt::CaseInsensitive) == 0) {
                found = candidate;
                break;
            }
        if (found < 0)
            return -1;
        parent = found;
    }
    return found;
}

bool TDrawObjInspectModel::ChangeValue(int rowIndex, const QString& typed)
{
    if (!FDrawObj || rowIndex < 0 || rowIndex >= RowCount())
        return false;
    TInspectorRow& row = FRows[std::size_t(rowIndex)];
    if (typed == row.PropValue || row.EditType == TEditorType::etReadOnly
        || row.EditType == TEditorType::etEllipsisRO)
        return false;
    if (row.EditType == TEditorType::etComboList && typed.isEmpty())
        return false;
    QString text = typed;
    if (!WriteValue(row, text))
        return false;
    Changed();
    return true;
}

bool TDrawObjInspectModel::WriteValue(TInspectorRow& row, QString& text)
{
    const TPropertyInfo& prop = *row.Prop;
    TPublishedObject& object = *row.ItemObject;
    if (prop.IsReadOnly())
        return false;
    if (row.Kind == TItemKind::ikPseudoSet) {
        const std::int64_t old = prop.GetOrdinal(object);
        const std::int64_t mask = std::int64_t(1) << row.Bit;
        const std::int64_t value = text == _("True") ? (old | mask) : (old & ~mask);
        if (value == old)
            return false;
        prop.SetOrdinal(object, value);
        return true;
    }
    switch (prop.Kind) {
    case TPropertyKind::pkCardinal:
    case TPropertyKind::pkInteger: {
        const std::int64_t old = prop.GetOrdinal(object);
        std::int64_t value = old;
        const QString trimmed = text.trimmed();
        bool named = false;
        if (row.Kind == TItemKind::ikColor) {
            for (const TNamedValue& c : ColorTable)
                if (trimmed.compare(_(c.Name), Qt::CaseInsensitive) == 0) {
                    value = c.Value;
                    named = true;
                    break;
                }
        } else if (row.Kind == TItemKind::ikFontCharset) {
            for (const TNamedValue& c : CharsetTable)
                if (trimmed.compare(QString::fromLatin1(c.Name), Qt::CaseInsensitive) == 0) {
                    value = c.Value;
                    named = true;
                    break;
                }
        }
        if (!named) {
            std::int64_t read = 0;
            if (prop.Kind == TPropertyKind::pkCardinal) {
                if (Delphi::TryStrToInt64(trimmed, read) && read >= 0 && read <= 0xFFFFFFFFll)
                    value = read;
            } else {
                int small = 0;
                if (Delphi::TryStrToInt(trimmed, small))
                    value = small;
            }
        }
        if (value == old)
            return false;
        prop.SetOrdinal(object, value);
        return true;
    }
    case TPropertyKind::pkEnumeration: {
        const int ordinal
            = prop.Type->MemberOrdinal(GetEnumValueName(prop.Type->Name(), text.trimmed()));
        if (ordinal < 0 || ordinal == prop.GetOrdinal(object))
            return false;
        prop.SetOrdinal(object, ordinal);
        return true;
    }
    case TPropertyKind::pkFloat: {
        double value = 0;
        if (!Delphi::TryStrToFloat(text, value) || !std::isfinite(value))
            return false;
        if (value == prop.GetFloat(object))
            return false;
        prop.SetFloat(object, value);
        return true;
    }
    case TPropertyKind::pkUnicodeString:
        if (text == prop.GetString(object))
            return false;
        prop.SetString(object, text);
        return true;
    case TPropertyKind::pkAnsiString:
        if (text.toLatin1() == prop.GetBytes(object))
            return false;
        prop.SetBytes(object, text.toLatin1());
        return true;
    case TPropertyKind::pkIntegerArray: {
        const std::vector<std::uint32_t> colors = ParseColorList(text);
        if (colors == prop.GetArray(object))
            return false;
        prop.SetArray(object, colors);
        return true;
    }
    case TPropertyKind::pkSet:
    case TPropertyKind::pkClass:
    case TPropertyKind::pkMethod:
        break;
    }
    return false;
}

void TDrawObjInspectModel::Changed()
{
    if (!FDrawObj)
        return;
    FDrawObj->RePaint();
    Refresh();
    if (Services.RecordId) {
        const auto subject = SnapshotSubject();
        subject->SetSheetID(Services.RecordId());
        subject->Notify();
    }
}

void TDrawObjInspectModel::Ellipsis(int rowIndex)
{
    if (!FDrawObj || rowIndex < 0 || rowIndex >= RowCount())
        return;
    TInspectorRow& row = FRows[std::size_t(rowIndex)];
    const TPropertyInfo& prop = *row.Prop;
    TPublishedObject& object = *row.ItemObject;
    auto* semio = dynamic_cast<TDrawObjectsSemio*>(FDrawObj);
    switch (row.Kind) {
    case TItemKind::ikColor32Array: {
        if (!Services.PickColors || prop.IsReadOnly())
            return;
        TArrayOfColor32 colors;
        for (std::uint32_t c : prop.GetArray(object))
            colors.push_back(Color32FromRaw(c));
        if (!Services.PickColors(colors))
            return;
        std::vector<std::uint32_t> raw;
        for (TColor32 c : colors)
            raw.push_back(Raw(c));
        if (raw == prop.GetArray(object))
            return;
        prop.SetArray(object, raw);
        break;
    }
    case TItemKind::ikColor32: {
        if (!Services.PickColor || prop.IsReadOnly())
            return;
        TColor32 color = Color32FromRaw(std::uint32_t(prop.GetOrdinal(object)));
        if (!Services.PickColor(color, prop.Name != u"Inspector_BorderInfo_Color"_s))
            return;
        if (std::int64_t(Raw(color)) == prop.GetOrdinal(object))
            return;
        prop.SetOrdinal(object, std::int64_t(Raw(color)));
        break;
    }
    case TItemKind::ikSemioProperties:
        if (!semio)
            return;
        semio->ShowProperties();
        break;
    case TItemKind::ikSemioActions: {
        if (!Services.EditActions)
            return;
        QString actions = FDrawObj->SemioExtraInfoEx();
        if (!Services.EditActions(actions) || actions == FDrawObj->SemioExtraInfoEx())
            return;
        FDrawObj->SetSemioExtraInfoEx(actions);
        FDrawObj->SetSemioChanged(true);
        break;
    }
    default:
        if (row.PropName == u"BackgroundFillPositionsAsString"_s) {
            if (!Services.EditBackground || !Services.EditBackground(*FDrawObj))
                return;
            break;
        }
        return;
    }
    if (semio)
        semio->SetSemioChanged(true);
    Changed();
}

QModelIndex TDrawObjInspectModel::IndexOfRow(int row, int column) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const TInspectorRow& r = FRows[std::size_t(row)];
    const std::vector<int>& siblings
        = r.Parent < 0 ? FTopRows : FRows[std::size_t(r.Parent)].Children;
    const auto it = std::find(siblings.begin(), siblings.end(), row);
    return createIndex(int(it - siblings.begin()), column, quintptr(row));
}

QModelIndex TDrawObjInspectModel::index(int row, int column, const QModelIndex& parent) const
{
    const std::vector<int>& siblings
        = parent.isValid() ? FRows[std::size_t(parent.internalId())].Children : FTopRows;
    if (row < 0 || row >= int(siblings.size()) || column < 0 || column > 1)
        return {};
    return createIndex(row, column, quintptr(siblings[std::size_t(row)]));
}

QModelIndex TDrawObjInspectModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() >= FRows.size())
        return {};
    return IndexOfRow(FRows[std::size_t(child.internalId())].Parent, 0);
}

int TDrawObjInspectModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(FTopRows.size());
    if (parent.column() != 0)
        return 0;
    return int(FRows[std::size_t(parent.internalId())].Children.size());
}

int TDrawObjInspectModel::columnCount(const QModelIndex& parent) const
{
    (void)parent;
    return 2;
}

QVariant TDrawObjInspectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.internalId() >= FRows.size())
        return {};
    const TInspectorRow& row = FRows[std::size_t(index.internalId())];
    if (index.column() == TObjInspectorBase::NameColumn) {
        if (role == Qt::DisplayRole)
            return GetPropertyDisplayName(row.PropName);
        return {};
    }
    const bool boolean = IsBooleanRow(row);
    switch (role) {
    case Qt::DisplayRole:
        // Colours show their swatches only, yes-or-no values their check box.
        if (boolean || row.Kind == TItemKind::ikColor32)
            return {};
        return row.Kind == TItemKind::ikColor32Array && !row.PropValue.isEmpty() ? QVariant()
                                                                                 : row.PropValue;
    case Qt::CheckStateRole:
        if (!boolean)
            return {};
        return BooleanValue(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::EditRole:
        return row.PropValue;
    case Qt::DecorationRole:
        if (row.Kind == TItemKind::ikColor32Array)
            return Swatches(row.Prop->GetArray(*row.ItemObject), 13);
        if (row.Kind == TItemKind::ikColor32)
            return Swatches({ std::uint32_t(row.Prop->GetOrdinal(*row.ItemObject)) }, 13);
        return {};
    case Qt::ToolTipRole:
        return row.PropValue;
    case TObjInspectorBase::EditTypeRole:
        return int(row.EditType);
    case TObjInspectorBase::OptionsRole:
        return row.ValueOptions;
    default:
        return {};
    }
}

bool TDrawObjInspectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != TObjInspectorBase::ValueColumn)
        return false;
    const int rowIndex = int(index.internalId());
    if (role == Qt::CheckStateRole) {
        const TInspectorRow& row = FRows[std::size_t(rowIndex)];
        if (!IsBooleanRow(row))
            return false;
        return ChangeValue(rowIndex, BooleanText(row, value.toInt() == Qt::Checked));
    }
    if (role != Qt::EditRole)
        return false;
    return ChangeValue(rowIndex, value.toString());
}

bool TDrawObjInspectModel::IsBooleanRow(const TInspectorRow& row)
{
    if (row.Kind == TItemKind::ikPseudoSet)
        return true;
    return row.Prop && row.Prop->Kind == TPropertyKind::pkEnumeration
        && row.Prop->Type == &BooleanTypeInfo() && row.EditType != TEditorType::etReadOnly;
}

bool TDrawObjInspectModel::BooleanValue(const TInspectorRow& row)
{
    if (row.Kind == TItemKind::ikPseudoSet)
        return (row.Prop->GetOrdinal(*row.ItemObject) >> row.Bit) & 1;
    return row.Prop->GetOrdinal(*row.ItemObject) != 0;
}

QString TDrawObjInspectModel::BooleanText(const TInspectorRow& row, bool value)
{
    // The text the row shows for the value, as typing it would give.
    if (row.Kind == TItemKind::ikPseudoSet)
        return value ? _("True") : _("False");
    return GetEnumDisplayName(row.Prop->Type->Name(), row.Prop->Type->MemberName(value ? 1 : 0));
}

Qt::ItemFlags TDrawObjInspectModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TInspectorRow& row = FRows[std::size_t(index.internalId())];
    if (index.column() != TObjInspectorBase::ValueColumn)
        return flags;
    if (IsBooleanRow(row))
        flags |= Qt::ItemIsUserCheckable;
    else if (row.EditType != TEditorType::etReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TDrawObjInspectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == TObjInspectorBase::NameColumn ? _("Property") : _("Value");
}

TObjInspectorDO::TObjInspectorDO(QWidget* parent)
    : TObjInspectorBase(parent)
    , FModel(new TDrawObjInspectModel(this))
{
    FModel->Services = ObjInspectorProgramServices();
    setModel(FModel);
    setColumnWidth(NameColumn, 120);
    OnEllipsis = [this](const QModelIndex& value) { FModel->Ellipsis(int(value.internalId())); };
}

void TObjInspectorDO::SetObject(TDrawObjLayerBase* object)
{
    FModel->SetObject(object);
    collapseAll();
}

void TObjInspectorDO::Refresh()
{
    FModel->Refresh();
}

TObjInspectorServices& ObjInspectorProgramServices()
{
    static TObjInspectorServices services = [] {
        TObjInspectorServices s;
        s.PickColor = [](TColor32& color, bool showOpacity) {
            return TfrmColor32Picker::Execute(
                QApplication::activeWindow(), color, showOpacity, true);
        };
        s.PickColors = [](TArrayOfColor32& colors) {
            return TfrmColor32Picker::Execute(QApplication::activeWindow(), colors, true, true);
        };
        return s;
    }();
    return services;
}
