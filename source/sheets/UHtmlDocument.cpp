/*
 * Turns HTML text into a tree of elements that callers can search and change, then writes the tree
 * back as markup. Loading text builds a fresh root and runs a one-pass reader over it, which
 * appends nodes below the element currently open. Text is held as nodes of its own tagged "#text",
 * and the root has an empty tag. Entities are decoded on reading and escaped on writing, except
 * inside style and script, whose content passes through untouched in both directions. Parents own
 * their children, so replacing the document or an element's content invalidates pointers into the
 * old part.
 */
#include "source/sheets/UHtmlDocument.h"

namespace {

// The reader does not descend into these tags and the writer gives them no end tag, so both sides
// must use this one list.
bool IsVoidTag(const QString& tag)
{
    static const QStringList voids { QStringLiteral("br"), QStringLiteral("hr"),
        QStringLiteral("img"), QStringLiteral("meta"), QStringLiteral("link"),
        QStringLiteral("input") };
    return voids.contains(tag);
}

bool IsRawTextTag(const QString& tag)
{
    return tag == u"style" || tag == u"script";
}

// Decodes six named entities and numeric references; anything else stays as written. In "a&amp;b"
// the ampersand is at 1 and the semicolon at 5, so the name is "amp" and reading resumes at "b".
QString DecodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // The limit stops a lone ampersand from pairing with a distant semicolon. The longest
        // Unicode reference still fits: in "&#x10FFFF;" the semicolon is 9 characters after the
        // ampersand.
        if (end < 0 || end - i > 10) {
            out += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        QString decoded;
        if (name == u"nbsp")
            decoded = QChar(0xA0);
        else if (name == u"amp")
            decoded = QStringLiteral("&");
        else if (name == u"lt")
            decoded = QStringLiteral("<");
        else if (name == u"gt")
            decoded = QStringLiteral(">");
        else if (name == u"quot")
            decoded = QStringLiteral("\"");
        else if (name == u"apos")
            decoded = QStringLiteral("'");
        else if (name.startsWith(u'#')) {
            bool ok = false;
            // "#x41" is read as hexadecimal and "#65" as decimal; both give "A".
            const uint code = name.startsWith(u"#x", Qt::CaseInsensitive)
                ? name.mid(2).toUInt(&ok, 16)
                : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF)
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        // Only the ampersand is copied here; the following rounds copy the rest of the
        // unrecognised reference as ordinary text.
        if (decoded.isEmpty()) {
            out += text[i];
            continue;
        }
        out += decoded;
        // Leaves i on the semicolon, which the loop's own increment then skips.
        i = end;
    }
    return out;
}

class TReader
{
public:
    TReader(const QString& html, THtElement& root)
        : FHtml(html)
        , FCurrent(&root)
    { }

    // Each branch moves FPos forward, so the loop ends on malformed input too. A "<" not followed
    // by a letter, "!" or "/" is text.
    void Run()
    {
        while (FPos < FHtml.size()) {
            if (FHtml[FPos] == u'<') {
                // Must come before the "!" test below, which would end a comment at the first ">"
                // inside it. An unclosed comment swallows the rest of the input.
                if (FHtml.mid(FPos, 4) == u"<!--") {
                    const qsizetype end = FHtml.indexOf(QStringLiteral("-->"), FPos + 4);
                    FPos = end < 0 ? FHtml.size() : end + 3;
                } else if (FPos + 1 < FHtml.size() && FHtml[FPos + 1] == u'/')
                    ReadEndTag();
                else if (FPos + 1 < FHtml.size()
                    && (FHtml[FPos + 1].isLetter() || FHtml[FPos + 1] == u'!'))
                    ReadStartTag();
                else
                    ReadText();
            } else
                ReadText();
        }
    }

private:
    void AddText(const QString& raw)
    {
        if (raw.isEmpty())
            return;
        auto text = std::make_unique<THtElement>(QStringLiteral("#text"));
        text->SetText(raw);
        FCurrent->AppendChild(std::move(text));
    }

    void ReadText()
    {
        // The search starts one further on because the current character may itself be a "<" taken
        // as text; starting at FPos would find it again and make no progress.
        qsizetype end = FHtml.indexOf(u'<', FPos + 1);
        if (end < 0)
            end = FHtml.size();
        AddText(DecodeEntities(FHtml.mid(FPos, end - FPos)));
        FPos = end;
    }

    // Lower-cases the name so that tags can be compared with the lower-case literals used here.
    // The result is empty when FPos already stands on a stopping character.
    QString ReadName()
    {
        const qsizetype start = FPos;
        while (FPos < FHtml.size() && !FHtml[FPos].isSpace() && FHtml[FPos] != u'>'
            && FHtml[FPos] != u'/' && FHtml[FPos] != u'=')
            ++FPos;
        return FHtml.mid(start, FPos - start).toLower();
    }

    void SkipSpaces()
    {
        while (FPos < FHtml.size() && FHtml[FPos].isSpace())
            ++FPos;
    }

    // Expects FPos on a "<" with a letter or "!" after it, which Run has checked.
    void ReadStartTag()
    {
        ++FPos;
        if (FHtml[FPos] == u'!') { // doctype
            const qsizetype end = FHtml.indexOf(u'>', FPos);
            FPos = end < 0 ? FHtml.size() : end + 1;
            return;
        }
        const QString tag = ReadName();
        auto element = std::make_unique<THtElement>(tag);
        bool selfClosed = false;
        while (FPos < FHtml.size()) {
            SkipSpaces();
            if (FPos >= FHtml.size())
                break;
            if (FHtml[FPos] == u'>') {
                ++FPos;
                break;
            }
            if (FHtml[FPos] == u'/') {
                selfClosed = true;
                ++FPos;
                continue;
            }
            const QString name = ReadName();
            // Happens on a stray "="; stepping over it keeps the loop moving.
            if (name.isEmpty()) {
                ++FPos;
                continue;
            }
            SkipSpaces();
            QString value;
            if (FPos < FHtml.size() && FHtml[FPos] == u'=') {
                ++FPos;
                SkipSpaces();
                if (FPos < FHtml.size() && (FHtml[FPos] == u'"' || FHtml[FPos] == u'\'')) {
                    const QChar quote = FHtml[FPos];
                    qsizetype end = FHtml.indexOf(quote, FPos + 1);
                    if (end < 0)
                        end = FHtml.size();
                    value = FHtml.mid(FPos + 1, end - FPos - 1);
                    // With a missing closing quote, FPos ends one past the length, so the position
                    // checks have to use "<" and ">=" rather than equality.
                    FPos = end + 1;
                } else {
                    const qsizetype start = FPos;
                    while (FPos < FHtml.size() && !FHtml[FPos].isSpace() && FHtml[FPos] != u'>')
                        ++FPos;
                    value = FHtml.mid(start, FPos - start);
                }
            }
            // An attribute without "=" is stored with an empty value. When a name is repeated, the
            // last value replaces the earlier ones.
            element->SetAttribute(name, DecodeEntities(value));
        }
        THtElement& added = FCurrent->AppendChild(std::move(element));
        if (selfClosed || IsVoidTag(tag))
            return;
        // Bounds the depth of the tree and so of the recursive walks over it. Void and self-closed
        // elements have already returned, as no end tag is expected to balance them.
        if (FDepth >= MaxHtmlDepth) {
            ++FOverflow; // its content goes into the deepest element, its end tag closes nothing
            return;
        }
        if (IsRawTextTag(tag)) {
            // Content is taken verbatim up to the matching end tag, so "<" and "&" in it are not
            // markup. The search ignores case because tag was lower-cased but the source was not.
            const qsizetype end
                = FHtml.indexOf(QStringLiteral("</") + tag, FPos, Qt::CaseInsensitive);
            const qsizetype stop = end < 0 ? FHtml.size() : end;
            auto text = std::make_unique<THtElement>(QStringLiteral("#text"));
            text->SetText(FHtml.mid(FPos, stop - FPos));
            if (!text->InnerText().isEmpty())
                added.AppendChild(std::move(text));
            const qsizetype close = end < 0 ? -1 : FHtml.indexOf(u'>', end);
            FPos = close < 0 ? FHtml.size() : close + 1;
            // FCurrent and FDepth stay as they are, since the end tag has been consumed here.
            return;
        }
        FCurrent = &added;
        ++FDepth;
    }

    void ReadEndTag()
    {
        FPos += 2;
        const QString tag = ReadName();
        const qsizetype end = FHtml.indexOf(u'>', FPos);
        FPos = end < 0 ? FHtml.size() : end + 1;
        // Names are not compared here: each end tag balances one element opened beyond the limit,
        // before normal closing resumes.
        if (FOverflow > 0) {
            --FOverflow;
            return;
        }
        // Close up to the nearest open element of that name; a stray end tag is ignored.
        int closed = 1;
        // With div, p and b open, FDepth is 3; "</div>" counts b, p and div, so closed is 3,
        // FCurrent becomes the root and FDepth 0. The Parent test keeps the root itself from being
        // closed.
        for (THtElement* open = FCurrent; open && open->Parent(); open = open->Parent(), ++closed)
            if (open->Tag() == tag) {
                FCurrent = open->Parent();
                FDepth -= closed;
                return;
            }
    }

    // Held by reference, so the text must outlive the reader.
    const QString& FHtml;
    qsizetype FPos = 0;
    THtElement* FCurrent;
    int FDepth = 0; // of FCurrent below the root
    int FOverflow = 0; // elements opened beyond the deepest level and not closed yet
};

} // namespace

QString HtmlEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

// Setting the parent here does not add the element to the parent's children; whoever creates it
// must do that.
THtElement::THtElement(QString tag, THtElement* parent)
    : FTag(std::move(tag))
    , FParent(parent)
{ }

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
QString THtElement::Attribute(const QString& name) const
{
    for (const auto& [key, value] : FAttributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool THtElement::HasAttribute(const QString& name) const
{
    for (const auto& attribute : FAttributes)
        if (attribute.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Replaces in place, which keeps the order of attributes and at most one entry per name, ignoring
// case.
void THtElement::SetAttribute(const QString& name, const QString& value)
{
    for (auto& attribute : FAttributes)
        if (attribute.first.compare(name, Qt::CaseInsensitive) == 0) {
            attribute.second = value;
            return;
        }
    FAttributes.append({ name, value });
}

QStringList THtElement::Classes() const
{
    return Attribute(QStringLiteral("class")).split(u' ', Qt::SkipEmptyParts);
}

bool THtElement::HasClass(const QString& name) const
{
    return Classes().contains(name);
}

void THtElement::AddClass(const QString& name)
{
    QStringList classes = Classes();
    if (classes.contains(name))
        return;
    classes.append(name);
    SetAttribute(QStringLiteral("class"), classes.join(u' '));
}

// Removes repeated occurrences too. Taking away the last class leaves an empty class attribute.
void THtElement::RemoveClass(const QString& name)
{
    QStringList classes = Classes();
    if (classes.removeAll(name) == 0)
        return;
    SetAttribute(QStringLiteral("class"), classes.join(u' '));
}

QString THtElement::StyleProperty(const QString& name) const
{
    const QStringList declarations = Attribute(QStringLiteral("style")).split(u';');
    for (const QString& declaration : declarations) {
        const qsizetype colon = declaration.indexOf(u':');
        // Only the first colon separates name from value, so the value may contain more. The first
        // matching declaration wins.
        if (colon > 0 && declaration.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return declaration.mid(colon + 1).trimmed();
    }
    return {};
}

// Drops existing declarations of the property and appends the new one last; an empty value just
// removes it. Setting color to blue in "color: red; width: 5px" gives "width: 5px; color: blue;".
void THtElement::SetStyleProperty(const QString& name, const QString& value)
{
    QStringList kept;
    for (const QString& declaration : Attribute(QStringLiteral("style")).split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (declaration.trimmed().isEmpty()
            || (colon > 0
                && declaration.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0))
            continue;
        kept.append(declaration.trimmed());
    }
    if (!value.isEmpty())
        kept.append(name + QStringLiteral(": ") + value);
    SetAttribute(QStringLiteral("style"), kept.isEmpty() ? QString() : kept.join(u"; ") + u';');
}

QString THtElement::InnerText() const
{
    if (IsText())
        return FText;
    QString text;
    AppendText(text);
    return text;
}

// Joins the text nodes in document order with nothing between them: "<b>a</b><i>b</i>" gives "ab".
void THtElement::AppendText(QString& out) const
{
    if (IsText())
        out += FText;
    for (const auto& child : FChildren)
        child->AppendText(out);
}

// Takes plain text, not markup; escaping happens on writing. The former children are destroyed.
void THtElement::SetInnerText(const QString& text)
{
    FChildren.clear();
    auto run = std::make_unique<THtElement>(QStringLiteral("#text"), this);
    run->SetText(text);
    FChildren.push_back(std::move(run));
}

// Takes ownership of the child, which must not be null. The returned reference survives later
// appends, as the list holds pointers rather than the elements themselves.
THtElement& THtElement::AppendChild(std::unique_ptr<THtElement> child)
{
    child->FParent = this;
    FChildren.push_back(std::move(child));
    return *FChildren.back();
}

// Depth first, an element before its children, so the result is the first match in document order.
// Text nodes are not offered to the predicate.
THtElement* THtElement::FindFirst(const std::function<bool(const THtElement&)>& match)
{
    if (!IsText() && match(*this))
        return this;
    for (const auto& child : FChildren)
        if (THtElement* found = child->FindFirst(match))
            return found;
    return nullptr;
}

// The visitor runs before the element's children are walked, so it may change those, but not the
// child list of an ancestor, whose loop is still running.
void THtElement::ForEach(const std::function<void(THtElement&)>& visit)
{
    if (!IsText())
        visit(*this);
    for (const auto& child : FChildren)
        child->ForEach(visit);
}

THtElement* THtElement::FindById(const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    return FindFirst([&](const THtElement& element) { return element.Id() == id; });
}

QString THtElement::ToHtml() const
{
    QString html;
    AppendHtml(html);
    return html;
}

void THtElement::AppendHtml(QString& out) const
{
    if (IsText()) {
        // Style and script text was stored undecoded, so escaping it here would alter it.
        out += FParent && IsRawTextTag(FParent->Tag()) ? FText : HtmlEscape(FText);
        return;
    }
    // The root stands for no element of its own, so only its children are written.
    const bool isRoot = FTag.isEmpty();
    if (!isRoot) {
        out += u'<' + FTag;
        for (const auto& [name, value] : FAttributes)
            out += u' ' + name + QStringLiteral("=\"") + HtmlEscape(value) + u'"';
        out += u'>';
        if (IsVoidTag(FTag))
            return;
    }
    for (const auto& child : FChildren)
        child->AppendHtml(out);
    if (!isRoot)
        out += QStringLiteral("</") + FTag + u'>';
}

THtDocument::THtDocument()
    : FRoot(std::make_unique<THtElement>(QString()))
{ }

void THtDocument::SetHtml(const QString& html)
{
    FRoot = std::make_unique<THtElement>(QString());
    TReader(html, *FRoot).Run();
}

// Falls back to the root for fragments without a body element, so callers get an element either
// way.
THtElement& THtDocument::Body()
{
    THtElement* body
        = FRoot->FindFirst([](const THtElement& element) { return element.Tag() == u"body"; });
    return body ? *body : *FRoot;
}

THtElement* THtDocument::FindByAttribute(const QString& name, const QString& value)
{
    return FRoot->FindFirst([&](const THtElement& element) {
        // Without the presence test, searching for an empty value would also match elements
        // lacking the attribute.
        return element.HasAttribute(name) && element.Attribute(name) == value;
    });
}

QString THtDocument::StyleSheet() const
{
    QStringList sheets;
    FRoot->ForEach([&](const THtElement& element) {
        if (element.Tag() == u"style")
            sheets.append(element.InnerText());
    });
    return sheets.join(u'\n');
}
