#pragma once

// The tips shown when the main window first appears. They come in four groups, each switched
// on or off per user by its settings key; the dialog's "Show this dialog next time" switches
// all four at once. Tips are HTML fragments; the addresses in them are the program's
// configured https pages, never text from a translation.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

class TSettingsUser;
struct TProgramAddresses;

// "ShowTips_v1" .. "ShowTips_v4".
[[nodiscard]] const QStringList& StartupTipKeys();
// The tips of one group (0..3), translated.
[[nodiscard]] QStringList StartupTipGroup(int group, const TProgramAddresses& addresses);
// The tips of every group the user has on, in group order.
[[nodiscard]] QStringList StartupTips(TSettingsUser& settings, const TProgramAddresses& addresses);

[[nodiscard]] bool AnyStartupTipsEnabled(TSettingsUser& settings);
void SetAllStartupTips(TSettingsUser& settings, bool value);

// Shows the tips and gives back the state of "Show this dialog next time".
using TTipDialogRunner = std::function<bool(const QStringList& tips, bool showAtStart)>;
// Nothing when the user has no tips on; unticking the box switches every group off.
void ShowStartupTips(
    TSettingsUser& settings, const TProgramAddresses& addresses, const TTipDialogRunner& run);

// The order tips are shown in: every index once, at random, before any comes again.
class TTipSequence
{
public:
    TTipSequence(int count, std::uint32_t seed);
    // The next index; -1 when there are no tips.
    [[nodiscard]] int Next();
    [[nodiscard]] int Count() const { return FCount; }

private:
    int FCount;
    std::vector<int> FToShow;
    std::mt19937 FRandom;
};
