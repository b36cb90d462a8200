/*
 * Holds an INI file in memory as a list of sections, each a list of lines, so that an edit touches
 * a single entry and the rest goes back out in its old order. The constructor decodes the file and
 * hands the text to SetText for parsing; lookups by name then go through FindSection and FindKey.
 * Numbers and dates are text underneath, converted on top of ReadString and WriteString. Changes
 * stay in memory until UpdateFile, which uses FModified to decide whether there is anything to
 * save.
 */
#include "source/db/UIniFile.h"

#include "source/foundation/UDelphi.h"
#include "platform/base/UException.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

QString DecodeFileBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // Bytes FF FE select little-endian UTF-16, FE FF big-endian; the two mark bytes are skipped
    // before decoding. Bytes without a mark fall through to UTF-8.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(
            bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return QString::fromUtf8(bytes);
}

QString Unquote(const QString& value)
{
    // The length check keeps a lone quote, which is both first and last character, from counting
    // as a pair.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// The value as written to the file: one the reader would change (blanks around it are cut, one
// pair of enclosing quotes is taken off) is put in double quotes, which the reader takes off
// again, so that it reads back as it was given.
QString Quoted(const QString& value)
{
    // A value given as 'x' with its quotes is stored as "'x'", and Unquote later gives back 'x'.
    // Outer blanks need the same cover because SetText trims the text after the equals sign.
    if (Unquote(value) != value || value.trimmed() != value)
        return u'"' + value + u'"';
    return value;
}

} // namespace

QString IniDateTimeToString(double dateTime)
{
    // The pattern ends at seconds, so a fraction of a second does not survive a write and a read.
    return Delphi::DoubleToDateTime(dateTime).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

std::optional<double> IniStringToDateTime(const QString& text)
{
    // The full form is tried first, then a bare date. Text that fits neither gives nullopt, which
    // ReadDateTime turns into its default.
    QDateTime value = QDateTime::fromString(text.trimmed(), u"yyyy-MM-dd HH:mm:ss"_s);
    if (!value.isValid()) {
        const QDate date = QDate::fromString(text.trimmed(), u"yyyy-MM-dd"_s);
        if (!date.isValid())
            return std::nullopt;
        return Delphi::DateToDouble(date);
    }
    return Delphi::DateTimeToDouble(value);
}

TIniFile::TIniFile(QString fileName)
    : FFileName(std::move(fileName))
{
    QFile file(FFileName);
    // A missing file leaves FModified false, yet UpdateFile still creates it because it also tests
    // whether the file exists.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Cannot read \"%1\": %2"_s.arg(FFileName, file.errorString()));
    SetText(DecodeFileBytes(file.readAll()));
    // SetText marks the content as modified; without this reset, the next UpdateFile would rewrite
    // a file nobody changed.
    FModified = false;
}

void TIniFile::SetText(const QString& text)
{
    FSections.clear();
    // This headerless section takes the lines before the first "[name]" line and makes
    // FSections.back() below valid from the start.
    FSections.push_back(TSection {});
    QString normalised = text;
    // CRLF must go first: replacing single CRs first would turn each CRLF into two line ends and
    // add blank lines.
    normalised.replace(u"\r\n"_s, u"\n"_s);
    normalised.replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    // Text that ends with a line end splits into one empty piece too many; kept, it would add a
    // blank line at each load and save.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (const QString& raw : lines) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            TSection section;
            section.Name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            section.HasHeader = true;
            FSections.push_back(std::move(section));
            continue;
        }
        TLine line;
        line.Raw = raw;
        // The first equals sign splits the line: "path = a=b" gives key "path" with value "a=b".
        // Index 0 means there is no name, so such a line stays raw, as do comments that contain an
        // equals sign.
        const qsizetype equals = raw.indexOf(u'=');
        // A line whose name is only blanks is no key: it is kept as it stands.
        if (equals > 0 && !trimmed.startsWith(u';') && !trimmed.startsWith(u'#')
            && !raw.left(equals).trimmed().isEmpty()) {
            line.IsKey = true;
            line.Key = raw.left(equals).trimmed();
            line.Value = raw.mid(equals + 1).trimmed();
        }
        FSections.back().Lines.push_back(std::move(line));
    }
    FModified = true;
}

QString TIniFile::ToText() const
{
    QString text;
    for (const TSection& section : FSections) {
        // The headerless section gets no header line; otherwise its lines would read back as part
        // of a section with an empty name.
        if (section.HasHeader)
            text += u'[' + section.Name + u"]\r\n"_s;
        for (const TLine& line : section.Lines) {
            if (line.IsKey)
                text += line.Key + u'=' + line.Value + u"\r\n"_s;
            else
                text += line.Raw + u"\r\n"_s;
        }
    }
    return text;
}

// When a file repeats a section name, the first one counts. Headerless lines are skipped, so even
// an empty name does not reach them.
const TIniFile::TSection* TIniFile::FindSection(const QString& section) const
{
    for (const TSection& s : FSections)
        if (s.HasHeader && s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::TSection* TIniFile::FindSection(const QString& section)
{
    // The cast to const selects the other overload; without it this method would call itself
    // forever. Casting back is allowed because this object is not const here.
    return const_cast<TSection*>(std::as_const(*this).FindSection(section));
}

const TIniFile::TLine* TIniFile::FindKey(const TSection& section, const QString& key)
{
    for (const TLine& line : section.Lines)
        if (line.IsKey && line.Key.compare(key, Qt::CaseInsensitive) == 0)
            return &line;
    return nullptr;
}

TIniFile::TLine* TIniFile::FindKey(TSection& section, const QString& key)
{
    return const_cast<TLine*>(FindKey(std::as_const(section), key));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    const TSection* s = FindSection(section);
    return s && FindKey(*s, key);
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& s : FSections)
        if (s.HasHeader)
            names.append(s.Name);
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const TSection* s = FindSection(section))
        for (const TLine& line : s->Lines)
            if (line.IsKey)
                keys.append(line.Key);
    return keys;
}

QString TIniFile::ReadString(
    const QString& section, const QString& key, const QString& defaultValue) const
{
    const TSection* s = FindSection(section);
    const TLine* line = s ? FindKey(*s, key) : nullptr;
    // A key that exists with an empty value gives an empty string; the default stands for a
    // missing section or key.
    return line ? Unquote(line->Value) : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31. "0xFFFFFFFF" does not fit an int, so toInt reports failure and the default
    // is returned.
    if (text.startsWith(u"0x"_s, Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

double TIniFile::ReadDateTime(const QString& section, const QString& key, double defaultValue) const
{
    if (!ValueExists(section, key))
        return defaultValue;
    return IniStringToDateTime(ReadString(section, key, QString())).value_or(defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Line breaks cannot live in a value; they would start a new key.
    QString clean = value;
    clean.replace(u'\r', u' ');
    clean.replace(u'\n', u' ');
    // Quoting follows the line break replacement because a value that ended in a line break now
    // ends in a blank, which only quotes preserve.
    clean = Quoted(clean);
    TSection* s = FindSection(section);
    if (!s) {
        TSection added;
        added.Name = section;
        added.HasHeader = true;
        FSections.push_back(std::move(added));
        // Taken after push_back, which may move the sections in memory.
        s = &FSections.back();
    }
    if (TLine* existing = FindKey(*s, key)) {
        // Writing an unchanged value leaves FModified alone, so it causes no save.
        if (existing->Value == clean)
            return;
        existing->Value = clean;
    } else {
        TLine line;
        line.IsKey = true;
        line.Key = key;
        line.Value = clean;
        // New keys go after the section's last key, before trailing blank lines.
        auto pos = s->Lines.end();
        // With the lines "a=1", "" and "", the position moves back twice and the new key lands
        // right after "a=1". A trailing comment stops the walk, so the key goes below it.
        while (pos != s->Lines.begin() && !(pos - 1)->IsKey && (pos - 1)->Raw.trimmed().isEmpty())
            --pos;
        s->Lines.insert(pos, std::move(line));
    }
    FModified = true;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteDateTime(const QString& section, const QString& key, double value)
{
    WriteString(section, key, IniDateTimeToString(value));
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    TSection* s = FindSection(section);
    if (!s)
        return;
    // Searches by the same rule as FindKey, but erase needs an iterator, not a pointer.
    const auto it = std::find_if(s->Lines.begin(), s->Lines.end(), [&](const TLine& line) {
        return line.IsKey && line.Key.compare(key, Qt::CaseInsensitive) == 0;
    });
    if (it != s->Lines.end()) {
        s->Lines.erase(it);
        FModified = true;
    }
}

void TIniFile::EraseSection(const QString& section)
{
    // The section goes with its header and its lines, comments included; a name not found leaves
    // FModified as it is.
    const auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection& s) {
        return s.HasHeader && s.Name.compare(section, Qt::CaseInsensitive) == 0;
    });
    if (it != FSections.end()) {
        FSections.erase(it);
        FModified = true;
    }
}

void TIniFile::UpdateFile(int permissions)
{
    if (!FModified && QFile::exists(FFileName))
        return;
    const QFileInfo info(FFileName);
    QDir().mkpath(info.absolutePath());
    // If an exception leaves this method before commit, the temporary file is dropped and the old
    // file stays as it was.
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileError(u"Cannot write \"%1\": %2"_s.arg(FFileName, file.errorString()));
    // Set the mode before any content is written, so that a secret is never readable by others.
    QFile::Permissions mode;
    // The octal bits are mapped one by one: 0600 gives the owner read and write, 0644 adds read
    // for group and others. Execute bits are ignored.
    if (permissions & 0400)
        mode |= QFile::ReadOwner | QFile::ReadUser;
    if (permissions & 0200)
        mode |= QFile::WriteOwner | QFile::WriteUser;
    if (permissions & 0040)
        mode |= QFile::ReadGroup;
    if (permissions & 0020)
        mode |= QFile::WriteGroup;
    if (permissions & 0004)
        mode |= QFile::ReadOther;
    if (permissions & 0002)
        mode |= QFile::WriteOther;
    file.setPermissions(mode);
    file.write("\xEF\xBB\xBF");
    file.write(ToText().toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this one test covers the
    // writes above too.
    if (!file.commit())
        throw EFileError(u"Cannot write \"%1\": %2"_s.arg(FFileName, file.errorString()));
    // QSaveFile keeps the old file's mode; make sure the requested one holds.
    QFile::setPermissions(FFileName, mode);
    FModified = false;
}
