#pragma once

// The administrator's named colours: the "Colors List" page of the administrator settings,
// the "Colors List" dialog in which a user picks one, and the "Color" dialog that edits the
// name and colour of one entry.

#include "platform/graphics/Color32.h"
#include "source/sheets/UItemListColors.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminItemList.h"

class QLineEdit;

class TFrameSettingsAdminItemListColors : public TFrameSettingsAdminItemList
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminItemListColors(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsAdmin& settings) override;
    void FormToSettings(TSettingsAdmin& settings) override;
    void ShowFrame() override;

    // The colour to preselect; read: the selected colour (0 when nothing is selected).
    [[nodiscard]] TColor32 Selected() const;
    void SetSelected(TColor32 color) { FSelected = color; }
    [[nodiscard]] QString ListJsonString() const override { return ItemListColorsJsonString(); }
    [[nodiscard]] QString ItemListColorsJsonString() const
    {
        return FItemListColors.AsJsonString();
    }
    void SetItemListColorsJsonString(const QString& json);

protected:
    [[nodiscard]] int Count() const override { return FItemListColors.Count(); }
    [[nodiscard]] QString EntryName(int index) const override;
    [[nodiscard]] QIcon EntryIcon(int index, QSize size) const override;
    bool AddEntry() override;
    bool EditEntry(int index) override;
    void DeleteEntry(int index) override { FItemListColors.Delete(index); }
    void MoveEntry(int from, int to) override { FItemListColors.Move(from, to); }

private:
    TItemListColors FItemListColors;
    TColor32 FSelected = Color32FromRaw(0);
};

class TfrmSettingsItemListColors : public TfrmSettingsItemList
{
    Q_OBJECT
public:
    explicit TfrmSettingsItemListColors(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSettingsAdminItemListColors& Frame()
    {
        return *FrameSettingsAdminItemListColors1;
    }

private:
    TFrameSettingsAdminItemListColors* FrameSettingsAdminItemListColors1;
};

// "Color": the name and colour of one entry; clicking the colour opens the colour picker.
class TfrmSettingsItemListColor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingsItemListColor(QWidget* parent = nullptr);

    [[nodiscard]] QString ColorName() const;
    void SetColorName(const QString& value);
    // Opaque.
    [[nodiscard]] TColor32 ColorColor() const { return FColor; }
    void SetColorColor(TColor32 value);
    void PickColor();

private:
    QLineEdit* edtColorName;
    QPushButton* pnlColorPicker;
    TColor32 FColor = clBlack32;
};

// Shows "Colors List" with color preselected; on OK color becomes the chosen colour and the
// result is true. With allowEdit the user may change the list, which is stored on OK; a plain
// pick writes nothing back.
bool SelectItemListColor(QWidget* owner, TColor32& color, bool allowEdit);
// Edits one entry in "Color"; on OK both values are read back and the result is true.
bool EditItemListColor(QWidget* owner, QString& name, TColor32& color);
