#pragma once

// Layout-template files (.oxlt) from outside the program are checked before anything is
// stored: the file's size, its form (a JSON array of template objects with the members a
// template has, of the right kinds), the number of templates, slots and frames, the length of
// every formula and text, every formula evaluated, and no template may carry the id of a
// built-in template. A file that fails any check is refused as a whole with a message saying
// why; nothing reaches the list or the database.

#include "source/sheets/layout/ULayoutTemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TDB_Storage;
class TLayoutTemplates;

inline constexpr qint64 LayoutTemplateFileMaxBytes = 8 * 1024 * 1024;
inline constexpr int LayoutTemplateFileMaxTemplates = 1000;
inline constexpr int LayoutTemplateMaxSlots = 2500;
inline constexpr int LayoutTemplateMaxFrames = 1000;
inline constexpr int LayoutTemplateMaxFormulaLength = 1000;
inline constexpr int LayoutTemplateMaxTextLength = 4000;

// Raises ELayoutTemplateError naming the template (1-based) and the fault.
void CheckLayoutTemplateFile(const QByteArray& bytes);

// Checks the file, then merges it into the list (and, with a storage, the database): new ids
// are added, listed templates of the user's own take the file's values. False only when the
// file does not exist. Raises ELayoutTemplateError or EFileError before anything changes.
bool ImportLayoutTemplateFile(
    const QString& fileName, TLayoutTemplates& list, TDB_Storage* storage);

// Copies of the templates for a template file that ImportLayoutTemplateFile takes: templates
// the user may not edit are left out, and a template that carries the id of a built-in one (a
// built-in template the user edited) gets a new id, so that the file imports as a template of
// its own instead of being refused.
void CollectLayoutTemplatesForExport(
    const QList<TLayoutTemplate*>& templates, TLayoutTemplates& file);

// True when the database holds a layout template of that display name.
[[nodiscard]] bool LayoutTemplateNameTaken(TDB_Storage& storage, const QString& name);

// Whether a template's "more information" link may be offered: http and https addresses only.
[[nodiscard]] bool IsOpenableMoreInfoLink(const QString& link);

// Whether the program's evaluator reads the text as a formula (an empty text is no formula).
[[nodiscard]] bool IsValidLayoutFormula(const QString& formula);
