#pragma once

// The layout-template editor: every property of one template, its title and copyright
// places, the rectangles of its slots and frames as formulas (checked as they are typed:
// green when valid, red when not), and a preview of an example sheet laid out by it.

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class TLayoutTemplate;
class TPrintPreview;
class TSemioSheet;

// Edits the template in the editor; on OK the template takes the edited values.
bool ExecuteLayoutTemplateEditor(TLayoutTemplate& layoutTemplate, QWidget* parent = nullptr);

// The formula help next to the mouse: the rich-text page of the locale folder.
class TfrmFormulaExplanation : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFormulaExplanation(QWidget* parent = nullptr);
    // Shows a new help window at the position, moved to stay inside the screen.
    static TfrmFormulaExplanation* Popup(QPoint position, QWidget* parent = nullptr);
    // The help file: the translated name if it exists, else the English one.
    [[nodiscard]] static QString HelpFileName();
    [[nodiscard]] QTextBrowser& Text() { return *FText; }

private:
    QTextBrowser* FText = nullptr;
};

class TfrmLayoutTemplateEditor : public QDialog
{
    Q_OBJECT

public:
    // The eight slot fields and four frame fields in edit order.
    enum TSlotField
    {
        sfSymbolLeft,
        sfSymbolTop,
        sfSymbolWidth,
        sfSymbolHeight,
        sfNameLeft,
        sfNameTop,
        sfNameWidth,
        sfNameHeight
    };

    explicit TfrmLayoutTemplateEditor(QWidget* parent = nullptr);
    ~TfrmLayoutTemplateEditor() override;

    // Copies the template in and loads the form.
    void SetLayoutTemplate(const TLayoutTemplate& layoutTemplate);
    [[nodiscard]] TLayoutTemplate& LayoutTemplate() { return *FLayoutTemplate; }
    [[nodiscard]] TSemioSheet& ExampleSemioSheet() { return *FExampleSemioSheet; }
    [[nodiscard]] TPrintPreview& PrintPreview() { return *FPrintPreview; }

    void FormToTemplate();
    void CreatePreview();
    void SelectSymbol(int index);
    void SelectFrame(int index);
    [[nodiscard]] int CurrentSymbolIndex() const { return FCurrentSymbolIndex; }
    [[nodiscard]] int CurrentFrameIndex() const { return FCurrentFrameIndex; }
    void CopyToAllSymbols(TSlotField field);
    void MoveSymbol(int delta);
    void AddFrame();
    void DeleteFrame();
    // The formula test of leaving an edit: an empty edit becomes "0"; false when invalid.
    bool TestFormulaEdit(QLineEdit& edit);
    // Asks to keep the changes and closes as the answer says.
    void CloseEditor();
    void PrinterSetup();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TemplateToForm();
    void FillSymbolList();
    void FillFrameList();
    void WriteSymbolBack();
    void WriteFrameBack();
    void ShowFormula(QLineEdit& edit, const QString& formula);
    [[nodiscard]] QString FrameLine(int index) const;
    QLineEdit* FormulaEdit(QWidget* parent, const char* name);
    void PreviewWhenVisible();

    std::unique_ptr<TLayoutTemplate> FLayoutTemplate;
    std::unique_ptr<TSemioSheet> FExampleSemioSheet;
    TPrintPreview* FPrintPreview = nullptr;
    int FCurrentSymbolIndex = -1;
    int FCurrentFrameIndex = -1;
    bool FLoading = false;

    QLineEdit* FName = nullptr;
    QLineEdit* FDescription = nullptr;
    QComboBox* FUnits = nullptr;
    QLineEdit* FColumns = nullptr;
    QLineEdit* FRows = nullptr;
    QLineEdit* FMargeX = nullptr;
    QLineEdit* FMargeY = nullptr;
    QComboBox* FOrientation = nullptr;
    QCheckBox* FNamesInSymbol = nullptr;
    QCheckBox* FIgnoreBorder = nullptr;
    // Title, then copyright: left, top, height.
    std::array<QLineEdit*, 3> FTitle {};
    std::array<QLineEdit*, 3> FCopyright {};
    QComboBox* FTitleAlignment = nullptr;
    QComboBox* FCopyrightAlignment = nullptr;
    QLineEdit* FTitleAngle = nullptr;
    QLineEdit* FCopyrightAngle = nullptr;
    QListWidget* FSymbols = nullptr;
    std::array<QLineEdit*, 8> FSymbolEdits {};
    QListWidget* FFrames = nullptr;
    std::array<QLineEdit*, 4> FFrameEdits {};
    QPushButton* FDeleteFrame = nullptr;
    QCheckBox* FPrintTitle = nullptr;
    QCheckBox* FPrintSemioTitles = nullptr;
};
