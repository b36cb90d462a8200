#pragma once

// How semio pictures are inserted into the word processor, the semio creator and a semio page
// (the user settings' insert options): size, floating (word processor only), where the title
// goes, its font and background. Pages of the user settings for advanced users.

#include "source/foundation/UUtils.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TSettingsUser;

enum TWordInsertSettingType
{
    wiWord,
    wiSemioCreator,
    wiSemioSheet
};

class TFrameSettingsUserInsertPictureInfo : public TFrameSettings
{
    Q_OBJECT
public:
    TFrameSettingsUserInsertPictureInfo(TWordInsertSettingType kind, QWidget* parent = nullptr);

    void InitFrame() override;
    void SetEnables() override;
    void SettingsToForm(TSettingsUser& settings);
    // Raises EConvertError "Enter a valid height" / "... width" (height first) for a size
    // that is no number; nothing is stored then.
    void FormToSettings(TSettingsUser& settings);
    // The height that follows the width and the title position.
    void RecalcHeight();

    [[nodiscard]] TWordInsertSettingType Kind() const { return FKind; }

private:
    [[nodiscard]] QString Stored(TSettingsUser& settings) const;
    void Store(TSettingsUser& settings, const QString& text) const;
    void ChooseFont();

    TWordInsertSettingType FKind;
    QButtonGroup* rgSize;
    QLabel* lblWidth;
    QLineEdit* edtWidth;
    QLabel* lblHeight;
    QLineEdit* edtHeight;
    QCheckBox* cbxFloatAboveText;
    QComboBox* cmbPrintSemioNames;
    QPushButton* lblFont;
    QLabel* lblBackground;
    QComboBox* cmbBackground;
    TFontData FFont;
};
