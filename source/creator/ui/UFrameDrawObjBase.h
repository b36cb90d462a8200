#pragma once

// What the drawing-object property dialogs are made of: a frame per group of settings, each
// filling its controls from an object (ObjectToForm) and writing them into an object
// (FormToObject), and telling its dialog about every change (OnObjectChange) so that the
// preview follows. The pickers the frames and dialogs open are reached through
// DrawObjDialogServices(): the colour pickers and the font dialog by default; the icon picker,
// the clip-art browser and the item actions come from later layers and stay unavailable (their
// buttons disabled) while unset.

#include "source/creator/UFont.h"

#include "platform/graphics/Color32.h"

#include <QFrame>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class TDrawObjLayerBase;

using TArrayOfColor32 = std::vector<TColor32>;

struct TDrawObjDialogServices
{
    // One colour without opacity, with the administrator's colour-list button.
    std::function<bool(QWidget* owner, TColor32& color)> PickColor;
    // A colour list with opacity and the colour-list button.
    std::function<bool(QWidget* owner, TArrayOfColor32& colors)> PickColors;
    std::function<bool(QWidget* owner, TFont& font)> PickFont;
    // The icon picker on a glyph name; unset: the glyph button is disabled.
    std::function<bool(QWidget* owner, QString& glyphName)> PickIcon;
    // The item actions dialog on an extended extra info; unset: "Actions" is disabled.
    std::function<bool(QWidget* owner, QString& extraInfoEx)> EditActions;
    // The clip-art browser: its picture and its file name; unset: the button is disabled.
    std::function<bool(QWidget* owner, QString& fileName, QImage& png)> BrowseClipart;
    // The folder of the user's photos (the graphic dialog saves clip art there).
    std::function<QString()> PhotoDir;
};
// Filled with the defaults named above on first use.
[[nodiscard]] TDrawObjDialogServices& DrawObjDialogServices();

class TFrameDrawObj : public QFrame
{
    Q_OBJECT
public:
    explicit TFrameDrawObj(QWidget* parent = nullptr);

    virtual void ObjectToForm(const TDrawObjLayerBase& object) = 0;
    virtual void FormToObject(TDrawObjLayerBase& object) const = 0;

    // Any control of the frame changed.
    std::function<void()> OnObjectChange;

protected:
    void ObjectChanged() const;
    // A spin box with up-down buttons, reporting changes.
    QSpinBox* NewNumber(const QString& name, int minimum, int maximum);
    // A check box with the (translated) caption, reporting changes.
    QCheckBox* NewCheck(const QString& name, const QString& caption);
    // The "Font..." button: a click lets the user choose the font (the program's font dialog)
    // and reports the change.
    QPushButton* NewFontButton(TFont& font);
    // A group of radio buttons with the translated captions; its checked id is the index.
    QButtonGroup* NewRadioGroup(
        const QString& caption, std::initializer_list<const char*> items, QGroupBox** box);
    // A checked id clamped to the group's range (none checked: 0).
    [[nodiscard]] static int CheckedIndex(const QButtonGroup& group);
    static void CheckIndex(QButtonGroup& group, int index);
    // Filling the controls reports nothing.
    bool FFilling = false;
};

// A colour panel: shows a colour without alpha; a click opens the one-colour picker and, on
// OK, shows the new colour and reports it.
class TColorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent = nullptr);

    // The colour as shown: always opaque.
    [[nodiscard]] TColor32 Color() const noexcept { return FColor; }
    void SetColor(TColor32 value);
    // What a click does (the picker); public for tests.
    void Pick();

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor32 FColor = clBlack32;
};

[[nodiscard]] TColor32 Opaque(TColor32 color);
