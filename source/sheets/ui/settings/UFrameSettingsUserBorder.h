#pragma once

// The page that edits one border: on/off, width, rounding, style and colour, and a name when it
// edits a named preset. It is the "Border" page of the user settings (the defaults of new
// sheets) and of the sheet settings (the sheet's border), and the body of the "Border Settings"
// dialog that edits a preset of the administrator's list.

#include "platform/graphics/Color32.h"
#include "source/foundation/graphics/USemioItemBorderStyle.h"
#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class THtDropdownColor;
class TSemioSheet;
class TSettingsUser;

// Which of the optional controls the page shows.
enum TExplanationSelectionType
{
    esNone,
    esSelection,
    esExplanation,
    esNamedItem
};

class TFrameSettingsUserBorder : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserBorder(QWidget* parent = nullptr);

    void InitFrame() override;
    void SettingsToForm(TSettingsUser& settings);
    void SettingsToForm(TSemioSheet& sheet);
    void FormToSettings(TSettingsUser& settings);
    void FormToSettings(TSemioSheet& sheet);

    [[nodiscard]] int BorderWidth() const;
    void SetBorderWidth(int value);
    [[nodiscard]] int BorderRound() const;
    void SetBorderRound(int value);
    [[nodiscard]] TSemioItemBorderStyle BorderStyle() const;
    void SetBorderStyle(TSemioItemBorderStyle value);
    [[nodiscard]] TColor32 BorderColor32() const { return FBorderColor32; }
    void SetBorderColor32(TColor32 value);
    [[nodiscard]] bool BorderOnOff() const;
    void SetBorderOnOff(bool value);
    [[nodiscard]] bool OnlySelection() const;
    // Also shows the "Only Change Selection" box.
    void SetOnlySelection(bool value);
    [[nodiscard]] QString BorderName() const;
    void SetBorderName(const QString& value);
    [[nodiscard]] TExplanationSelectionType ExplanationSelectionType() const
    {
        return FExplanationSelectionType;
    }
    void SetExplanationSelectionType(TExplanationSelectionType value);

    // The border as preset JSON (name, colour, width, rounding, style; not the on/off state).
    [[nodiscard]] QString AsJSONString() const;
    void SetAsJSONString(const QString& text);

    // A value changed by the user.
    std::function<void()> OnChange;

private:
    void Changed();
    void SelectFromList();

    QCheckBox* cbxBorderOnOff;
    QSpinBox* edtBorderWidth;
    QComboBox* cmbRounding;
    QComboBox* cmbBorderStyle;
    THtDropdownColor* cmbBorderColor2;
    QPushButton* btnSelectItemListBorder;
    QLabel* lblBorderName;
    QLineEdit* edtBorderName;
    QCheckBox* cbxOnlySelection;
    QLabel* lblExplanation;
    TColor32 FBorderColor32 = clBlack32;
    TExplanationSelectionType FExplanationSelectionType = esExplanation;
};

// "Border Settings": the page alone, with OK and Cancel.
class TfrmBorderSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBorderSettings(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSettingsUserBorder& Frame() { return *FrameSettingsUserBorder1; }
    // Shows the name edit (named-preset mode).
    void SetBorderName(const QString& value);
    // Shows "Only Change Selection".
    void SetOnlySelection(bool value);

private:
    TFrameSettingsUserBorder* FrameSettingsUserBorder1;
};

// Edits a named border preset in "Border Settings"; on OK the five values are read back and
// the result is true.
bool EditBorderSettings(QWidget* owner, QString& name, int& width, int& round,
    TSemioItemBorderStyle& style, TColor32& color);

// The editor's "Border Settings" on its items: on/off and the four values, and whether they
// apply to the selected items only (the box "Only Change Selection"); true on OK, when the
// values are read back.
bool EditItemBorderSettings(QWidget* owner, bool& on, int& width, int& round,
    TSemioItemBorderStyle& style, TColor32& color, bool& onlySelection);
