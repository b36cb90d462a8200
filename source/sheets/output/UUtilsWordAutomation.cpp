/*
 * Turns the insert options for semio pictures into one text and back, and supplies translated
 * texts for display. AsString and SetAsString must agree on the order of the eight fields. Both
 * use one table of untranslated size names, so a stored text reads the same in every language.
 */
#include "source/sheets/output/UUtilsWordAutomation.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"

#include <array>

namespace {

// Stored texts are split at this character: with another one they would come out as a single
// field, which SetAsString ignores.
constexpr QChar FieldSeparator = QChar(8);

const std::array<QString, 4>& SizeTypeNames()
{
    // The order must follow TWordSizeType, since indexes are cast to the type and back: "Pixels"
    // at index 1 is wstPixels.
    static const std::array<QString, 4> names { QStringLiteral("Original"),
        QStringLiteral("Pixels"), QStringLiteral("Centimeters"), QStringLiteral("Inches") };
    return names;
}

} // namespace

QString WordSizeTypeName(TWordSizeType type)
{
    return SizeTypeNames().at(std::size_t(type));
}

TWordSizeType StrToWordSizeType(const QString& text)
{
    for (std::size_t i = 0; i < SizeTypeNames().size(); ++i)
        if (SizeTypeNames()[i].compare(text, Qt::CaseInsensitive) == 0)
            return TWordSizeType(i);
    return wstOriginal;
}

QStringList WordSizeTypeDisplayNames()
{
    return { _("Original"), _("Pixels"), _("Centimeters"), _("Inches") };
}

QStringList PrintSemioNamesTexts()
{
    return { _("Do not print semio titles"), _("Below"), _("Above"), _("In symbol top"),
        _("In symbol bottom"), _("In border top"), _("In border bottom") };
}

TWordApplicationInsertInfo::TWordApplicationInsertInfo()
{
    SemioNamesFont.Size = 20;
}

QString TWordApplicationInsertInfo::AsString() const
{
    const QStringList fields { WordSizeTypeName(SizeType), Delphi::FloatToStr(Width),
        Delphi::FloatToStr(Height),
        FloatAboveText ? QStringLiteral("Float") : QStringLiteral("NoFloat"),
        QString::number(int(PrintSemioNames)), FontToString(SemioNamesFont),
        QString::number(Raw(SemioNamesBackColor)),
        UseFlexSize ? QStringLiteral("FlexSize") : QStringLiteral("NoFlexSize") };
    return fields.join(FieldSeparator);
}

void TWordApplicationInsertInfo::SetAsString(const QString& text)
{
    const QStringList fields = text.split(FieldSeparator);
    // Checked before the first assignment, so a short text leaves no half-changed options; fields
    // past the eighth are ignored.
    if (fields.size() < 8)
        return;
    SizeType = StrToWordSizeType(fields[0]);
    Width = Delphi::StrToFloatDef(fields[1], Width);
    Height = Delphi::StrToFloatDef(fields[2], Height);
    FloatAboveText = fields[3] == QStringLiteral("Float");
    const int names = Delphi::StrToIntDef(fields[4], 0);
    // The cast itself checks nothing, so the range is tested first: a stored 99 gives pnNone.
    PrintSemioNames
        = (names >= pnNone && names <= pnInBorderBottom) ? TPrintSemioNames(names) : pnNone;
    StringToFont(fields[5], SemioNamesFont);
    // Failure needs its own flag, because toInt then returns 0, which is also a readable colour
    // value.
    bool ok = false;
    const int color = fields[6].trimmed().toInt(&ok);
    if (ok)
        SemioNamesBackColor = TColor { color };
    UseFlexSize = fields[7] == QStringLiteral("FlexSize");
}

QString NewInsertInfoText(bool sized)
{
    TWordApplicationInsertInfo info;
    if (sized) {
        info.Width = 100.0;
        info.Height = 100.0;
    }
    return info.AsString();
}
