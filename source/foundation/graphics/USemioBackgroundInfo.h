#pragma once

// The process-wide store of background-fill information per semio number: where a flood fill
// starts in the semio's picture and with what tolerance, used when a semio is coloured in on a
// sheet or copied with a transparent background. Kept in "SemioBackground.txt" in the file
// form of the key/value tables (keys: semio numbers, values: TSemioBackgroundInfo texts).

#include "source/foundation/UFastKeysVV.h"
#include "source/foundation/UIntegerArray.h"
#include "source/foundation/graphics/USemioViewItem.h"

inline constexpr const char16_t* SemioBackgroundFileName = u"SemioBackground.txt";

class TSemioBackgroundInfos : public TFastKeyValuesVV
{
public:
    // An integer-keyed, string-valued table and two empty semio sets.
    TSemioBackgroundInfos();
    ~TSemioBackgroundInfos() override;

    [[nodiscard]] bool Changed() const { return FChanged; }
    void SetChanged(bool value) { FChanged = value; }
    // The semios whose default fill tolerance is 10, and 50.
    [[nodiscard]] IIntegerArray& Tolerance10Semios() const { return *FTolerance10Semios; }
    [[nodiscard]] IIntegerArray& Tolerance50Semios() const { return *FTolerance50Semios; }

    // The stored record, or a default: one fill point (0, 0) and the tolerance 10, 50 or 160
    // by the sets above.
    [[nodiscard]] TSemioBackgroundInfo GetSemioBackgroundInfo(std::int32_t id) const;
    // Stores the info's text under id when it differs from the stored text, and sets Changed.
    void SetSemioBackgroundInfo(std::int32_t id, const TSemioBackgroundInfo& info);

private:
    bool FChanged = false;
    IIntegerArrayRef FTolerance10Semios;
    IIntegerArrayRef FTolerance50Semios;
};

// The store of the run, made on first use.
[[nodiscard]] TSemioBackgroundInfos& SemioBackgroundInfosInstance();
