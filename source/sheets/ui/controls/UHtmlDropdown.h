#pragma once

// The HTML drop-down controls: a closed face and a drop-down, both documents of the markup
// THTMLContent writes, drawn with Qt widgets and Qt rich text. A click on a face element of
// the class "dropdown" opens the drop-down; a click in the drop-down reports the element (the
// item dialogs read its "color", "text", "more" attributes back). Three controls share the
// base: THtDropdown (generic), THtDropdownList (selects an entry by id) and THtDropdownColor
// (selects "none", "good", "wrong" or a colour; "Other Colors" opens the colour picker).
//
// A drop-down opens below the control, never larger than its monitor, and not again within
// 200 ms of closing (so the click that closed it does not reopen it).

#include "source/sheets/UHtmlDocument.h"

#include "platform/graphics/Color32.h"

#include <QFrame>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class TPngImageList;

// Where a window of this size and place goes: onto the last monitor holding its top-left
// corner, else the last one it overlaps, else the primary work area; moved left/up to fit and
// cut to the monitor's size.
[[nodiscard]] QRect FitOnMonitor(
    const QRect& form, const QList<QRect>& monitors, const QRect& primaryWorkArea);

// A click in a drop-down: the element and whether the drop-down closes afterwards.
using TDropdownFormElementNotifyEvent = std::function<void(THtElement& element, bool& close)>;
using TIdNotifyEvent = std::function<void(const QString& id)>;
using TIdMoreNotifyEvent = std::function<void(const QString& id, const QString& more)>;

// Draws a document as widgets and reports clicks on its elements. Element pieces: titles, rules,
// swatches (an empty element with a background colour), images (src = an image index of the
// image list), text runs, icon elements ("fa fa-...") and rows holding them; elements of the
// class "hide" are not shown, "right" pieces stand at the right.
class THtView : public QWidget
{
public:
    explicit THtView(QWidget* parent = nullptr);

    [[nodiscard]] THtDocument& Document() { return FDocument; }
    void SetHtml(const QString& html);
    // Builds the widgets anew from the document (after changing it).
    void Rebuild();
    void SetImages(const TPngImageList* images) { FImages = images; }
    [[nodiscard]] const TPngImageList* Images() const { return FImages; }

    // The widget showing an element (the first), or nullptr.
    [[nodiscard]] QWidget* WidgetOf(const THtElement* element) const;
    // Plays a click on an element as the mouse would.
    void ClickElement(THtElement& element);

    std::function<void(THtElement&)> OnElementClick;

private:
    friend class THtPiece;
    void BuildChildren(THtElement& element, QWidget* parent, QLayout* layout);
    void BuildInline(
        THtElement& element, QWidget* parent, class QHBoxLayout* row, class QHBoxLayout* rightRow);
    QWidget* MakePiece(THtElement& element, QWidget* parent);

    THtDocument FDocument;
    QWidget* FContent = nullptr;
    const TPngImageList* FImages = nullptr;
    QList<std::pair<const THtElement*, QWidget*>> FPieces;
};

class TDropDownForm : public QFrame
{
public:
    explicit TDropDownForm(QWidget* parent);
    // Shows the form at a point (screen coordinates), fitted on its monitor.
    virtual void ShowDropdown(QWidget* ownerForm, QPoint popupPosition);
    std::function<void()> FOnCloseUp;
    bool FResizable = true;

protected:
    void hideEvent(QHideEvent* event) override;
    virtual void DoCloseUp();
};

class THtmlDropdownForm : public TDropDownForm
{
public:
    explicit THtmlDropdownForm(QWidget* parent);
    [[nodiscard]] THtView& HtPanel() { return *FView; }
    [[nodiscard]] QScrollArea& ScrollArea() { return *FScroll; }
    // The height of the document laid out at this width.
    [[nodiscard]] int GetContentHeight(int width);
    TDropdownFormElementNotifyEvent FOnDropdownFormElementClick;

    void ShowDropdown(QWidget* ownerForm, QPoint popupPosition) override;

private:
    THtView* FView;
    QScrollArea* FScroll;
};

class THtDropdown : public THtView
{
public:
    explicit THtDropdown(QWidget* parent = nullptr);

    [[nodiscard]] QString DropdownHTML() const { return FDropdownHTML; }
    void SetDropdownHTML(const QString& html);
    [[nodiscard]] int DropdownWidth() const { return FDropdownWidth; }
    void SetDropdownWidth(int width) { FDropdownWidth = width; }
    [[nodiscard]] int MaxDropdownHeight() const { return FMaxDropdownHeight; }
    void SetMaxDropdownHeight(int height) { FMaxDropdownHeight = height; }
    [[nodiscard]] THtmlDropdownForm& Dropdown() { return *FDropdown; }
    [[nodiscard]] THtDocument& DropdownDocument() { return FDropdown->HtPanel().Document(); }

    // Opens the drop-down (unless shown or closed less than 200 ms ago).
    virtual void DropDown();
    // Plays a click on a drop-down element as the mouse would.
    void ClickDropdownElement(THtElement& element);

    // Milliseconds of a steady clock; tests replace it. The drop-down counts as long closed on
    // the new clock.
    void SetTickSource(std::function<std::int64_t()> ticks);

    TDropdownFormElementNotifyEvent FOnDropdownElementClick;
    // Clicks on face elements that do not open the drop-down (a face button).
    std::function<void(THtElement&)> FOnFaceElementClick;

protected:
    virtual void DoCloseUp();
    virtual void DoDropdownElementClick(THtElement& element, bool& closeDropdown);
    void CloseDropdown();

    THtmlDropdownForm* FDropdown;
    std::int64_t FCloseTime;
    int FMaxDropdownHeight = -1;
    int FDropdownWidth = 0;
    QString FDropdownHTML;
    std::function<std::int64_t()> FTicks;
};

class THtDropdownList : public THtDropdown
{
public:
    explicit THtDropdownList(QWidget* parent = nullptr);
    virtual void SelectId(const QString& strId);

    TIdNotifyEvent FOnIdSelected;
    TIdMoreNotifyEvent FOnMoreSelected;

protected:
    void DoDropdownElementClick(THtElement& element, bool& closeDropdown) override;
    // The caption gets the room the face has once it is laid out at its final width.
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the face's caption the text and the width the other visible pieces leave.
    void FitCaption();

    QString FCaptionText;
    bool FCaptionShown = false;
};

class THtDropdownColor : public THtDropdown
{
public:
    explicit THtDropdownColor(QWidget* parent = nullptr);

    [[nodiscard]] TColor32 SelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor32 value);
    void SelectNone();
    void SelectGood();
    void SelectWrong();
    [[nodiscard]] bool NoneSelected() const { return FNoneSelected; }
    [[nodiscard]] bool GoodSelected() const { return FGoodSelected; }
    [[nodiscard]] bool WrongSelected() const { return FWrongSelected; }

protected:
    void DoDropdownElementClick(THtElement& element, bool& closeDropdown) override;

private:
    void SelectNamed(const QString& id, bool none, bool good, bool wrong);

    TColor32 FSelectedColor = clBlack32;
    bool FNoneSelected = false;
    bool FGoodSelected = false;
    bool FWrongSelected = false;
};
