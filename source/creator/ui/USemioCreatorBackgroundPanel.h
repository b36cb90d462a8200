#pragma once

// The side panel's "Background" tab of the creator window: the background picture (loaded from
// a file or a single dropped file, erased), its flood fill (on/off, tolerance, the seed points
// the user clicks on the page in the position-selection mode, "-" and "R"), and the insertion
// options (dropped semios as pictures or as semio objects, proportional sizing of new
// pictures, both program settings). Every picture is limited to the picture size setting.

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDrawObjectMetaData;
class TfrmSemioCreatorWorkSpace;

class TSemioCreatorBackgroundPanel : public QWidget
{
    Q_OBJECT
public:
    TSemioCreatorBackgroundPanel(TfrmSemioCreatorWorkSpace& window, QWidget* parent = nullptr);

    // The controls show the meta data's values and the settings (no handler runs meanwhile).
    void ShowSettings();
    // The file becomes the background picture over the whole workspace; the fill points go
    // back to the corner. False when the file is missing or no picture.
    bool LoadBackgroundFile(const QString& fileName);
    void EraseBackground();
    // The fill points back to the corner only.
    void ResetFillPositions();
    // A press at a workspace point in the position-selection mode: with a background picture
    // the picture point is added; in every case the mode returns to editing.
    void SelectPosition(const QPointF& workspacePoint);

    QPushButton* btnLoad = nullptr;
    QPushButton* btnErase = nullptr;
    QCheckBox* chkFloodfill = nullptr;
    QSpinBox* edtTolerance = nullptr;
    QListWidget* lstFillPositions = nullptr;
    QPushButton* btnAddPoint = nullptr;
    QPushButton* btnDeletePoint = nullptr;
    QPushButton* btnResetPoints = nullptr;
    QPushButton* btnEndSelection = nullptr;
    QRadioButton* rbInsertAsImage = nullptr;
    QRadioButton* rbInsertAsSemio = nullptr;
    QCheckBox* chkProportionalSizing = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] TDrawObjectMetaData& MetaData() const;
    void FillPositionList();
    void BackgroundOptionsChanged();
    void ModeChanged();

    TfrmSemioCreatorWorkSpace& FWindow;
    // The window's view (compared before the window is touched).
    QObject* FView = nullptr;
    bool FFormLoading = false;
};

// Adds the tab to the window's side panel (once; later calls return the same one).
TSemioCreatorBackgroundPanel& InstallCreatorBackgroundPanel(TfrmSemioCreatorWorkSpace& window);
