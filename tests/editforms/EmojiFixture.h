#pragma once

// A small emoji archive in the shipped form: a catalogue file and one SVG per emoji (a square
// of the emoji's own colour, so pictures can be told apart), written into a temporary folder.

#include "source/editforms/UEmojiOne.h"

#include "platform/archive/ZipArchive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <vector>

struct TEmojiFixtureEntry
{
    const char* Hexcode;
    const char* Annotation;
    const char* Group;
    const char* Subgroup;
    int Order; // 0: written without an order, as the set's own additions are
    const char* Color; // the picture's fill; nullptr: no SVG in the archive
};

inline QByteArray EmojiFixtureSvg(const char* color)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 72 72\">"
                      "<rect x=\"0\" y=\"0\" width=\"72\" height=\"72\" fill=\"")
        + color + "\"/></svg>";
}

inline QByteArray EmojiFixtureCatalogue(const std::vector<TEmojiFixtureEntry>& entries)
{
    QJsonArray array;
    for (const TEmojiFixtureEntry& e : entries) {
        QJsonObject object { { "hexcode", e.Hexcode },
            { "annotation", QString::fromUtf8(e.Annotation) }, { "group", e.Group },
            { "subgroups", e.Subgroup }, { "emoji", "x" } };
        if (e.Order != 0)
            object.insert("order", e.Order);
        else
            object.insert("order", "");
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Writes the archive into dir; returns its file name.
inline QString WriteEmojiFixture(
    const QTemporaryDir& dir, const std::vector<TEmojiFixtureEntry>& entries)
{
    const QString fileName = dir.filePath(QString::fromLatin1(EmojiArchiveName));
    ox::archive::ZipWriter zip(fileName);
    zip.Add(QString::fromLatin1(EmojiCatalogueName), EmojiFixtureCatalogue(entries));
    for (const TEmojiFixtureEntry& e : entries) {
        if (e.Color)
            zip.Add(
                QString::fromLatin1(e.Hexcode) + QStringLiteral(".svg"), EmojiFixtureSvg(e.Color));
    }
    zip.Close();
    return fileName;
}

// The default fixture: a few emoji of several categories, in an order that differs from the
// display order, with the names the category icons use.
inline std::vector<TEmojiFixtureEntry> DefaultEmojiFixture()
{
    return {
        { "1F600", "grinning face", "smileys-emotion", "face-smiling", 1, "#ffff00" },
        { "1F642", "slightly smiling face", "smileys-emotion", "face-smiling", 2, "#ffcc00" },
        { "2764", "red heart", "smileys-emotion", "heart", 5, "#ff0000" },
        { "1F49B", "yellow heart", "smileys-emotion", "heart", 6, "#eeee00" },
        { "1F44B", "waving hand", "people-body", "hand-fingers-open", 3, "#aa8800" },
        { "1F3FB", "light skin tone", "component", "skin-tone", 4, "#ffeedd" },
        { "1F35E", "bread", "food-drink", "food-prepared", 40, "#cc9966" },
        { "1F49A", "green heart", "animals-nature", "plant-flower", 30, "#00ff00" },
        { "1F30D", "globe showing Europe-Africa", "animals-nature", "place-map", 31, "#0000ff" },
        { "1F1F3-1F1F1", "flag: Netherlands", "flags", "country-flag", 60, "#ff8800" },
        { "1F1E6", "regional indicator A", "extras-unicode", "regional-indicator", 0, "#888888" },
        { "E000", "Zebra <b>stripes</b> & \"co\"", "extras-openmoji", "animal", 0, "#000000" },
        { "1F4D9", "orange book", "objects", "book-paper", 50, nullptr },
    };
}
