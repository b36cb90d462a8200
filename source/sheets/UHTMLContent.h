#pragma once

// The markup of the HTML drop-down controls: the closed faces of colour and list drop-downs
// and the drop-down documents built from lists of sections (named choices, titles, rules,
// colours, colour grids, a dialog entry, list entries). The controls and the item dialogs read
// back the attributes written here: "color" ("#" and six hex digits), "text" (the caption
// shown on the face), "more", "imageindex", "button1" and "button2" ("show"), and the ids
// "color", "other", "none", "good", "wrong" and "auto".
//
// Names and captions are escaped; the image index is written into the img element alone, so
// markup handed in (a face button's icon) is never run through a format routine.

#include "platform/graphics/Color32.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TColorSection
{
public:
    TColorSection(QString strName, QString strId);
    virtual ~TColorSection() = default;
    TColorSection(const TColorSection&) = delete;
    TColorSection& operator=(const TColorSection&) = delete;

    [[nodiscard]] virtual QString GetHTML() const = 0;
    [[nodiscard]] const QString& Name() const noexcept { return FName; }
    [[nodiscard]] const QString& Id() const noexcept { return FId; }

protected:
    QString FName;
    QString FId;
};

// A named choice without a colour value ("Auto", "None", "Good", "Wrong").
class TColorSectionAuto : public TColorSection
{
public:
    TColorSectionAuto(QString strName, QString strId, bool blnShowColor = false);
    [[nodiscard]] QString GetHTML() const override;

private:
    bool FShowColor;
};

class TColorSectionTitle : public TColorSection
{
public:
    explicit TColorSectionTitle(QString strTitle, QString strId = QString());
    [[nodiscard]] QString GetHTML() const override;
};

class TColorSectionHR : public TColorSection
{
public:
    TColorSectionHR();
    [[nodiscard]] QString GetHTML() const override;
};

// One named colour on its own line; the colour is "#" and six hex digits.
class TColorSectionColor : public TColorSection
{
public:
    TColorSectionColor(QString strName, QString strId, QString strColor);
    [[nodiscard]] QString GetHTML() const override;

private:
    QString FColor;
};

// A titled grid of swatches, ten a row. An entry is a colour, or a colour, a comma and its
// caption.
class TColorSectionColors : public TColorSectionTitle
{
public:
    TColorSectionColors(QString strName, QString strId);
    [[nodiscard]] QString GetHTML() const override;
    [[nodiscard]] QStringList& Colors() noexcept { return FColors; }

private:
    QStringList FColors;
};

// A framed button-like entry that opens a dialog ("Other Colors").
class TColorSectionDialog : public TColorSection
{
public:
    using TColorSection::TColorSection;
    [[nodiscard]] QString GetHTML() const override;
};

// A list entry with an optional image (-1 none).
class TListSection : public TColorSection
{
public:
    TListSection(QString strName, QString strId, int iImageIndex);
    [[nodiscard]] QString GetHTML() const override;

protected:
    int FImageIndex;
    QString FMore;
    bool FButton1 = false;
    bool FButton2 = false;
};

// A list entry with a "More information" link carrying More.
class TListSectionMore : public TListSection
{
public:
    TListSectionMore(QString strName, QString strId, int iImageIndex, QString strMore);
};

// A list entry whose selection shows the face's first button.
class TListSectionButton1 : public TListSectionMore
{
public:
    TListSectionButton1(QString strName, QString strId, int iImageIndex, QString strMore);
};

class TColorSections
{
public:
    template <class T, class... Args> T& Add(Args&&... args)
    {
        auto section = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *section;
        FItems.push_back(std::move(section));
        return added;
    }
    [[nodiscard]] std::size_t Count() const noexcept { return FItems.size(); }
    [[nodiscard]] const TColorSection& operator[](std::size_t i) const { return *FItems[i]; }
    // The whole drop-down document.
    [[nodiscard]] QString GetHTML() const;

private:
    std::vector<std::unique_ptr<TColorSection>> FItems;
};

enum TIncludeColorSection
{
    icsAuto,
    icsNone,
    icsGoodWrong
};
// Bit 0 auto, bit 1 none, bit 2 good and wrong.
using TIncludeColorSections = unsigned;
[[nodiscard]] constexpr TIncludeColorSections Include(TIncludeColorSection section)
{
    return 1u << unsigned(section);
}

// Where the standard sections take the administrator's colour list (name and ARGB colour) and
// the user's colour history (eight-digit hex of Windows colour values, most recent first).
// By default they read the administrator and user settings.
struct TColorSectionSources
{
    std::function<std::vector<std::pair<QString, TColor32>>()> AdminColors;
    std::function<QStringList()> ColorHistory;
};
void SetColorSectionSources(TColorSectionSources sources);

// "#" and six upper-case hex digits of red, green and blue.
[[nodiscard]] QString ColorToHtml(TColor32 color);
// A Windows colour value turned into an opaque ARGB colour (system colours resolved).
[[nodiscard]] TColor32 StyledColorToColor32(TColor color);

// The standard sections for the included choices: auto, none, good and wrong, the
// administrator's colours (at most 11), the default colours, the history and "Other Colors".
void CreateStandardColorSections(TColorSections& sections, TIncludeColorSections includes);

class THtDocument;

// The caption a colour drop-down shows for a colour: the "text" of the first drop-down element
// whose "color" is the colour's "#RRGGBB", else the six hex digits without "#" (also when there
// is no drop-down document).
[[nodiscard]] QString SelectedColorCaption(THtDocument* dropdown, TColor32 color);
// The swatch's CSS colour: "#RRGGBB" when opaque, else "rgba(r,g,b,a)" with a = alpha / 255 to
// at most two decimals.
[[nodiscard]] QString SelectedColorCss(TColor32 color);

class THTMLContent
{
public:
    [[nodiscard]] QString ColorCombo_Combo(int iImageIndex, bool blnAddText, int iBoxSize) const;
    [[nodiscard]] QString ListCombo_Combo(
        int iImageIndex, int iBoxSize, const QString& strButton1, const QString& strButton2) const;
    [[nodiscard]] QString ColorCombo_HTML(const TColorSections& sections) const;
    [[nodiscard]] QString ColorCombo_HTML(TIncludeColorSections includes) const;
    [[nodiscard]] static QString FontAwesomeCSS();
    [[nodiscard]] static QString ColorSectionsCSS();
};

[[nodiscard]] THTMLContent& HTMLContentInstance();
