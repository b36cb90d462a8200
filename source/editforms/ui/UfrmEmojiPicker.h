#pragma once

// "Emoji Picker": browses the emoji catalogue by category, filters the category by short name
// and picks one emoji. The category's emoji are listed in catalogue order; their pictures are
// drawn only when they come into view, so a large category opens at once.

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;
class QWidget;
class TEmojiListModel;
class TEmojiOne;

class TfrmEmojiPicker : public QDialog
{
public:
    explicit TfrmEmojiPicker(TEmojiOne& catalogue, QWidget* parent = nullptr);
    ~TfrmEmojiPicker() override;

    // Chooses the emoji: its short name, picture and category are shown. A short name the
    // catalogue lacks chooses its first emoji.
    void SetEmoji(const QString& shortName);
    [[nodiscard]] const QString& Emoji() const { return FSelectedEmoji; }
    void SetCategory(const QString& category);
    [[nodiscard]] const QString& Category() const { return FSelectedCategory; }
    // The short names listed now (the selected category, filtered by the search text).
    [[nodiscard]] QStringList ListedEmoji() const;
    // How many pictures of the list have been drawn so far.
    [[nodiscard]] int RenderedPictures() const;

    // Runs the picker on the short name; on OK writes the chosen one back and returns true.
    static bool Execute(QString& shortName, QWidget* owner = nullptr);
    static bool Execute(TEmojiOne& catalogue, QString& shortName, QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Rebuild();
    void PlaceCategoryButtons();

    TEmojiOne& FCatalogue;
    QString FSelectedEmoji;
    QString FSelectedCategory;
    std::vector<QToolButton*> FCategoryButtons;

    QLineEdit* edtSearch;
    QWidget* pnlCategories;
    QListView* lvEmoji;
    TEmojiListModel* FModel;
    QLabel* imgSelected;
    QLabel* lblSelected;
};
