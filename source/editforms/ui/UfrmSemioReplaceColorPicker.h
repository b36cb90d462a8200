#pragma once

// "Adjust Semio": the user places colour-replacement rules on an item's picture: flood fills
// from a pixel, rectangles, ellipses and repeated dots, each in a colour, listed in the order
// they are painted. The picture shows the rules applied. The selected rule shows as an editable
// shape over the picture: dragging it moves the selected rules, dragging a handle resizes
// them, always within the picture. Only the rules text leaves the dialog, and only on OK.

#include "platform/graphics/Layers.h"
#include "source/sheets/output/USemioReplaceColor.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class TColorPreview;
class TDesignerLayer;
class TDrawObjLayerBase;
class TPacedRendering;

// The actions of a click on the picture.
enum TReplaceAction
{
    raSelectPosition,
    raColorReplace,
    raRectangle,
    raEllipse,
    raPoint
};

// The picture with the rules applied, the outline that previews the next shape, and the layers
// of the editable shape over it (picture pixels are layer pixels). The layers that take the
// mouse (the shape's designer) get it first; what they leave goes to the handlers.
class TReplacePictureView : public QWidget
{
public:
    explicit TReplacePictureView(QWidget* parent = nullptr);
    ~TReplacePictureView() override;
    void SetPicture(const QImage& picture);
    // The outline at the pointer: none, a circle of radius, or a rectangle/ellipse of size.
    void SetOutline(TReplaceAction action, QPoint at, QPoint size);
    [[nodiscard]] TLayerCollection& Layers() noexcept { return FLayers; }
    // The picture as it is shown now.
    [[nodiscard]] const QImage& Picture() const noexcept { return FPicture; }
    // The pointer over the picture where no layer asks for another one.
    void SetPictureCursor(Qt::CursorShape shape);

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
    void ShowCursorAt(const QPointF& pos);

    QImage FPicture;
    TReplaceAction FOutline = raSelectPosition;
    QPoint FOutlineAt;
    QPoint FOutlineSize;
    TLayerCollection FLayers;
    Qt::CursorShape FPictureCursor = Qt::CrossCursor;
};

class TfrmSemioReplaceColorPicker : public QDialog
{
public:
    explicit TfrmSemioReplaceColorPicker(QWidget* parent = nullptr);
    ~TfrmSemioReplaceColorPicker() override;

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

    // The editable shape of the selected rule and the designer over it; nullptr for none.
    [[nodiscard]] TDrawObjLayerBase* Shape() const noexcept { return FShape; }
    [[nodiscard]] TDesignerLayer* ShapeDesigner() const noexcept { return FDesigner; }
    [[nodiscard]] TReplacePictureView& PictureView() const noexcept { return *imgPicture; }
    // While a shape is dragged the picture is redrawn at an idle moment, at most once per
    // 250 ms, and at once when the drag ends. The clock (milliseconds) can be replaced.
    void SetRedrawClock(std::function<std::int64_t()> clock);
    [[nodiscard]] int PacedRedraws() const;
    // The item's name and categories for "Create Custom Semio".
    void SetSemioInfo(const QString& title, const QString& categories);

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
    // The editable shape: made for one rule, placed where that rule is, removed again.
    void ShowShape(int row);
    void PlaceShape();
    void RemoveShape();
    void ShapeGrabbed();
    void ShapeMoving(QRectF& newLocation);
    void ShapeResized();
    void ShapeReleased();
    void ShowRuleText(int row);
    void CreateCustomSemio();

    QImage FPicture;
    TSemioReplaceColorInfoItems FRules;
    TSemioReplaceColorInfoItem FCurrent;
    bool FShowTransparency = false;
    bool FIgnoreChanges = false;
    bool FPointsDragged = false;
    QString FTitle;
    QString FCategories;
    std::unique_ptr<TPacedRendering> FDragRedraw;
    // The shape, its designer and the row of the rule it shows (-1 without a shape).
    TDrawObjLayerBase* FShape = nullptr;
    TDesignerLayer* FDesigner = nullptr;
    int FShapeRow = -1;
    // Where the selected rules and the shape were when the shape was grabbed.
    std::vector<std::pair<int, QPoint>> FGrabbed;
    QPointF FGrabbedShapeAt;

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
    QPushButton* btnCreateCustomSemio;
};

// Runs the dialog on a picture and a rules text; true on OK with the edited rules.
bool ExecuteReplaceColorPicker(QWidget* owner, const QImage& picture, QString& rules,
    bool showTransparency, const QString& title, const QString& categories);
// Reads the item's rules, runs the dialog and on OK writes the rules back with the operation
// "replace colours"; false on Cancel, with both texts untouched.
bool EditReplaceColorInfo(QWidget* owner, const QImage& picture, QString& extraInfo,
    QString& extraInfoEx, bool showTransparency, const QString& title, const QString& categories);
