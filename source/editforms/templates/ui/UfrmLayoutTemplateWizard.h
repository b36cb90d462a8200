#pragma once

// The layout-template wizard: paper and margins, semio size and spacing, columns and rows,
// semio titles, title and copyright places and borders, step by step, then a preview of the
// matrix template it builds (UMatrixLayoutTemplate).

#include "source/editforms/templates/UMatrixLayoutTemplate.h"
#include "source/editforms/templates/ui/UfrmPageSetup.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TPrintPreview;
class TSemioSheet;

class TfrmLayoutTemplateWizard : public QDialog
{
    Q_OBJECT

public:
    enum TWizardSteps
    {
        wsNotStarted,
        wsWelcome,
        wsPageLayout,
        wsSymbolSize,
        wsSymbolCount,
        wsSemioNames,
        wsTitle,
        wsCopyright,
        wsBorders,
        wsFinish,
        wsClose
    };

    explicit TfrmLayoutTemplateWizard(QWidget* parent = nullptr);
    ~TfrmLayoutTemplateWizard() override;

    // Copies the template (with its GUID) in.
    void SetLayoutTemplate(const TLayoutTemplate& layoutTemplate);
    [[nodiscard]] TLayoutTemplate& LayoutTemplate() { return *FLayoutTemplate; }
    [[nodiscard]] TWizardSteps CurrentStep() const { return FCurrentStep; }
    // Moves one step at a time towards the step, passing every step in between.
    void SetCurrentStep(TWizardSteps step);
    void SetUnits(TLTUnits units);
    [[nodiscard]] TMatrixTemplateInput Input() const;
    [[nodiscard]] TSemioSheet& ExampleSemioSheet() { return *FExampleSemioSheet; }
    [[nodiscard]] TPrintPreview& PrintPreview() { return *FPrintPreview; }
    // The page-setup dialog's values; "Select Page Layout" runs the page-setup runner on them.
    [[nodiscard]] const TPageSetup& PageSetup() const { return FPageSetup; }
    using TPageSetupRunner = std::function<bool(QWidget*, TPageSetup&)>;
    void SetPageSetupRunner(TPageSetupRunner runner) { FPageSetupRunner = std::move(runner); }
    void SelectPageLayout();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MoveOneStep(TWizardSteps step);
    void ApplyDefaults(TLTUnits units);
    void RefreshPageLayoutLabels();
    void BuildTemplate();
    [[nodiscard]] TLTUnits ChosenUnits() const;
    QLineEdit* Edit(QWidget* page, const char* name);

    std::unique_ptr<TLayoutTemplate> FLayoutTemplate;
    std::unique_ptr<TSemioSheet> FExampleSemioSheet;
    TPrintPreview* FPrintPreview = nullptr;
    TWizardSteps FCurrentStep = wsNotStarted;
    TPageSetup FPageSetup;
    TPageSetupRunner FPageSetupRunner;
    bool FStarted = false;

    QStackedWidget* FPages = nullptr;
    std::vector<QLabel*> FStepLabels;
    QPushButton* FPrevious = nullptr;
    QPushButton* FNext = nullptr;
    QLabel* FPaperSize = nullptr;
    QLabel* FPaperOrientation = nullptr;
    QLabel* FPaperMarges = nullptr;
    QComboBox* FUnits = nullptr;
    QLineEdit* FWidth = nullptr;
    QLineEdit* FHeight = nullptr;
    QLineEdit* FDistanceX = nullptr;
    QLineEdit* FDistanceY = nullptr;
    QLineEdit* FColumns = nullptr;
    QLineEdit* FRows = nullptr;
    QLineEdit* FNameHeight = nullptr;
    QCheckBox* FTitleInSemio = nullptr;
    QLineEdit* FTitleHeight = nullptr;
    QComboBox* FTitlePosition = nullptr;
    QComboBox* FTitleAlignment = nullptr;
    QLineEdit* FCopyrightHeight = nullptr;
    QComboBox* FCopyrightPosition = nullptr;
    QComboBox* FCopyrightAlignment = nullptr;
    QCheckBox* FNeverBorders = nullptr;
    QCheckBox* FPageBorder = nullptr;
};
