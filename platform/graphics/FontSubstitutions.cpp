#include "platform/graphics/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    struct TSubstitution
    {
        const char* Family;
        const char* Substitutes; // in order of preference, separated by ','
    };
    // DejaVu Sans is drawn from the same design family as Verdana (wide, large x-height);
    // its condensed cut is close to Tahoma. The Liberation fonts match Arial, Times New Roman
    // and Courier New metric for metric.
    static constexpr TSubstitution substitutions[] = {
        { "Tahoma", "DejaVu Sans Condensed,DejaVu Sans,Liberation Sans" },
        { "Verdana", "DejaVu Sans,Liberation Sans" },
        { "Arial", "Liberation Sans,DejaVu Sans" },
        { "Times New Roman", "Liberation Serif,DejaVu Serif" },
        { "Courier New", "Liberation Mono,DejaVu Sans Mono" },
        { "Georgia", "DejaVu Serif,Liberation Serif" },
        // The icon font under the full name drawing objects store for it.
        { "FontAwesome Regular", "FontAwesome" },
    };
    for (const TSubstitution& s : substitutions) {
        const QString family = QString::fromLatin1(s.Family);
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, QString::fromLatin1(s.Substitutes).split(u','));
    }
}
