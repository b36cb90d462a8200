#pragma once

// "Semiosheet Settings": the settings stored in one or more sheets. For semiosheets the page
// colour, ink saving, fonts and border, and the copyright; for semio pages only the copyright.
// The caller shows the first selected sheet and on OK writes the pages into every selected
// sheet. Also the converters between PNG pictures and base64 text of the sharing service.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include "platform/graphics/Color32.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TCategoryPanelGroup;
class TFrameSettingsUserBorder;
class TFrameSettingsUserFonts;
class TSemioSheet;
class TSheetBase;

// "Common": the page colour and the two ways of saving ink.
class TFrameSettingsSemiosheetCommon : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsSemiosheetCommon(QWidget* parent = nullptr);

    void SettingsToForm(TSemioSheet& sheet);
    void FormToSettings(TSemioSheet& sheet);
    [[nodiscard]] TColor32 PageColor() const { return FPageColor; }
    void SetPageColor(TColor32 color);
    // The colour picker on the page colour; cancelling keeps it.
    void SelectColor();

private:
    QPushButton* btnSelectColor;
    QPushButton* pnlColor;
    QCheckBox* cbxNegative;
    QCheckBox* cbxGreyscale;
    TColor32 FPageColor = clWhite32;
};

// "Copyright": the sheet's own copyright message.
class TFrameSettingsSemiosheetCopyright : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsSemiosheetCopyright(QWidget* parent = nullptr);

    void SettingsToForm(TSheetBase& sheet);
    void FormToSettings(TSheetBase& sheet);

private:
    QLineEdit* edtCopyright;
};

class TFrameSettingsSemiosheetOXW;
class TFrameSettingsUserSemioBoardSounds;

class TfrmSettingsSemiosheet : public QDialog
{
    Q_OBJECT
public:
    // showSemiosheetSetting: the sheets are semiosheets (with every page), else semio pages.
    TfrmSettingsSemiosheet(QWidget* parent, bool showSemiosheetSetting);
    ~TfrmSettingsSemiosheet() override;

    void SettingsToForm(TSheetBase& sheet);
    void FormToSettings(TSheetBase& sheet);
    [[nodiscard]] TCategoryPanelGroup& Panels() { return *FPanels; }

private:
    bool FShowSemiosheetSetting;
    TCategoryPanelGroup* FPanels;
    TFrameSettingsSemiosheetCommon* FFrameCommon = nullptr;
    TFrameSettingsSemiosheetCopyright* FFrameCopyright;
    TFrameSettingsUserFonts* FFrameFonts = nullptr;
    TFrameSettingsUserBorder* FFrameBorder = nullptr;
    TFrameSettingsSemiosheetOXW* FFrameOXW;
    TFrameSettingsUserSemioBoardSounds* FFrameSounds = nullptr;
};

// Shows the dialog on the first sheet and on OK writes it into every sheet; false when the
// user cancelled or there is no sheet. The sheets are of one kind.
bool EditSheetSettings(QWidget* owner, const std::vector<TSheetBase*>& sheets);

// A PNG picture from its base64 text (a null image when the text holds none), and back.
[[nodiscard]] QImage Base64ToPngImage(const QString& text);
[[nodiscard]] QString PngImageToBase64(const QImage& image);
