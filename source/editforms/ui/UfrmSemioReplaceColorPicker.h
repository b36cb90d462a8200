#pragma once

// "Adjust Semio": the user places colour-replacement rules on an item's picture: flood fills
// from a pixel, rectangles, ellipses and repeated dots, each in a colour, listed in the order
// they are painted. The picture shows the rules applied. Only the rules text leaves the
// dialog, and only on OK.

#include "source/sheets/output/USemioReplaceColor.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <functional>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TColorPreview;

// The actions of a click on the picture.
enum TReplaceAction
{
    raSelectPosition,
    raColorReplace,
    raRectangle,
    raEllipse,
    raPoint
};

// The picture with the rules applied and the outline that previews the next shape.
class TReplacePictureView : public QWidget
{
public:
    explicit TReplacePictureView(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    // The outline at the pointer: none, a circle of radius, or a rectangle/ellipse of size.
    void SetOutline(TReplaceAction action, QPoint at, QPoint size);

    std::function<void(QPoint pixel)> OnPress;
    std::function<void(QPoint pixel)> OnDrag;
    std::function<void()> OnRelease;
    std::function<void(QPoint pixel)> OnMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FPicture;
    TReplaceAction FOutline = raSelectPosition;
    QPoint FOutlineAt;
    QPoint FOutlineSize;
};

class TfrmSemioReplaceColorPicker : public QDialog
{
public:
    explicit TfrmSemioReplaceColorPicker(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    void SetRules(const QString& rules);
    [[nodiscard]] QString Rules() const { return FRules.AsString(); }
    void SetShowTransparency(bool show) { FShowTransparency = show; }
    [[nodiscard]] TReplaceAction Action() const;
    void SetAction(TReplaceAction action);

    // A click on a picture pixel as the chosen action takes it.
    void ClickPicture(QPoint pixel);
    void DragPicture(QPoint pixel);
    void ReleasePicture();

    // The picture as shown: the rules applied.
    [[nodiscard]] QImage ShownPicture() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RefreshList(int select);
    void SelectionChanged();
    void LoadRuleIntoControls(int index);
    void ValueChanged();
    void SelectColor();
    void RemoveSelected();
    void ResetAll();
    void Move(int to);
    void UpdateButtons();
    void Redraw();
    [[nodiscard]] QList<int> SelectedRows() const;

    QImage FPicture;
    TSemioReplaceColorInfoItems FRules;
    TSemioReplaceColorInfoItem FCurrent;
    bool FShowTransparency = false;
    bool FIgnoreChanges = false;
    bool FPointsDragged = false;

    TReplacePictureView* imgPicture;
    QComboBox* cbxAction;
    QSpinBox* edtTolerance;
    QSpinBox* edtSizeX;
    QSpinBox* edtSizeY;
    TColorPreview* prvColor;
    QPushButton* btnSelectColor;
    QListWidget* lstRules;
    QPushButton* btnRemove;
    QPushButton* btnReset;
    QPushButton* btnTop;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnBottom;
};

// Runs the dialog on a picture and a rules text; true on OK with the edited rules.
bool ExecuteReplaceColorPicker(QWidget* owner, const QImage& picture, QString& rules,
    bool showTransparency, const QString& title, const QString& categories);
// Reads the item's rules, runs the dialog and on OK writes the rules back with the operation
// "replace colours"; false on Cancel, with both texts untouched.
bool EditReplaceColorInfo(QWidget* owner, const QImage& picture, QString& extraInfo,
    QString& extraInfoEx, bool showTransparency, const QString& title, const QString& categories);
