#pragma once

// "Emoji": the dialog of emoji items. Which emoji (chosen in the emoji picker), its title and
// the appearance choices of every picture item, with a preview of the item as it will print.
// New emoji items start from the emoji and title last closed with OK in this run.

#include "source/editforms/ui/UfrmSemioInfo.h"

class TfrmSemioInfoEmoji : public TfrmSemioInfo
{
public:
    explicit TfrmSemioInfoEmoji(QWidget* parent = nullptr);

    // The short name of the item's emoji.
    [[nodiscard]] QString Emoji() const;
    void SetEmoji(const QString& shortName);

    // The extended extra info; choosing no background also writes transparent white there.
    [[nodiscard]] QString SemioTextEx();

    void accept() override;

protected:
    void SelectSemio() override;
    [[nodiscard]] bool HasPicture() const override { return true; }
    [[nodiscard]] QString ReplaceColorsTitle() const override { return Emoji(); }
};

// The emoji and title of the next new emoji item: the last ones closed with OK, at first
// ":slight_smile:" and the translated "Description".
[[nodiscard]] QString LastChosenEmoji();
[[nodiscard]] QString LastEmojiTitle();
// Forgets both, as at the start of a run.
void ForgetLastEmojiChoice();

// Edits an emoji item as the sheet editor does: loads both texts and the title, shows the
// dialog, and on OK gives the edited texts and title back; true on OK. For a new item, start
// from texts holding LastChosenEmoji() and the title LastEmojiTitle().
bool ExecuteEmojiItemDialog(
    QWidget* owner, QString& extraInfo, QString& extraInfoEx, QString& title);
