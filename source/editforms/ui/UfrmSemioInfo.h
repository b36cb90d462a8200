#pragma once

// "Semio": the dialog of a library semio placed on a sheet or a page: which semio it shows,
// its title, and the appearance choices (border, colourise, image operation with colour
// replacement, background), with a preview of the item as it will print.
//
// The caller sets SemioNr, SemioTitle and SetSemioTexts, shows the dialog and on OK reads
// SemioTitle, SemioText, SemioTextEx and SemioNr. OK without a change gives the texts back as
// they came; codes the dialog does not show are kept.

#include "source/editforms/UItemAppearance.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TItemAppearanceControls;

// The semio of the next inserted semio item: the last one a semio dialog was closed with OK on.
[[nodiscard]] int LastChosenSemioNr();
void SetLastChosenSemioNr(int nr);

class TfrmSemioInfo : public QDialog
{
public:
    explicit TfrmSemioInfo(QWidget* parent = nullptr);
    ~TfrmSemioInfo() override;

    [[nodiscard]] int SemioNr() const { return FSemioNr; }
    void SetSemioNr(int nr);
    [[nodiscard]] QString SemioTitle() const;
    void SetSemioTitle(const QString& title);
    void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx);
    [[nodiscard]] QString SemioText();
    [[nodiscard]] QString SemioTextEx();
    // Lets the colour-replacement editor offer opacity (the creator sets it).
    bool FShowTransparency = false;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // What the dialog shows: by default a semio of the catalogue, chosen with the semio
    // selection; dialogs of other items that look alike (emoji) choose their own way.
    virtual void SelectSemio();
    [[nodiscard]] virtual bool HasPicture() const;
    // The title the colour-replacement editor shows.
    [[nodiscard]] virtual QString ReplaceColorsTitle() const { return SemioTitle(); }
    // What a dialog of another picture item shows itself goes into its texts here, whenever
    // they are built (OK, the preview, the colour replacement, the actions).
    virtual void WriteOwnTexts(QString& extraInfo, QString& extraInfoEx)
    {
        Q_UNUSED(extraInfo);
        Q_UNUSED(extraInfoEx);
    }
    // The loaded texts with the dialog's choices written over them.
    void BuildTexts(QString& extraInfo, QString& extraInfoEx);
    void UpdatePreview();

    TItemAppearance FAppearance;
    QHBoxLayout* FLayout;
    QLineEdit* edtTitle;
    QPushButton* btnSelectSemio;
    QLabel* imgPreview;

private:
    void EditReplaceColors();

    int FSemioNr = 0;
    bool FSettingSemioText = false;

    QCheckBox* chkBorder;
    std::unique_ptr<TItemAppearanceControls> FAppearanceControls;
    QPushButton* btnActions;
};
