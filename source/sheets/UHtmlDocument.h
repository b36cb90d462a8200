#pragma once

// A small element tree of the markup the drop-down controls show: the faces and drop-down
// documents that THTMLContent writes. The controls look elements up by id, class and
// attribute, read the attributes a click carries back ("color", "text", "more", ...) and
// change the face (classes, attributes, inner text, inline style); the widgets draw from the
// tree. The reader is tolerant: it knows the void elements (br, hr, img, meta, link, input),
// skips comments, reads style and script bodies as raw text, decodes the usual entities and
// closes elements left open at the end. Elements nest at most MaxHtmlDepth deep: deeper ones
// are read as siblings inside the deepest, so that walking the tree never runs out of stack.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

inline constexpr int MaxHtmlDepth = 256;

class THtElement
{
public:
    explicit THtElement(QString tag, THtElement* parent = nullptr);
    THtElement(const THtElement&) = delete;
    THtElement& operator=(const THtElement&) = delete;

    // Lower-case tag name; "#text" for a text run.
    [[nodiscard]] const QString& Tag() const noexcept { return FTag; }
    [[nodiscard]] bool IsText() const noexcept { return FTag == u"#text"; }
    [[nodiscard]] THtElement* Parent() const noexcept { return FParent; }
    [[nodiscard]] const std::vector<std::unique_ptr<THtElement>>& Children() const noexcept
    {
        return FChildren;
    }

    // Attribute names are compared ignoring case; a missing attribute reads as empty.
    [[nodiscard]] QString Attribute(const QString& name) const;
    [[nodiscard]] bool HasAttribute(const QString& name) const;
    void SetAttribute(const QString& name, const QString& value);
    [[nodiscard]] const QList<std::pair<QString, QString>>& Attributes() const noexcept
    {
        return FAttributes;
    }
    [[nodiscard]] QString Id() const { return Attribute(QStringLiteral("id")); }

    [[nodiscard]] QStringList Classes() const;
    [[nodiscard]] bool HasClass(const QString& name) const;
    void AddClass(const QString& name);
    void RemoveClass(const QString& name);

    // One property of the inline style ("background-color", "width"); empty when not set.
    [[nodiscard]] QString StyleProperty(const QString& name) const;
    // Sets (or with an empty value removes) one property of the inline style.
    void SetStyleProperty(const QString& name, const QString& value);

    // The text of a text run, or all text below an element.
    [[nodiscard]] QString InnerText() const;
    // Replaces the children by one text run.
    void SetInnerText(const QString& text);
    // For text runs.
    void SetText(const QString& text) { FText = text; }

    THtElement& AppendChild(std::unique_ptr<THtElement> child);

    // Depth first, this element first.
    [[nodiscard]] THtElement* FindFirst(const std::function<bool(const THtElement&)>& match);
    [[nodiscard]] THtElement* FindById(const QString& id);
    // Every element below (this one first), depth first; text runs are skipped.
    void ForEach(const std::function<void(THtElement&)>& visit);

    // Serialised back to markup.
    [[nodiscard]] QString ToHtml() const;

private:
    // Into one text, so that deep trees cost no copies per level.
    void AppendText(QString& out) const;
    void AppendHtml(QString& out) const;

    QString FTag;
    THtElement* FParent;
    QList<std::pair<QString, QString>> FAttributes;
    QString FText;
    std::vector<std::unique_ptr<THtElement>> FChildren;
};

class THtDocument
{
public:
    THtDocument();
    explicit THtDocument(const QString& html)
        : THtDocument()
    {
        SetHtml(html);
    }

    void SetHtml(const QString& html);
    [[nodiscard]] bool IsEmpty() const { return FRoot->Children().empty(); }

    // The root holds the top-level nodes; Body is the body element, or the root when the
    // markup has none.
    [[nodiscard]] THtElement& Root() { return *FRoot; }
    [[nodiscard]] THtElement& Body();
    [[nodiscard]] THtElement* FindById(const QString& id) { return FRoot->FindById(id); }
    // The first element whose attribute has exactly this value (names ignore case).
    [[nodiscard]] THtElement* FindByAttribute(const QString& name, const QString& value);
    // The text of every style element, joined by line feeds.
    [[nodiscard]] QString StyleSheet() const;

private:
    std::unique_ptr<THtElement> FRoot;
};

// Escapes &, <, > and " for text and attribute values.
[[nodiscard]] QString HtmlEscape(const QString& text);
