#pragma once

// The "Language" page of the user settings: the program's language, the order in which symbol
// names are looked up, and the extra languages searched in the browser. The program's language
// is one of those its texts are translated into; the symbol and search languages are every
// language the semio names come in (a name catalogue, the program's own languages, English).

#include "source/sheets/ui/settings/UFrameSettings.h"

#include <QStringList>

class QComboBox;
class QListWidget;
class QToolButton;
class TSettingsUser;

class TFrameSettingsUserLanguage : public TFrameSettings
{
    Q_OBJECT
public:
    explicit TFrameSettingsUserLanguage(QWidget* parent = nullptr);

    void InitFrame() override;
    void SetEnables() override;
    void SettingsToForm(TSettingsUser& settings);
    void FormToSettings(TSettingsUser& settings);

    // Moves the selected symbol language (to the top, one up, one down, to the bottom).
    void MoveSymbolLanguage(int to);
    [[nodiscard]] const QStringList& Languages() const { return FLanguages; }
    [[nodiscard]] const QStringList& NameLanguages() const { return FNameLanguages; }

private:
    void FillSymbolLanguages(const QString& codes);
    [[nodiscard]] QString LanguageName(const QString& code) const;

    QStringList FLanguages;
    QStringList FNameLanguages;
    QComboBox* cmbLanguage;
    QListWidget* lstSymbolLanguages;
    QListWidget* lstSearchLanguages;
    QToolButton* btnTop;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QToolButton* btnBottom;
};
