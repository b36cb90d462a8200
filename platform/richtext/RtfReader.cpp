/*
 * Turns RTF bytes, or plain UTF-8 text when the RTF signature is absent, into the contents of a
 * text document. The parser walks the bytes once: braces push and pop a formatting state, control
 * words change the top state or the paragraph, and characters go where that state's destination
 * sends them. Body text gathers in a pending run and is inserted when its formatting is about to
 * change or its paragraph ends. Fonts and colours are looked up when a run starts, so their tables
 * have to come before the text that uses them.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/base/UCodePage1252.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Deeper groups are read with the state of the deepest kept level, so that a flood of
// braces costs no memory.
constexpr int MaxGroupDepth = 1000;
// Control word parameters beyond this are cut, never overflowed.
constexpr int MaxParameterDigits = 10;

// A byte of the Windows-1252 code page; an unassigned one is no character.
QChar FromCp1252(unsigned char byte)
{
    return Cp1252Assigned(byte) ? QChar(Cp1252ToUnicode(byte)) : QChar(0xFFFD);
}

// Where characters of the current group go: into the body, into one of the two tables, or nowhere.
enum class TDestination
{
    Text,
    FontTable,
    ColorTable,
    Skip
};

// What a group can change and its closing brace restores. An opening brace copies the whole state,
// so inner groups inherit formatting and destination alike.
struct TState
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strike = false;
    // RTF gives sizes in half points: \fs24 is 12 points.
    int HalfPoints = 0; // 0: the default size
    int Font = -1; // -1: the default font
    int Color = 0; // 0: automatic
    int BackColor = 0; // 0: none
    QTextCharFormat::VerticalAlignment Script = QTextCharFormat::AlignNormal;
    int UnicodeSkip = 1;
    TDestination Destination = TDestination::Text;
    bool Starred = false; // a \* was seen at the start of this group
};

struct TFontEntry
{
    QString Name;
};

class TRtfParser
{
public:
    TRtfParser(const QByteArray& rtf, QTextDocument& document, const TRtfDefaults& defaults)
        : FRtf(rtf)
        , FDocument(document)
        , FCursor(&document)
        , FDefaults(defaults)
    {
        // CurrentFormat writes these four flags into the font of each run, so the root state takes
        // them from the default font. Starting from false would turn a bold default into normal
        // text.
        TState root;
        root.Bold = defaults.Font.bold();
        root.Italic = defaults.Font.italic();
        root.Underline = defaults.Font.underline();
        root.Strike = defaults.Font.strikeOut();
        FStates.push_back(root);
    }

    void Run()
    {
        // One edit block: the document is laid out once at the end, not after every run.
        FCursor.beginEditBlock();
        const qsizetype n = FRtf.size();
        while (FPos < n) {
            const char c = FRtf[FPos];
            if (c == '{') {
                ++FPos;
                OpenGroup();
            } else if (c == '}') {
                ++FPos;
                CloseGroup();
            } else if (c == '\\') {
                ++FPos;
                ControlWord();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks only lay out the RTF source and are no text; paragraphs come
                // from \par or an escaped line break.
                ++FPos;
            } else {
                ++FPos;
                Character(FromCp1252(static_cast<unsigned char>(c)));
            }
        }
        // Also inserts text still pending when the closing brace is missing, and gives the last
        // paragraph its alignment.
        EndParagraph(false);
        FCursor.endEditBlock();
    }

private:
    TState& State() { return FStates.back(); }

    void OpenGroup()
    {
        // Groups past the limit are only counted. The root takes one of the 1000 states, so the
        // 1000th nested group is the first without its own, and its formatting changes act on the
        // deepest kept state.
        if (int(FStates.size()) >= MaxGroupDepth) {
            ++FOverflow;
            return;
        }
        // Inserted before the state changes: text of the new group would otherwise join the
        // pending run and take its format.
        FlushText();
        FSkipFallback = 0;
        TState next = State();
        next.Starred = false;
        FStates.push_back(next);
        FGroupStart = true;
    }

    void CloseGroup()
    {
        // Counted groups are the innermost ones, so their braces are used up before a real state
        // is popped.
        if (FOverflow > 0) {
            --FOverflow;
            return;
        }
        // The root state stays on the stack, so State() has an element to return however many
        // closing braces come.
        if (FStates.size() <= 1)
            return; // more closing braces than opening ones
        FlushText();
        FSkipFallback = 0;
        // Stores an entry that lacks its semicolon. After {\f0 Arial;} the semicolon has already
        // stored it and this call finds nothing to add. It has to come before the pop, which takes
        // the destination away.
        if (State().Destination == TDestination::FontTable)
            EndFontEntry();
        FStates.pop_back();
        FGroupStart = false;
    }

    void ControlWord()
    {
        const qsizetype n = FRtf.size();
        if (FPos >= n)
            return;
        const char c = FRtf[FPos];
        if (!IsLetter(c)) {
            ++FPos;
            ControlSymbol(c);
            return;
        }
        const qsizetype start = FPos;
        while (FPos < n && IsLetter(FRtf[FPos]) && FPos - start < 32)
            ++FPos;
        const QByteArray word = FRtf.mid(start, FPos - start);
        bool hasParameter = false;
        bool negative = false;
        long long value = 0;
        if (FPos < n && FRtf[FPos] == '-') {
            negative = true;
            ++FPos;
        }
        int digits = 0;
        while (FPos < n && FRtf[FPos] >= '0' && FRtf[FPos] <= '9') {
            // Digits past the tenth are read but not added, so they neither overflow the value nor
            // show up as text: \fs123456789012 gives 1234567890, which Apply then cuts to 3276.
            if (digits < MaxParameterDigits)
                value = value * 10 + (FRtf[FPos] - '0');
            ++digits;
            hasParameter = true;
            ++FPos;
        }
        if (negative)
            value = -value;
        // One space after a control word ends it and is not text; a second space is.
        if (FPos < n && FRtf[FPos] == ' ')
            ++FPos;
        // Remembered before it is cleared, because Apply needs to know whether this word came at
        // the start of its group.
        const bool groupStart = FGroupStart;
        FGroupStart = false;
        Apply(word, hasParameter, value, groupStart);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    void ControlSymbol(char c)
    {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Character(QChar::fromLatin1(c));
            break;
        case '~':
            Character(QChar(0x00A0));
            break;
        case '_':
            Character(QChar(0x2011));
            break;
        case '*':
            State().Starred = true;
            // A group marked \* is skipped unless its word is one that Apply knows as a table:
            // \fonttbl and \colortbl set their own destination over this one.
            if (FGroupStart)
                State().Destination = TDestination::Skip;
            break;
        case '\'':
            HexByte();
            break;
        case '\r':
        case '\n':
            EndParagraph(true);
            break;
        default:
            break; // \- optional hyphen and unknown symbols show nothing
        }
        if (c != '*')
            FGroupStart = false;
    }

    void HexByte()
    {
        int value = 0;
        int got = 0;
        // Takes up to two hex digits and leaves the first other character unread. For \'e9 the
        // value is 14 * 16 + 9 = 233, the letter é in Windows-1252.
        while (got < 2 && FPos < FRtf.size()) {
            const char h = FRtf[FPos];
            int v = -1;
            if (h >= '0' && h <= '9')
                v = h - '0';
            else if (h >= 'a' && h <= 'f')
                v = h - 'a' + 10;
            else if (h >= 'A' && h <= 'F')
                v = h - 'A' + 10;
            if (v < 0)
                break;
            value = value * 16 + v;
            ++got;
            ++FPos;
        }
        if (got == 0)
            return;
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        Character(FromCp1252(static_cast<unsigned char>(value)));
    }

    void Apply(const QByteArray& word, bool hasParameter, long long value, bool groupStart)
    {
        // The reference holds throughout Apply, since only opening and closing braces change the
        // stack.
        TState& s = State();
        // A switch without a number turns on: \b and \b1 set bold, \b0 clears it.
        const bool on = !hasParameter || value != 0;
        // Destinations.
        if (word == "fonttbl") {
            s.Destination = TDestination::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.Destination = TDestination::ColorTable;
            // A new table replaces the old one, so indexes start again at 0. Runs already started
            // keep the colours they looked up.
            FColors.clear();
            FPendingColor = QColor(0, 0, 0);
            FColorComponentSeen = false;
            return;
        }
        static const QByteArrayList skipped = { "stylesheet", "info", "pict", "header", "headerl",
            "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "object", "fldinst",
            "listtable", "listoverridetable", "rsidtbl", "generator", "themedata",
            "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "footnote", "bkmkstart",
            "bkmkend", "nonshppict", "shp", "filetbl" };
        // The destination belongs to the current group: groups inside it inherit the skipping, and
        // its closing brace ends it.
        if (skipped.contains(word)) {
            s.Destination = TDestination::Skip;
            return;
        }
        // Placed after the destination words, so those still work in a skipped group while
        // formatting and text words do nothing.
        if (s.Destination == TDestination::Skip)
            return;
        if (s.Starred && groupStart) {
            s.Destination = TDestination::Skip;
            return;
        }
        if (s.Destination == TDestination::ColorTable) {
            // Clamped as a long long before narrowing, so an oversized number becomes 255 instead
            // of wrapping round.
            const int component = int(std::clamp<long long>(value, 0, 255));
            if (word == "red")
                FPendingColor.setRed(component);
            else if (word == "green")
                FPendingColor.setGreen(component);
            else if (word == "blue")
                FPendingColor.setBlue(component);
            FColorComponentSeen = true;
            return;
        }
        if (s.Destination == TDestination::FontTable) {
            if (word == "f") {
                // The next \f also closes the entry before it, for tables that list their fonts
                // without a group for each.
                EndFontEntry();
                FFontIndex = int(std::clamp<long long>(value, 0, 1 << 20));
            } else if (word == "u" && hasParameter) {
                UnicodeCharacter(value); // font names beyond the code page
            } else if (word == "uc") {
                s.UnicodeSkip = int(std::clamp<long long>(value, 0, 16));
            }
            return;
        }
        if (word == "par") {
            EndParagraph(true);
        } else if (word == "line") {
            Character(QChar(QChar::LineSeparator));
        } else if (word == "tab") {
            Character(QLatin1Char('\t'));
        } else if (word == "pard") {
            FAlignment = Qt::AlignLeft;
            // Marks the paragraph as begun, so EndParagraph keeps it even when no text follows.
            FNextBlockBegun = true;
        } else if (word == "ql") {
            FAlignment = Qt::AlignLeft;
        } else if (word == "qc") {
            FAlignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            FAlignment = Qt::AlignRight;
        } else if (word == "qj") {
            FAlignment = Qt::AlignJustify;
        } else if (word == "plain") {
            // Pending text goes in before the state is reset, as at each formatting word below;
            // without this, text on both sides of the change would form one run in the old format.
            FlushText();
            s.Bold = s.Italic = s.Underline = s.Strike = false;
            s.HalfPoints = 0;
            s.Font = -1;
            s.Color = 0;
            s.BackColor = 0;
            s.Script = QTextCharFormat::AlignNormal;
        } else if (word == "b") {
            SetFlag(s.Bold, on);
        } else if (word == "i") {
            SetFlag(s.Italic, on);
        } else if (word == "ul") {
            SetFlag(s.Underline, on);
        } else if (word == "ulnone") {
            SetFlag(s.Underline, false);
        } else if (word == "strike") {
            SetFlag(s.Strike, on);
        } else if (word == "fs") {
            FlushText();
            s.HalfPoints = int(std::clamp<long long>(value, 0, 3276));
        } else if (word == "f") {
            FlushText();
            // -1 is allowed through and selects the default font, as no table entry can have that
            // number.
            s.Font = int(std::clamp<long long>(value, -1, 1 << 20));
        } else if (word == "cf") {
            FlushText();
            s.Color = int(std::clamp<long long>(value, 0, 1 << 20));
        } else if (word == "highlight" || word == "cb") {
            FlushText();
            s.BackColor = int(std::clamp<long long>(value, 0, 1 << 20));
        } else if (word == "super" || word == "sub" || word == "nosupersub") {
            FlushText();
            s.Script = word == "super" ? QTextCharFormat::AlignSuperScript
                : word == "sub"        ? QTextCharFormat::AlignSubScript
                                       : QTextCharFormat::AlignNormal;
        } else if (word == "uc") {
            s.UnicodeSkip = int(std::clamp<long long>(value, 0, 16));
        } else if (word == "u") {
            if (hasParameter)
                UnicodeCharacter(value);
        } else if (word == "emdash") {
            Character(QChar(0x2014));
        } else if (word == "endash") {
            Character(QChar(0x2013));
        } else if (word == "bullet") {
            Character(QChar(0x2022));
        } else if (word == "lquote") {
            Character(QChar(0x2018));
        } else if (word == "rquote") {
            Character(QChar(0x2019));
        } else if (word == "ldblquote") {
            Character(QChar(0x201C));
        } else if (word == "rdblquote") {
            Character(QChar(0x201D));
        }
        // Every other control word changes nothing that is shown.
    }

    void SetFlag(bool& flag, bool on)
    {
        // A repeated switch changes nothing and does not split the run.
        if (flag == on)
            return;
        FlushText();
        flag = on;
    }

    void UnicodeCharacter(long long value)
    {
        // Signed 16-bit values stand for the characters above 32767; anything outside is
        // shown as the replacement character.
        if (value < 0)
            value += 65536;
        const char16_t unit = value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(0xFFFD);
        FSkipFallback = 0; // a stand-in left out before this character is not skipped after it
        Character(QChar(unit));
        FSkipFallback = State().UnicodeSkip;
    }

    void Character(QChar ch)
    {
        TState& s = State();
        if (s.Destination == TDestination::Skip)
            return;
        if (s.Destination == TDestination::ColorTable) {
            // A semicolon closes each colour. In {\colortbl;\red255;} the first adds an invalid
            // colour at index 0 and the second adds red at index 1, which \cf1 selects. Other
            // characters here are ignored.
            if (ch == QLatin1Char(';')) {
                // An empty first entry is the automatic colour.
                FColors.push_back(FColorComponentSeen ? FPendingColor : QColor());
                FPendingColor = QColor(0, 0, 0);
                FColorComponentSeen = false;
            }
            return;
        }
        if (s.Destination == TDestination::FontTable) {
            if (FSkipFallback > 0) {
                --FSkipFallback; // the stand-in after a \u character
                return;
            }
            if (ch == QLatin1Char(';'))
                EndFontEntry();
            else
                FFontName += ch;
            return;
        }
        if (FSkipFallback > 0) {
            --FSkipFallback;
            return;
        }
        // The format is taken once, at the first character of a run. It holds for the rest because
        // whatever changes the character state flushes first.
        if (FPending.isEmpty())
            FPendingFormat = CurrentFormat();
        FPending += ch;
    }

    void EndFontEntry()
    {
        // The index is -1 when no entry is open, which makes a second call harmless. A number
        // listed twice keeps its last name; an empty name is not stored, so text using it gets the
        // default face.
        if (FFontIndex >= 0) {
            const QString name = FFontName.trimmed();
            if (!name.isEmpty())
                FFonts.insert(FFontIndex, name);
        }
        FFontIndex = -1;
        FFontName.clear();
    }

    QTextCharFormat CurrentFormat() const
    {
        const TState& s = FStates.back();
        QTextCharFormat format;
        QFont font = FDefaults.Font;
        // A number missing from the table, -1 included, keeps the default font's face.
        const auto face = FFonts.constFind(s.Font);
        if (face != FFonts.constEnd())
            font.setFamilies({ *face });
        if (s.HalfPoints > 0)
            font.setPointSizeF(s.HalfPoints / 2.0);
        font.setBold(s.Bold);
        font.setItalic(s.Italic);
        font.setUnderline(s.Underline);
        font.setStrikeOut(s.Strike);
        format.setFont(font);
        QColor color = FDefaults.Color;
        // Index 0, an index past the table and an entry without components all fall back to the
        // default colour. The background test below works the same way but then sets no
        // background.
        if (s.Color > 0 && s.Color < int(FColors.size()) && FColors[std::size_t(s.Color)].isValid())
            color = FColors[std::size_t(s.Color)];
        format.setForeground(color);
        if (s.BackColor > 0 && s.BackColor < int(FColors.size())
            && FColors[std::size_t(s.BackColor)].isValid())
            format.setBackground(FColors[std::size_t(s.BackColor)]);
        format.setVerticalAlignment(s.Script);
        return format;
    }

    void FlushText()
    {
        if (FPending.isEmpty())
            return;
        // A paragraph announced by the last mark has to exist before its text goes in, or the text
        // would join the paragraph before it.
        OpenNextBlock();
        FCursor.insertText(FPending, FPendingFormat);
        FPending.clear();
    }

    // A paragraph mark ends its paragraph; the next one begins only when something follows
    // it: text, or its paragraph formatting (\pard). So the mark that other programs write to
    // close the last paragraph leaves no empty paragraph behind, while the empty last line of
    // a text this program wrote, which has no closing mark but a \pard of its own, stays.
    void OpenNextBlock()
    {
        if (!FNextBlock)
            return;
        FCursor.insertBlock(*FNextBlock, FNextBlockCharFormat);
        FNextBlock.reset();
    }

    void EndParagraph(bool newBlock)
    {
        // For A\par B\par the second mark announces a third paragraph that nothing begins, so the
        // text ends with two.
        if (!newBlock && FNextBlock && !FNextBlockBegun && FPending.isEmpty())
            return; // the text ends with its last paragraph mark
        // Called even without pending text: in A\par\par B the second mark has to create the empty
        // paragraph between the two.
        OpenNextBlock();
        FlushText();
        // Alignment is applied when the paragraph ends, because \qc and its kind may come after
        // some of its text.
        QTextBlockFormat block = FCursor.blockFormat();
        block.setAlignment(FAlignment);
        FCursor.setBlockFormat(block);
        if (newBlock) {
            FNextBlock = block;
            // Gives a paragraph that stays empty the font in force at the mark, and so its line
            // height.
            FNextBlockCharFormat = CurrentFormat();
            FNextBlockBegun = false;
        }
    }

    // The bytes, the document and the defaults are held by reference and have to outlive the
    // parser.
    const QByteArray& FRtf;
    QTextDocument& FDocument;
    QTextCursor FCursor;
    const TRtfDefaults& FDefaults;
    qsizetype FPos = 0;
    std::vector<TState> FStates;
    int FOverflow = 0;
    // Set by an opening brace; cleared by a control word, a closing brace or a symbol other than
    // \*.
    bool FGroupStart = false;
    int FSkipFallback = 0;
    // Kept outside TState, so a closing brace leaves it unchanged.
    Qt::Alignment FAlignment = Qt::AlignLeft;
    QString FPending;
    QTextCharFormat FPendingFormat;
    // The paragraph that a paragraph mark began, not yet in the document.
    std::optional<QTextBlockFormat> FNextBlock;
    QTextCharFormat FNextBlockCharFormat;
    // A \pard came after the mark: the paragraph is there even when it stays empty.
    bool FNextBlockBegun = false;
    QHash<int, QString> FFonts;
    int FFontIndex = -1;
    QString FFontName;
    std::vector<QColor> FColors;
    QColor FPendingColor;
    bool FColorComponentSeen = false;
};

} // namespace

bool IsRtf(const QByteArray& text)
{
    // White space before the signature is allowed; an empty text is not RTF and takes the plain
    // text path.
    return text.trimmed().startsWith("{\\rtf");
}

void ReadRtf(const QByteArray& rtf, QTextDocument& document, const TRtfDefaults& defaults)
{
    // Reading is not an edit the user could undo.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // Old contents are removed in both cases, so an empty input leaves an empty document.
    document.clear();
    document.setDefaultFont(defaults.Font);
    if (IsRtf(rtf)) {
        TRtfParser parser(rtf, document, defaults);
        parser.Run();
    } else {
        QTextCursor cursor(&document);
        QTextCharFormat format;
        format.setFont(defaults.Font);
        format.setForeground(defaults.Color);
        // Plain text breaks its lines as a rich-text control does: at CR, LF and CRLF.
        QString text = QString::fromUtf8(rtf);
        // CRLF is replaced first; replacing CR alone first would turn each CRLF into two line
        // breaks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        cursor.insertText(text, format);
    }
    // Restores the caller's setting, so a document that had undo switched off keeps it off.
    document.setUndoRedoEnabled(undo);
}
