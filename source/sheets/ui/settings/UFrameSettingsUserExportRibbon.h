#pragma once

// The ribbon export options (the user setting ExportRibbonInfo): the "Export as Ribbon" page of
// the user settings and the body of the dialog the export shows before it runs.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TSettingsUser;

class TFrameSettingsUserExportRibbon : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserExportRibbon(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsUser& settings);
    void FormToSettings(TSettingsUser& settings);
    // The options text into the controls, and back (the width kept within 10 to 283; text that
    // is no number gives 70).
    void StringToForm(const QString& text);
    [[nodiscard]] QString FormToString() const;

private:
    QRadioButton* rbVertical;
    QRadioButton* rbHorizontal;
    QCheckBox* cbxRemoveLayout;
    QLineEdit* edtWidth;
    QCheckBox* cbxShowOptionsDialog;
};

// "Export as Ribbon": the page with "Export" and "Cancel".
class TfrmSettingsExportRibbon : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingsExportRibbon(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSettingsUserExportRibbon& Frame()
    {
        return *FrameSettingsUserExportRibbon1;
    }

private:
    TFrameSettingsUserExportRibbon* FrameSettingsUserExportRibbon1;
};

// Shows the dialog on the options text; on "Export" the text becomes the chosen options and the
// result is true.
bool EditExportRibbonOptions(QWidget* owner, QString& optionsText);
