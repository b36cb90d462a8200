#include "source/editforms/templates/UMatrixLayoutTemplate.h"

#include "source/foundation/UDelphi.h"
#include "platform/i18n/Gettext.h"

#include <algorithm>

namespace {

double NumberOr(const QString& text, double defaultValue)
{
    return Delphi::StrToFloatDef(text, defaultValue);
}

// A count that is no integer gives 1; counts are held in 1..WizardGridMax so a slip of the
// keyboard cannot ask for millions of slots.
int CountOf(const QString& text)
{
    // So "0" gives 1 and "250" gives 100.
    return std::clamp(Delphi::StrToIntDef(Delphi::Trim(text), 1), 1, WizardGridMax);
}

QString F(const QString& format, std::initializer_list<Delphi::FormatArg> args)
{
    return Delphi::Format(format, args);
}

int AngleOf(TWizardTextPosition position)
{
    switch (position) {
    case tpLeft:
        return 270;
    case tpRight:
        return 90;
    default:
        return 0;
    }
}

struct TBands
{
    double Top = 0;
    double Bottom = 0;
    double Left = 0;
    double Right = 0;
    // Returns a reference so that the builder can set the band of whichever edge the user chose.
    double& Of(TWizardTextPosition position)
    {
        switch (position) {
        case tpTop:
            return Top;
        case tpBottom:
            return Bottom;
        case tpLeft:
            return Left;
        case tpRight:
            break;
        }
        return Right;
    }
};

// A() is where the first column starts and B() the step from column to column; T2() and P are the
// same for rows. By default these are 2, 52, 9 and 58.
struct TGrid
{
    double HD, VD, W, H, NH, TH, P;
    TBands Bands;
    [[nodiscard]] double A() const { return HD + Bands.Left; }
    [[nodiscard]] double B() const { return HD + W; }
    [[nodiscard]] double T2() const { return VD + Bands.Top; }
};

// The first switch sets the horizontal place, the second the vertical one. A centred title at the
// top gets the left formula (2 + ColCnt * 52) / 2, which is 79 for three columns.
TStringTextInfo PlaceText(
    const TGrid& g, TWizardTextPosition position, TAlignment alignment, double height)
{
    TStringTextInfo info;
    const QString overColumns = QStringLiteral("(%f + ColCnt * %f)");
    const QString overRows = QStringLiteral("(%f + RowCnt * %f)");
    switch (position) {
    case tpTop:
    case tpBottom:
        if (alignment == taLeftJustify)
            info.SetLeft(g.HD);
        else if (alignment == taRightJustify)
            info.SetLeftFormula(F(overColumns, { g.A(), g.B() }));
        else
            info.SetLeftFormula(F(overColumns + QStringLiteral(" / 2"), { g.A(), g.B() }));
        break;
    case tpLeft:
        info.SetLeft(g.TH / 2);
        break;
    case tpRight:
        info.SetLeftFormula(F(overColumns, { g.A(), g.B() }));
        break;
    }
    switch (position) {
    case tpLeft:
    case tpRight:
        if (alignment == taLeftJustify)
            info.SetTop(g.VD);
        else if (alignment == taRightJustify)
            info.SetTopFormula(F(overRows, { g.Bands.Top, g.P }));
        else
            info.SetTopFormula(F(overRows + QStringLiteral(" / 2"), { g.T2(), g.P }));
        // Text on the right is turned by 90 degrees and text on the left by 270, so the two run in
        // opposite directions and left and right swap. This must follow the choice of the top
        // above, which needs the alignment as the user gave it.
        if (position == tpRight && alignment != taCenter)
            alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        break;
    case tpBottom:
        info.SetTopFormula(F(overRows, { g.T2(), g.P }));
        break;
    case tpTop:
        info.SetTop(g.TH / 2);
        break;
    }
    info.SetHeight(height);
    info.SetAlignment(alignment);
    info.SetAngle(AngleOf(position));
    return info;
}

} // namespace

TWizardValue WizardValueDefaults(TLTUnits units)
{
    // The values are matched to the fields of TWizardValue by position, so both rows must follow a
    // change in the field order.
    if (units == tuInch)
        return { 0.5, 0.5, 2, 2, 0.1, 0.1, 0.2, 0.3, 0.1 };
    return { 10, 10, 50, 50, 2, 2, 5, 7, 2.5 };
}

QString MeasureToText(double value)
{
    QString s = Delphi::FloatToText(value, 2);
    // Zeros are cut only behind a decimal point, so "100" stays whole while "160.50" becomes
    // "160.5" and "50.00" becomes "50".
    while (s.contains(u'.') && s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

void BuildMatrixTemplate(const TMatrixTemplateInput& input, TLayoutTemplate& t)
{
    // Start from an empty one-by-one grid, so that the slot and the frame added below do not join
    // those of an earlier build.
    t.SetColumns(1);
    t.SetRows(1);
    t.SetSymbolCount(0);
    t.SetFrameCount(0);
    t.SetSemioNamesInSymbolSpace(input.SemioTitleInSemio);
    t.SetOrientation(input.Orientation);
    t.SetIgnoreBorder(input.NeverShowBorders);

    TGrid g {};
    g.HD = NumberOr(input.DistanceX, 1);
    g.VD = NumberOr(input.DistanceY, 1);
    g.W = NumberOr(input.Width, 1);
    g.H = NumberOr(input.Height, 1);
    g.NH = NumberOr(input.NameHeight, 4);
    g.TH = NumberOr(input.TitleHeight, 4);
    const double CH = NumberOr(input.CopyrightHeight, 3);
    g.Bands.Of(input.TitlePosition) = g.TH;
    double& copyrightBand = g.Bands.Of(input.CopyrightPosition);
    copyrightBand = std::max(CH, copyrightBand);
    // The row pitch leaves room for the name under the symbol unless the name is drawn inside it:
    // 5 * 1.1 rounds to 6, plus 2 and 50 makes 58.
    g.P = input.SemioTitleInSemio ? g.VD + g.H : double(Delphi::Round(g.NH * 1.1)) + g.VD + g.H;

    t.SetTitleText(PlaceText(g, input.TitlePosition, input.TitleAlignment, g.TH));
    t.SetCopyrightText(PlaceText(g, input.CopyrightPosition, input.CopyrightAlignment, CH));

    // With ColCur at 0, 1 and 2 the slots start at 2, 54 and 106. The name starts a tenth of its
    // height below the symbol, at 59.5 in the first row.
    const QString left = F(QStringLiteral("%f + ColCur * %f"), { g.A(), g.B() });
    const QString width = F(QStringLiteral("%f"), { g.W });
    TStringRect nameRect = MakeStringRect(left,
        F(QStringLiteral("%f + RowCur * %f + %f + %f"), { g.T2(), g.P, g.H, g.NH * 0.1 }), width,
        QString());
    nameRect.SetHeight(g.NH);
    t.AddSymbol(MakeStringRect(left, F(QStringLiteral("%f + RowCur * %f"), { g.T2(), g.P }), width,
                    F(QStringLiteral("%f"), { g.H })),
        nameRect);

    const int columns = CountOf(input.Columns);
    const int rows = CountOf(input.Rows);
    t.SetColumns(columns);
    t.SetRows(rows);
    t.SetSymbolCount(t.Columns() * t.Rows());

    // The frame spans grid and bands by formulas over ColCnt and RowCnt, the same sums as
    // totalWidth and totalHeight below.
    if (input.PageBorder)
        t.AddFrame(MakeStringRect(QStringLiteral("0"), QStringLiteral("0"),
            F(QStringLiteral("(%f + ColCnt * %f + %f)"), { g.A(), g.B(), g.Bands.Right }),
            F(QStringLiteral("(%f + RowCnt * %f + %f)"), { g.T2(), g.P, g.Bands.Bottom })));
    t.UpdateArgs();

    // By default 52 * 3 + 2 + 2.5 = 160.5 wide and 9 + 3 * 58 + 0 = 183 high.
    const double totalWidth = g.B() * t.Columns() + g.A() + g.Bands.Right;
    const double totalHeight = g.T2() + t.Rows() * g.P + g.Bands.Bottom;
    const QString format = input.Units == tuInch
        ? _("%0:s %1:s matrix (%2:dx%3:d) %4:s x %5:s inches - (%6:sx%7:s)")
        : _("%0:s %1:s matrix (%2:dx%3:d) %4:smm x %5:smm - (%6:sx%7:s)");
    t.SetDisplayName(F(format,
        { input.PaperName, input.OrientationName, t.Columns(), t.Rows(), MeasureToText(g.W),
            MeasureToText(g.H), MeasureToText(totalWidth), MeasureToText(totalHeight) }));
}
