#pragma once

// The administrator's border presets: the "Borders List" page of the administrator settings,
// and the "Borders List" dialog in which a user picks a preset.

#include "source/sheets/UBorderLines.h"
#include "source/sheets/ui/settings/UFrameSettingsAdminItemList.h"

class TFrameSettingsAdminItemListBorders : public TFrameSettingsAdminItemList
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminItemListBorders(QWidget* parent = nullptr);

    void SettingsToForm(TSettingsAdmin& settings) override;
    void FormToSettings(TSettingsAdmin& settings) override;
    void ShowFrame() override;

    // The JSON of the preset to preselect; read: the selected preset's JSON (unchanged when
    // nothing is selected).
    [[nodiscard]] QString Selected() const;
    void SetSelected(const QString& json) { FSelected = json; }
    [[nodiscard]] QString ListJsonString() const override { return ItemListBordersJsonString(); }
    [[nodiscard]] QString ItemListBordersJsonString() const
    {
        return FItemListBorders.AsJsonString();
    }
    void SetItemListBordersJsonString(const QString& json);

protected:
    [[nodiscard]] int Count() const override { return FItemListBorders.Count(); }
    [[nodiscard]] QString EntryName(int index) const override;
    [[nodiscard]] QIcon EntryIcon(int index, QSize size) const override;
    bool AddEntry() override;
    bool EditEntry(int index) override;
    void DeleteEntry(int index) override { FItemListBorders.Delete(index); }
    void MoveEntry(int from, int to) override { FItemListBorders.Move(from, to); }

private:
    // The "Border Settings" dialog on the preset; true when it was changed.
    bool EditPreset(TItemListBorder& border);

    TItemListBorders FItemListBorders;
    QString FSelected;
};

class TfrmSettingsItemListBorders : public TfrmSettingsItemList
{
    Q_OBJECT
public:
    explicit TfrmSettingsItemListBorders(QWidget* parent = nullptr);

    [[nodiscard]] TFrameSettingsAdminItemListBorders& Frame()
    {
        return *FrameSettingsAdminItemListBorders1;
    }

private:
    TFrameSettingsAdminItemListBorders* FrameSettingsAdminItemListBorders1;
};

// Shows "Borders List" with json preselected; on OK json becomes the chosen preset's JSON and
// the result is true. With allowEdit the user may change the list, which is stored on OK; a
// plain pick writes nothing back.
bool SelectItemListBorder(QWidget* owner, QString& json, bool allowEdit);
