#pragma once

// The new-sheet wizard: title, layout kind, rows and columns, paper and orientation, where the
// semio titles go and the border, with a live preview. It edits a private copy of the sheet
// and writes the form into the caller's sheet only on Finish.

#include "source/editforms/templates/USheetWizardOptions.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimer;
class TPrintPreview;
class TSemioSheet;

// Runs the wizard on the sheet; false when the user cancelled. With OnlyWhenEnabled and the
// user's "show the wizard" setting off (or the nosheetwizard switch) it returns true at once.
bool ExecuteSemioSheetWizard(TSemioSheet& Sheet, bool OnlyWhenEnabled);
bool ExecuteSemioSheetWizard(TSemioSheet& Sheet, bool OnlyWhenEnabled, bool ShowSemioPage);

class TfrmSemioSheetWizard : public QDialog
{
    Q_OBJECT

public:
    // The pages in order.
    enum TPage
    {
        wpWelcome,
        wpStep1_Title,
        wpStep2_Layout,
        wpStep2b_LayoutOptions,
        wpStep3a_SemiosDescription,
        wpStep3b_SemiosBorder
    };

    explicit TfrmSemioSheetWizard(QWidget* parent = nullptr);
    ~TfrmSemioSheetWizard() override;

    void SheetToForm(TSemioSheet& sheet);
    void FormToSheet(TSemioSheet& sheet);
    // False when skipped because the last preview ended less than 1001 ms ago.
    bool CreatePreview();
    // What an idle moment does: a changed copy is previewed (when the time allows).
    void IdleCheck();

    [[nodiscard]] bool ShowSemioPage() const { return FShowSemioPage; }
    void SetShowSemioPage(bool value);
    [[nodiscard]] bool ShowSemiosheetWizard() const;
    void SetShowSemiosheetWizard(bool value);
    [[nodiscard]] const QString& SelectedLayoutId() const { return FSelectedLayoutId; }
    [[nodiscard]] TSemioSheet& SemioSheetCopy() { return *FSemioSheetCopy; }
    [[nodiscard]] TPrintPreview& PrintPreview() { return *FPrintPreview; }
    [[nodiscard]] TPage CurrentPage() const;
    [[nodiscard]] int ExampleSemioCount() const { return FExampleSemioCount; }

    // The milliseconds clock of the preview's time limit (tests give their own).
    void SetTickCount(std::function<qint64()> tickCount) { FTickCount = std::move(tickCount); }
    // What "Select Layout Template" runs (default: the template chooser).
    using TSelectRunner = std::function<bool(QString& id, TPrintSemioNames& names)>;
    void SetSelectRunner(TSelectRunner runner) { FSelectRunner = std::move(runner); }

    void GoNext();
    void GoBack();
    void GoToPage(TPage page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildPages();
    [[nodiscard]] TSheetWizardForm ReadForm() const;
    void WriteForm(const TSheetWizardForm& form);
    void FormChanged();
    void LayoutOptionClicked();
    void RefreshLayoutControls();
    void RefreshSelectedLabel();
    void SelectLayoutTemplate();
    void ChangeSemioSize();
    void ChooseFont(bool title);
    void BorderChanged();
    void ChooseBorderColor();
    void PageEntered();
    [[nodiscard]] bool PageSkipped(int page) const;
    void UpdateButtons();

    std::unique_ptr<TSemioSheet> FSemioSheetCopy;
    TPrintPreview* FPrintPreview = nullptr;
    bool FIgnoreChanges = true;
    int FExampleSemioCount = 0;
    bool FShowSemioPage = false;
    QString FSelectedLayoutId;
    qint64 FPreviewUpdateLastTime = -1000000;
    std::function<qint64()> FTickCount;
    TSelectRunner FSelectRunner;
    TSheetWizardBorder FBorder;

    QStackedWidget* FPages = nullptr;
    QLabel* FPageTitle = nullptr;
    QLabel* FPageSubtitle = nullptr;
    QCheckBox* FShowWizard = nullptr;
    QPushButton* FStart = nullptr;
    QPushButton* FLast = nullptr;
    QPushButton* FBack = nullptr;
    QPushButton* FNext = nullptr;
    QPushButton* FFinish = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FHelp = nullptr;
    // Title page
    QLineEdit* FTitle = nullptr;
    QRadioButton* FPrintTitleYes = nullptr;
    QRadioButton* FPrintTitleNo = nullptr;
    QWidget* FAllPagesPanel = nullptr;
    QRadioButton* FAllPagesYes = nullptr;
    QRadioButton* FAllPagesNo = nullptr;
    QLineEdit* FCopyright = nullptr;
    // Layout page
    QButtonGroup* FLayoutGroup = nullptr;
    QRadioButton* FLayoutDefault = nullptr;
    QRadioButton* FLayoutFlex = nullptr;
    QRadioButton* FLayoutSemioCard = nullptr;
    QRadioButton* FLayoutSelection = nullptr;
    QLabel* FSelected = nullptr;
    QPushButton* FSelectTemplate = nullptr;
    // Layout options page
    QSlider* FRows = nullptr;
    QSlider* FColumns = nullptr;
    QLabel* FRowsValue = nullptr;
    QLabel* FColumnsValue = nullptr;
    QRadioButton* FA4 = nullptr;
    QRadioButton* FLetter = nullptr;
    QRadioButton* FPortrait = nullptr;
    QRadioButton* FLandscape = nullptr;
    QPushButton* FChangeSize = nullptr;
    // Semio titles page
    QButtonGroup* FNamesGroup = nullptr;
    // Border page
    QCheckBox* FBorderOn = nullptr;
    QSpinBox* FBorderWidth = nullptr;
    QComboBox* FBorderRound = nullptr;
    QComboBox* FBorderStyle = nullptr;
    QPushButton* FBorderColor = nullptr;
    QTimer* FIdleTimer = nullptr;
};
