/*
 * Keeps three fonts, one per TFontKind, and shows each by drawing its caption label in that font.
 * SettingsToForm loads them from the user settings or from a sheet, "Change..." replaces one at a
 * time, and FormToSettings writes all three back to either target. FFonts holds the values and the
 * labels are only a preview, so changes go through SetFont, which updates both.
 */
#include "source/sheets/ui/settings/UFrameSettingsUserFonts.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/USemioSheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Indexed by TFontKind, so the order must match the enum. N_ only marks the texts for translation;
// _() translates them when the labels are built.
constexpr const char* FontCaptions[]
    = { N_("Font used in Title"), N_("Font used in Semio Titles"), N_("Font used in Text Semios") };

} // namespace

TFrameSettingsUserFonts::TFrameSettingsUserFonts(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsUserFonts"_s);
    lblDescription = new QLabel(this);
    lblDescription->setWordWrap(true);
    auto* grid = new QGridLayout;
    for (int kind = 0; kind < 3; ++kind) {
        QLabel* label = new QLabel(_(FontCaptions[kind]), this);
        label->setObjectName(u"lblFont%1"_s.arg(kind));
        FLabels.at(kind) = label;
        auto* change = new QPushButton(_("Change..."), this);
        change->setObjectName(u"btnFont%1"_s.arg(kind));
        grid->addWidget(label, kind, 0);
        grid->addWidget(change, kind, 1, Qt::AlignLeft | Qt::AlignVCenter);
        // kind is captured by value, so each button keeps its own row number after the loop ends.
        connect(change, &QPushButton::clicked, this, [this, kind] { ChangeFont(TFontKind(kind)); });
    }
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDescription);
    layout->addLayout(grid);
}

void TFrameSettingsUserFonts::SetDescription(const QString& text)
{
    lblDescription->setText(text);
}

void TFrameSettingsUserFonts::SetFont(TFontKind kind, const TFontData& font)
{
    FFonts.at(kind) = font;
    FLabels.at(kind)->setFont(font.ToQFont());
}

void TFrameSettingsUserFonts::ChangeFont(TFontKind kind)
{
    // The chooser works on a copy, so FFonts and the label change only when a font was accepted.
    TFontData font = FFonts.at(kind);
    if (ChooseFontData(this, font))
        SetFont(kind, font);
}

void TFrameSettingsUserFonts::SettingsToForm(TSettingsUser& settings)
{
    SetFont(fkTitle, settings.GetPrintTitleFont());
    SetFont(fkSemioName, settings.GetPrintSemioNameFont());
    SetFont(fkSemioText, settings.GetPrintSemioTextFont());
}

void TFrameSettingsUserFonts::SettingsToForm(TSemioSheet& sheet)
{
    SetFont(fkTitle, sheet.PrintTitleFont());
    SetFont(fkSemioName, sheet.PrintSemioNameFont());
    SetFont(fkSemioText, sheet.PrintSemioTextFont());
}

// Writes all three fonts, changed or not. Call SettingsToForm first, otherwise the fonts FFonts
// was constructed with are stored.
void TFrameSettingsUserFonts::FormToSettings(TSettingsUser& settings)
{
    settings.SetPrintTitleFont(FFonts[fkTitle]);
    settings.SetPrintSemioNameFont(FFonts[fkSemioName]);
    settings.SetPrintSemioTextFont(FFonts[fkSemioText]);
}

void TFrameSettingsUserFonts::FormToSettings(TSemioSheet& sheet)
{
    sheet.SetPrintTitleFont(FFonts[fkTitle]);
    sheet.SetPrintSemioNameFont(FFonts[fkSemioName]);
    sheet.SetPrintSemioTextFont(FFonts[fkSemioText]);
}
