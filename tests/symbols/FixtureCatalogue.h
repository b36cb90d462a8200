#pragma once

// A search source for browser tests, without a catalogue on disk.

#include "source/symbols/USemioSearch.h"

#include <vector>

// A small catalogue: numbers, titles, search texts in two languages, hidden flags and files
// that may be missing.
class FixtureCatalogue : public ISemioSearchSource
{
public:
    struct Row
    {
        TSemioSearchEntry Entry;
        bool Exists = true;
    };
    std::vector<Row> Rows;

    void Add(std::int32_t nr, const QString& title, const QString& other = QString(),
        bool hidePic = false, bool hideCat = false, bool exists = true)
    {
        TSemioSearchEntry e;
        e.Nr = nr;
        e.Title = title;
        e.SearchTitle = other.isEmpty() ? title : title + u' ' + other;
        e.HidePic = hidePic;
        e.HideCat = hideCat;
        Rows.push_back({ e, exists });
    }
    int Count() const override { return int(Rows.size()); }
    TSemioSearchEntry Entry(int index) const override { return Rows[size_t(index)].Entry; }
    int IndexOfId(std::int32_t nr) const override
    {
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].Entry.Nr == nr)
                return int(i);
        return -1;
    }
    bool FileExists(int index) const override { return Rows[size_t(index)].Exists; }
};
