/*
 * Turns the text forms of a FastKeys table into one another, leaving pairs and keys to the derived
 * class. Unless a table overrides a step, strings, files, streams and other tables are all reduced
 * to a list of lines and end in the pure virtual Merge of a line list. Saving runs the other way:
 * SaveToStrings supplies the lines and the methods here join, quote or encode them.
 */
#include "source/foundation/UFastKeys.h"

#include "source/foundation/UDelphi.h"
#include "source/foundation/UTextFiles.h"

#include <QIODevice>

namespace {

const QChar LineDelimiter(8);
const QChar Quote(u'"');

} // namespace

EFastKeysIndexError::EFastKeysIndexError()
    : EArgumentException(QStringLiteral("Index out of bounds"))
{ }

TFastKeyValuesBase::~TFastKeyValuesBase() = default;

QString TFastKeyValuesBase::GetTableName() const
{
    return QStringLiteral("TFastKeyValuesBase");
}

void TFastKeyValuesBase::LoadFromFile(const QString& fileName)
{
    // The table is emptied before the file is read, so an exception during reading leaves it
    // empty, not with its former pairs.
    Clear();
    MergeFromFile(fileName, FastKeyLoadOptions);
}

void TFastKeyValuesBase::LoadFromString(const QString& text)
{
    Clear();
    Merge(text, FastKeyLoadOptions);
}

void TFastKeyValuesBase::LoadFromStream(QIODevice& stream)
{
    Clear();
    Merge(stream, FastKeyLoadOptions);
}

void TFastKeyValuesBase::LoadFromStrings(const QStringList& lines)
{
    Clear();
    Merge(lines, FastKeyLoadOptions);
}

void TFastKeyValuesBase::MergeFromFile(const QString& fileName, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    MergeLinesOfText(ReadTextFile(fileName, TNoBomEncoding::Utf8OrAnsi), options);
}

void TFastKeyValuesBase::Merge(const QString& text, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    Merge(StringToLines(text), options);
}

void TFastKeyValuesBase::Merge(QIODevice& stream, TFastKeyMergeOptions options)
{
    // Leaves before readAll, so an empty option set does not move the stream's position.
    if (options.IsEmpty())
        return;
    const QByteArray bytes = stream.readAll();
    MergeLinesOfText(DecodeTextBytes(bytes, TNoBomEncoding::Utf8OrAnsi), options);
}

void TFastKeyValuesBase::Merge(const TFastKeyValuesBase& other, TFastKeyMergeOptions options)
{
    if (options.IsEmpty())
        return;
    // The lines are a separate copy, so other may be this very table. A pair that other leaves out
    // of its lines counts as lacking under moDelete.
    QStringList lines;
    other.SaveToStrings(lines);
    Merge(lines, options);
}

void TFastKeyValuesBase::SaveToFile(const QString& fileName) const
{
    QStringList lines;
    SaveToStrings(lines);
    WriteTextFileLines(fileName, lines, TTextEncoding::Utf8Bom);
}

QString TFastKeyValuesBase::SaveToString() const
{
    QStringList lines;
    SaveToStrings(lines);
    return LinesToString(lines);
}

void TFastKeyValuesBase::SaveToStream(QIODevice& stream) const
{
    QStringList lines;
    SaveToStrings(lines);
    const QByteArray bytes = EncodeTextBytes(JoinTextLines(lines), TTextEncoding::Utf8);
    // A failed write returns -1 and a partial one a smaller count; both differ from the size and
    // raise the error.
    if (stream.write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Stream write error"));
}

QString TFastKeyValuesBase::LinesToString(const QStringList& lines)
{
    // Without this case one empty line would give the same empty string as an empty list.
    if (lines.size() == 1 && lines.front().isEmpty())
        return QString(2, Quote);
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (i > 0)
            text += LineDelimiter;
        if (line.contains(Quote) || line.contains(LineDelimiter))
            text += Delphi::QuotedStr(line, Quote);
        else
            text += line;
    }
    return text;
}

QStringList TFastKeyValuesBase::StringToLines(const QString& text)
{
    return Delphi::SetDelimitedText(text, LineDelimiter, Quote, true);
}

void TFastKeyValuesBase::MergeLinesOfText(const QString& text, TFastKeyMergeOptions options)
{
    Merge(SplitTextLines(text), options);
}

void TFastKeyValuesBase::CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EFastKeysIndexError();
}
