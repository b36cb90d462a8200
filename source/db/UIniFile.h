#pragma once

// A small INI file reader and writer for the program's own files (the connection file, the
// import marker). It keeps section and key order, comments and unknown lines as they are, finds
// sections and keys without regard to letter case and never rewrites a name or a value it was
// not asked to change.
//
// Reading accepts UTF-8 (with or without byte-order mark), UTF-16 with byte-order mark and CR,
// LF or CRLF line ends. A value is the text after the first '=' with blanks around it removed;
// one pair of matching surrounding quotes (" or ') is removed as well. A value written with
// blanks or such quotes around it is written in double quotes, so that it reads back as given.
// Writing gives UTF-8 with a byte-order mark and CRLF line ends, through a temporary file
// renamed over the old one.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TIniFile
{
public:
    // Reads the file when it exists; a missing file is an empty INI. Read errors of an
    // existing file raise EFileError.
    explicit TIniFile(QString fileName);

    [[nodiscard]] const QString& FileName() const noexcept { return FFileName; }

    [[nodiscard]] bool SectionExists(const QString& section) const;
    [[nodiscard]] bool ValueExists(const QString& section, const QString& key) const;
    [[nodiscard]] QStringList ReadSections() const;
    [[nodiscard]] QStringList ReadSection(const QString& section) const; // key names

    [[nodiscard]] QString ReadString(
        const QString& section, const QString& key, const QString& defaultValue) const;
    // A value that is no whole decimal (or "0x" hexadecimal) number gives the default.
    [[nodiscard]] int ReadInteger(
        const QString& section, const QString& key, int defaultValue) const;
    // Date and time as "yyyy-MM-dd HH:mm:ss", stored as days since 1899-12-30; a value that
    // cannot be read gives the default.
    [[nodiscard]] double ReadDateTime(
        const QString& section, const QString& key, double defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteDateTime(const QString& section, const QString& key, double value);
    void DeleteKey(const QString& section, const QString& key);
    void EraseSection(const QString& section);

    // Writes the file when something was changed since it was read or last saved. The folder
    // is created when missing. `permissions` are the Unix mode bits of the written file
    // (0600 for files that hold a secret). Raises EFileError when the file cannot be written.
    void UpdateFile(int permissions = 0644);
    [[nodiscard]] bool Modified() const noexcept { return FModified; }

    // The whole content as it would be written (without byte-order mark).
    [[nodiscard]] QString ToText() const;
    void SetText(const QString& text);

private:
    struct TLine
    {
        QString Raw; // the line as read, for lines that are not keys of a section
        QString Key; // set for "key=value" lines
        QString Value; // the value as written back
        bool IsKey = false;
    };
    struct TSection
    {
        QString Name; // empty for the lines before the first section header
        bool HasHeader = false;
        std::vector<TLine> Lines;
    };

    [[nodiscard]] const TSection* FindSection(const QString& section) const;
    TSection* FindSection(const QString& section);
    [[nodiscard]] static const TLine* FindKey(const TSection& section, const QString& key);
    static TLine* FindKey(TSection& section, const QString& key);

    QString FFileName;
    std::vector<TSection> FSections;
    bool FModified = false;
};

// Date and time text of the program's INI files.
[[nodiscard]] QString IniDateTimeToString(double dateTime);
[[nodiscard]] std::optional<double> IniStringToDateTime(const QString& text);
