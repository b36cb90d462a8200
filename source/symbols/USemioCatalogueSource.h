#pragma once

// The semio catalogue (TSemios) as the source of the browser's search.

#include "source/symbols/USemioSearch.h"

class TSemios;

class TSemiosSearchSource : public ISemioSearchSource
{
public:
    explicit TSemiosSearchSource(TSemios& semios)
        : FSemios(semios)
    { }
    [[nodiscard]] int Count() const override;
    [[nodiscard]] TSemioSearchEntry Entry(int index) const override;
    // Without the search text, which a semio may still have to make.
    [[nodiscard]] TSemioSearchEntry Listing(int index) const override;
    [[nodiscard]] QString SearchText(int index) const override;
    [[nodiscard]] int IndexOfId(std::int32_t nr) const override;
    [[nodiscard]] bool FileExists(int index) const override;
    [[nodiscard]] QString ImageFileName(int index) const override;
    // The order kept beside the catalogue, shared by every window on it.
    [[nodiscard]] TSemioSearchOrder& SearchOrder() const override;

    [[nodiscard]] TSemios& Semios() const { return FSemios; }

private:
    TSemios& FSemios;
};
