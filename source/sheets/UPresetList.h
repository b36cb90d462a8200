#pragma once

// An owning list of named presets in the administrator's order (border presets, colour presets).

#include <memory>
#include <vector>

template <typename T> class TPresetList
{
public:
    [[nodiscard]] int Count() const noexcept { return int(FItems.size()); }
    [[nodiscard]] T& Item(int index) { return *FItems.at(std::size_t(index)); }
    [[nodiscard]] const T& Item(int index) const { return *FItems.at(std::size_t(index)); }
    T& Add()
    {
        FItems.push_back(std::make_unique<T>());
        return *FItems.back();
    }
    // An index outside the list is ignored.
    void Delete(int index)
    {
        if (index >= 0 && index < Count())
            FItems.erase(FItems.begin() + index);
    }
    // Moves the entry at from to the place to; indexes outside the list are ignored.
    void Move(int from, int to)
    {
        if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to)
            return;
        std::unique_ptr<T> item = std::move(FItems[std::size_t(from)]);
        FItems.erase(FItems.begin() + from);
        FItems.insert(FItems.begin() + to, std::move(item));
    }
    void Clear() noexcept { FItems.clear(); }

protected:
    std::vector<std::unique_ptr<T>> FItems;
};
