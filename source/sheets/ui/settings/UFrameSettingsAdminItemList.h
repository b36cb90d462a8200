#pragma once

// The common part of the pages that list the administrator's presets (border presets, named
// colours): a list with a picture of each entry, "Add", "Edit", "Delete" and four buttons that
// move the selected entry to the top, up, down and to the bottom. The preset kind supplies the
// entries' pictures and the dialogs that edit one entry.

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QListWidget;
class QPushButton;
class QToolButton;
class TSettingsAdmin;

class TFrameSettingsAdminItemList : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsAdminItemList(QWidget* parent = nullptr);

    // Stores the double-click event (called when editing is not allowed).
    void InitFrame(std::function<void()> dblClickEvent);
    void InitFrame() override { InitFrame({}); }
    virtual void SettingsToForm(TSettingsAdmin& settings) = 0;
    virtual void FormToSettings(TSettingsAdmin& settings) = 0;
    // Selects the first entry equal to the preselection; none when there is none.
    virtual void ShowFrame() = 0;
    void SetEnables() override;
    [[nodiscard]] bool HasValidSelection() const;
    [[nodiscard]] bool AllowEdit() const { return FAllowEdit; }
    void SetAllowEdit(bool value);
    [[nodiscard]] int SelectedIndex() const;
    void SelectIndex(int index);
    [[nodiscard]] QListWidget* List() const { return FList; }
    // The whole list in its stored form.
    [[nodiscard]] virtual QString ListJsonString() const = 0;

    void Add();
    void Edit();
    void Delete();
    void Move(int to);

protected:
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual QString EntryName(int index) const = 0;
    [[nodiscard]] virtual QIcon EntryIcon(int index, QSize size) const = 0;
    // Asks for a new entry; true when one was appended.
    virtual bool AddEntry() = 0;
    virtual bool EditEntry(int index) = 0;
    virtual void DeleteEntry(int index) = 0;
    virtual void MoveEntry(int from, int to) = 0;
    // Rebuilds the list from the entries, keeping the selected row.
    void Refresh();
    void SetRowHeight(int height) { FRowHeight = height; }

private:
    void DoubleClicked();

    QListWidget* FList;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnEdit;
    QToolButton* btnUpAll;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QToolButton* btnDownAll;
    std::function<void()> FOnDblClick;
    bool FAllowEdit = true;
    int FRowHeight = 16;
};

// The dialog in which a user picks a preset: the page, a note, OK (only with a selection) and
// Cancel. Shown, it loads the administrator's list; OK stores the list only when editing was
// allowed and the list changed, so a plain pick writes nothing back.
class TfrmSettingsItemList : public QDialog
{
    Q_OBJECT
public:
    TfrmSettingsItemList(QWidget* parent, TFrameSettingsAdminItemList* frame);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void UpdateOk();

    TFrameSettingsAdminItemList* FFrame;
    QPushButton* btnOK = nullptr;
    QString FShownJson;
};
