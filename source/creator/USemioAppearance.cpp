/*
 * Applies one appearance change to a list of semio objects and reports whether any object changed.
 * Changes kept in the two extra info texts go through EditEach, which edits copies and writes back
 * only real differences; the printed-name setting lives on the object itself and has its own loop
 * with the same rule. The remaining functions read the current background or border, giving a
 * dialog its starting values. Pointers in the lists are used unchecked, so none may be null.
 */
#include "source/creator/USemioAppearance.h"

#include "source/creator/UDrawObjectsSemio.h"

#include <functional>

namespace {

using TEdit = std::function<void(QString& text, QString& textEx)>;

// Runs the edit on each object's extra infos; an object whose infos differ afterwards takes
// them and repaints.
bool EditEach(const TSemioObjects& objects, const TEdit& edit)
{
    bool any = false;
    for (TDrawObjectsSemio* object : objects) {
        QString text = object->SemioExtraInfo();
        QString textEx = object->SemioExtraInfoEx();
        edit(text, textEx);
        // Both texts are compared, since an edit may touch either. Setting a value the object
        // already has therefore causes no Changed call and no repaint.
        if (text == object->SemioExtraInfo() && textEx == object->SemioExtraInfoEx())
            continue;
        object->SetSemioExtraInfo(text);
        object->SetSemioExtraInfoEx(textEx);
        object->Changed();
        object->RePaint();
        any = true;
    }
    return any;
}

} // namespace

bool SetSemioColorize(const TSemioObjects& objects, TSemioItemColorize code, TColor32 color)
{
    return EditEach(objects, [&](QString& text, QString& textEx) {
        TSemioSheetItem::SemioSetColorize(text, textEx, code, color);
    });
}

bool TakesBackground(const TDrawObjectsSemio& object)
{
    const int nr = object.SemioNr();
    return nr >= 0 || nr == SEMIONR_EMOJI || nr == SEMIONR_HTML || nr == SEMIONR_CORVALE
        || nr == SEMIONR_TEXT || nr == SEMIONR_SPACE;
}

bool BackgroundStartColor(const TSemioObjects& objects, TColor32& color)
{
    // The first object that takes a background decides, even if later ones hold a stored colour.
    // When none does, color keeps the caller's value.
    for (const TDrawObjectsSemio* object : objects)
        if (TakesBackground(*object)) {
            color = DefaultColorizeColor;
            TColor32 stored {};
            // A stored colour counts only while the background code is pcSelectedColor; under
            // another code the default set above stands.
            if (TSemioSheetItem::Color32Background(
                    object->SemioExtraInfo(), object->SemioExtraInfoEx(), false, stored)
                && TSemioSheetItem::SemioTextGetBackground(object->SemioExtraInfo())
                    == pcSelectedColor)
                color = stored;
            return true;
        }
    return false;
}

bool SetSemioBackground(const TSemioObjects& objects, TSemioItemColorize code, TColor32 color)
{
    TSemioObjects taking;
    for (TDrawObjectsSemio* object : objects)
        if (TakesBackground(*object))
            taking.push_back(object);
    // With no object left after the filter, EditEach has nothing to do and the result is false.
    return EditEach(taking, [&](QString& text, QString& textEx) {
        if (code == pcSelectedColor)
            TSemioSheetItem::SemioTextSetBackground(text, textEx, code, color);
        else
            TSemioSheetItem::SemioTextSetBackground(text, code);
    });
}

bool SetSemioFadeOut(const TSemioObjects& objects, TSemioItemFade fade)
{
    return EditEach(
        objects, [&](QString& text, QString&) { TSemioSheetItem::SemioTextSetFade(text, fade); });
}

bool SetSemioBeforeColorize(const TSemioObjects& objects, TSemioItemBeforeColorize operation)
{
    return EditEach(objects, [&](QString& text, QString& textEx) {
        // The current replace info is read first and handed back with the new operation, so that
        // switching the operation does not lose it.
        QString replaceInfo;
        (void)TSemioSheetItem::SemioGetBeforeColorize(text, textEx, replaceInfo);
        TSemioSheetItem::SemioSetBeforeColorize(text, textEx, operation, replaceInfo);
    });
}

bool SetSemioBorderOnOff(const TSemioObjects& objects, bool on)
{
    return EditEach(
        objects, [&](QString& text, QString&) { TSemioSheetItem::SemioTextSetBorder(text, on); });
}

bool SetSemioPrintNames(const TSemioObjects& objects, TPrintSemioNames names)
{
    bool any = false;
    for (TDrawObjectsSemio* object : objects) {
        if (object->PrintSemioNames() == names)
            continue;
        object->SetPrintSemioNames(names);
        object->Changed();
        object->RePaint();
        any = true;
    }
    return any;
}

TSemioBorderValues SemioBorderOf(
    const TDrawObjectsSemio& object, const TSemioBorderValues& fallback)
{
    TSemioBorderValues values = fallback;
    const TSemioItemBorder code = TSemioSheetItem::SemioTextGetBorder(object.SemioExtraInfo());
    // On comes from the border code alone, so fallback.On never reaches the result; the other
    // fields start from fallback.
    values.On = code == pbBorder || code == pbWhiteBackgroundBorder;
    TSemioSheetItem::SemioGetBorderInfo(object.SemioExtraInfo(), object.SemioExtraInfoEx(),
        values.Width, values.Round, values.Style, values.Color);
    return values;
}

bool SetSemioBorder(const TSemioObjects& objects, const TSemioBorderValues& border)
{
    // Switch and values are written in one edit, so an object repaints at most once. The values
    // are passed on even when On is false.
    return EditEach(objects, [&](QString& text, QString& textEx) {
        TSemioSheetItem::SemioTextSetBorder(text, border.On);
        TSemioSheetItem::SemioSetBorderInfo(
            text, textEx, border.Width, border.Round, border.Style, border.Color);
    });
}
