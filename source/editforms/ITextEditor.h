#pragma once

// What the sheet editor needs of a text item's dialog (plain text, rich text or HTML text), so
// that it drives all of them alike: load the item's texts, title and the sheet's item-text
// font, show the dialog, and on OK read the built texts back. The dialogs are forms; the
// caller owns them.

#include "source/foundation/UUtils.h"

#include <QString>

class ITextEditor
{
public:
    virtual ~ITextEditor() = default;

    // Shows the dialog modally; true when closed with OK.
    virtual bool Execute() = 0;
    // The item's extra info and extended extra info built from the dialog.
    [[nodiscard]] virtual QString GetSemioText() = 0;
    [[nodiscard]] virtual QString GetSemioTextEx() = 0;
    // The dialog's font (it becomes the sheet's item-text font).
    [[nodiscard]] virtual TFontData GetFont() = 0;
    [[nodiscard]] virtual QString GetSemioTitle() = 0;
    virtual void SetFont(const TFontData& font) = 0;
    virtual void SetSemioTexts(const QString& extraInfo, const QString& extraInfoEx) = 0;
    virtual void SetSemioTitle(const QString& title) = 0;
    // Marks the dialog as updating until it is shown (only the rich-text dialog uses it).
    virtual void SetUpdating() = 0;
};
