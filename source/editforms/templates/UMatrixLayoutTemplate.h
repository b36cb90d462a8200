#pragma once

// The matrix templates the layout-template wizard makes: from paper, semio size and spacing,
// the number of columns and rows and where the title and copyright go, one slot written as
// formulas over ColCnt, RowCnt, ColCur and RowCur places the whole grid. Numbers inside the
// formulas are written with two decimals and '.'.

#include "source/sheets/layout/ULayoutTemplate.h"

#include <QString>

// Columns and rows the wizard makes are held in 1..WizardGridMax.
inline constexpr int WizardGridMax = 100;

// Where the wizard puts the sheet title or the copyright line.
enum TWizardTextPosition
{
    tpTop,
    tpLeft,
    tpRight,
    tpBottom
};

// The wizard's starting measures for one unit.
struct TWizardValue
{
    double MargeX = 0;
    double MargeY = 0;
    double SemioWidth = 0;
    double SemioHeight = 0;
    double SemioDistanceX = 0;
    double SemioDistanceY = 0;
    double SemioNameTextHeight = 0;
    double TitleTextHeight = 0;
    double CopyrightTextHeight = 0;
};

[[nodiscard]] TWizardValue WizardValueDefaults(TLTUnits units);

// The wizard's pages as typed: sizes as text (read with '.'; a text that is no number takes
// the documented default), the two counts as text (1 when no integer, held in
// 1..WizardGridMax).
struct TMatrixTemplateInput
{
    TLTUnits Units = tuMM;
    QString PaperName;
    QString OrientationName;
    TPrinterOrientation Orientation = poPortrait;
    QString Width = QStringLiteral("50");
    QString Height = QStringLiteral("50");
    QString DistanceX = QStringLiteral("2");
    QString DistanceY = QStringLiteral("2");
    QString Columns = QStringLiteral("3");
    QString Rows = QStringLiteral("3");
    QString NameHeight = QStringLiteral("5");
    bool SemioTitleInSemio = false;
    QString TitleHeight = QStringLiteral("7");
    TWizardTextPosition TitlePosition = tpTop;
    TAlignment TitleAlignment = taCenter;
    QString CopyrightHeight = QStringLiteral("2.5");
    TWizardTextPosition CopyrightPosition = tpRight;
    TAlignment CopyrightAlignment = taCenter;
    bool NeverShowBorders = false;
    bool PageBorder = true;
};

// Rebuilds the template (identity, units and margins stay) from the input: page fields,
// title and copyright places, Columns x Rows slots, the page frame and the display name.
void BuildMatrixTemplate(const TMatrixTemplateInput& input, TLayoutTemplate& layoutTemplate);

// The number as "#####0.##" writes it: at most two decimals, no trailing zeros.
[[nodiscard]] QString MeasureToText(double value);
