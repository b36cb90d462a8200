#pragma once

// The "Fonts" page: the title, semio title and text semio fonts of new sheets (user settings)
// or of the selected sheets, each shown in itself with a "Change..." button.

#include "source/foundation/UUtils.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

#include <array>

class QLabel;
class QPushButton;
class TSemioSheet;
class TSettingsUser;

class TFrameSettingsUserFonts : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserFonts(QWidget* parent = nullptr);

    // The text above the fonts, set by the host.
    void SetDescription(const QString& text);
    void SettingsToForm(TSettingsUser& settings);
    void SettingsToForm(TSemioSheet& sheet);
    void FormToSettings(TSettingsUser& settings);
    void FormToSettings(TSemioSheet& sheet);

    enum TFontKind
    {
        fkTitle,
        fkSemioName,
        fkSemioText
    };
    [[nodiscard]] const TFontData& Font(TFontKind kind) const { return FFonts.at(kind); }
    void SetFont(TFontKind kind, const TFontData& font);
    void ChangeFont(TFontKind kind);

private:
    QLabel* lblDescription;
    std::array<QLabel*, 3> FLabels {};
    std::array<TFontData, 3> FFonts {};
};
