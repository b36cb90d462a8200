#pragma once

// "Text Semio": the plain-text dialog of text items (simple-text mode). The text in a memo in
// the item-text font, its alignment, and the appearance choices every item dialog offers; a
// live preview of the item as it will print.

#include "source/editforms/ITextEditor.h"
#include "source/editforms/UItemAppearance.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class THtDropdownColor;
class THtDropdownList;

class TfrmSemioInfoText : public QDialog, public ITextEditor
{
public:
    explicit TfrmSemioInfoText(QWidget* parent = nullptr);

    bool Execute() override;
    [[nodiscard]] QString GetSemioText() override;
    [[nodiscard]] QString GetSemioTextEx() override;
    [[nodiscard]] TFontData GetFont() override;
    [[nodiscard]] QString GetSemioTitle() override;
    void SetFont(const TFontData& font) override;
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx) override;
    void SetSemioTitle(const QString& title) override;
    void SetUpdating() override { }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTexts(QString& extraInfo, QString& extraInfoEx);
    void UpdatePreview();
    void ChooseFont();
    void BackgroundClicked(class THtElement& element);

    TItemAppearance FAppearance;
    TFontData FFont;
    QString FLoadedText;
    TAlignment FLoadedAlignment = taLeftJustify;
    bool FLoading = false;

    QLineEdit* edtTitle;
    QPlainTextEdit* mmoText;
    QPushButton* btnFonts;
    QComboBox* cbxAlignment;
    QCheckBox* chkBorder;
    QComboBox* cbxColorize;
    THtDropdownList* hddBeforeColorize;
    THtDropdownColor* hddBackground;
    QPushButton* btnActions;
    QLabel* imgPreview;
};
