#pragma once

// The texts the user sees for published names: property, class and type names
// ("FillColors" -> "Fill Colors", "TDrawObjRectangle" -> "Rectangle") and enumeration values
// ("TFillStyle"/"fsGradiant" -> "Gradient"), and the way back from an enumeration's text to its
// value name. Keys are compared ignoring case. The tables are filled on the first lookup and
// translate their texts with the language active at that moment. GUI thread or any thread: the
// tables are guarded.

#include <QString>

#include <vector>

// The display text of a property, class or type name. A name the table does not hold gets its
// translation (the name itself when there is none), which the table then keeps.
[[nodiscard]] QString GetPropertyDisplayName(const QString& name);

// The display text of an enumeration value; empty when the value has none. A type the table
// does not know is logged once and gives empty texts.
[[nodiscard]] QString GetEnumDisplayName(const QString& typeName, const QString& valueName);

// The value name whose display text is displayText; empty when none.
[[nodiscard]] QString GetEnumValueName(const QString& typeName, const QString& displayText);

// A set text ("[fsBold,fsItalic]" or "fsBold,fsItalic") with each member shown by its display
// name, brackets kept when the text starts with one; a text of one character or none gives "".
[[nodiscard]] QString GetSetDisplayText(const QString& setText);

// The built-in entries as they are entered, untranslated (for the tables' users and tests).
struct TPropertyDisplayEntry
{
    const char* Name;
    const char* Text;
};
struct TEnumDisplayEntry
{
    const char* TypeName;
    const char* ValueName;
    const char* Text;
    bool Translated;
};
[[nodiscard]] const std::vector<TPropertyDisplayEntry>& PropertyDisplayEntries();
[[nodiscard]] const std::vector<TEnumDisplayEntry>& EnumDisplayEntries();

// How many enumeration types have been reported unknown so far (each once).
[[nodiscard]] int UnknownEnumTypesReported();
