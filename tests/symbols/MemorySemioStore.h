#pragma once

// The catalogue's database settings kept in memory, as the database keeps them: text settings
// by name and scope, the logged-in user's favourites and the custom translations by language.

#include "source/symbols/USemios.h"

#include <map>
#include <optional>
#include <utility>

class TMemorySemioStore : public ISemioSettingStore
{
public:
    std::optional<QString> GetText(const QString& name, bool programWide) override
    {
        const auto it = Values.find({ name, programWide });
        if (it == Values.end())
            return std::nullopt;
        return it->second;
    }
    void SetText(const QString& name, bool programWide, const QString& text) override
    {
        Values[{ name, programWide }] = text;
    }
    std::optional<QString> GetFavourites() override { return Favourites; }
    void SetFavourites(const QString& text) override { Favourites = text; }
    bool GetCustomTranslations(const QString& language, TFastKeyValuesSS& table) override
    {
        table.Clear();
        table.SetVersion(-1);
        const auto it = Translations.find(language);
        if (it == Translations.end())
            return false;
        table.LoadFromString(it->second);
        table.SetVersion(1);
        return true;
    }
    void SetCustomTranslations(const QString& language, TFastKeyValuesSS& table) override
    {
        Translations[language] = table.SaveToString();
    }

    std::map<std::pair<QString, bool>, QString> Values;
    std::optional<QString> Favourites;
    std::map<QString, QString> Translations;
};
