/*
 * Gathers the translated start-up tips a user still wants to see and hands them to a dialog
 * supplied by the caller. A group's number is also the position of its settings key, so the key
 * list, the group count and the switch must stay in step. The dialog's answer flows back into the
 * settings, where a refusal turns every key off. TTipSequence works on bare indexes and knows
 * nothing of the texts.
 */
#include "source/app/UStartupTips.h"

#include "source/app/UStartupServices.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsUser.h"

#include <QStringBuilder>

namespace {

inline constexpr int TipGroupCount = 4;

// Both parts are escaped, since a quote in the address would otherwise end the href attribute
// early.
QString Link(const QString& address, const QString& text)
{
    return QStringLiteral("<a href=\"") + address.toHtmlEscaped() + QStringLiteral("\">")
        + text.toHtmlEscaped() + QStringLiteral("</a>");
}

} // namespace

const QStringList& StartupTipKeys()
{
    static const QStringList keys { QStringLiteral("ShowTips_v1"), QStringLiteral("ShowTips_v2"),
        QStringLiteral("ShowTips_v3"), QStringLiteral("ShowTips_v4") };
    return keys;
}

QStringList StartupTipGroup(int group, const TProgramAddresses& addresses)
{
    switch (group) {
    case 0:
        return { _("You can switch between beginners and advanced mode in \"Settings\" > "
                   "\"Advanced User\"") };
    case 1:
        return { _("You can manage a list of colors in the Administrator Settings"),
            _("You can manage a list of borders in the Administrator Settings"),
            _("You print individual semios with the semiocard layout template"),
            _("You can change the language of the semiolist in the user settings"),
            _("You can print a semio title below, above or in a semio with the dropdown box under "
              "the \"Print "
              "title\" checkbox") };
    case 2:
        return { _("I really like to hear from you, so do not hesitate to contact me with remarks, "
                   "tips and "
                   "comments. (Dutch, English and Google translate)"),
            _("There are many semiosheet examples online, just try Semiosheets Online in the File "
              "menu."),
            _("You can help other people by sharing your semiosheets online on") + u' '
                + Link(addresses.SharingSite, addresses.SharingSite) + u'.' };
    case 3:
        return { _("You can synchronize your semiosheets with the cloud service Nimbara to other "
                   "computers.")
                + u' ' + Link(addresses.Nimbara, _("Visit Nimbara")) + u' '
                + _("for more information."),
            _("You can organize a large list of semiosheets with tags. Use the right mouse button "
              "menu on a "
              "semiosheet in the semiosheet list to set them.") };
    default:
        return {};
    }
}

QStringList StartupTips(TSettingsUser& settings, const TProgramAddresses& addresses)
{
    QStringList tips;
    // Group n is governed by key n, so TipGroupCount may not exceed the number of keys, or at()
    // would go out of range.
    for (int group = 0; group < TipGroupCount; ++group)
        if (settings.GetShowTips(StartupTipKeys().at(group)))
            tips += StartupTipGroup(group, addresses);
    return tips;
}

bool AnyStartupTipsEnabled(TSettingsUser& settings)
{
    for (const QString& key : StartupTipKeys())
        if (settings.GetShowTips(key))
            return true;
    return false;
}

void SetAllStartupTips(TSettingsUser& settings, bool value)
{
    for (const QString& key : StartupTipKeys())
        settings.SetShowTips(key, value);
}

void ShowStartupTips(
    TSettingsUser& settings, const TProgramAddresses& addresses, const TTipDialogRunner& run)
{
    const QStringList tips = StartupTips(settings, addresses);
    // Without a runner the settings stay untouched, as nobody has answered.
    if (tips.isEmpty() || !run)
        return;
    // A true answer writes nothing, so groups that were switched off one by one stay off.
    if (!run(tips, true))
        SetAllStartupTips(settings, false);
}

TTipSequence::TTipSequence(int count, std::uint32_t seed)
    : FCount(count < 0 ? 0 : count)
    , FRandom(seed)
{ }

int TTipSequence::Next()
{
    // On an empty list size() - 1 would wrap round to a huge unsigned number, so a count of zero
    // must leave here.
    if (FCount == 0)
        return -1;
    // The list holds what is left of this round and is refilled only once used up. With a count of
    // 3 it starts as 0, 1, 2; drawing position 1 returns 1 and leaves 0, 2. A new round may begin
    // with the index that ended the last one.
    if (FToShow.empty())
        for (int i = 0; i < FCount; ++i)
            FToShow.push_back(i);
    std::uniform_int_distribution<std::size_t> pick(0, FToShow.size() - 1);
    const std::size_t at = pick(FRandom);
    const int index = FToShow[at];
    FToShow.erase(FToShow.begin() + std::ptrdiff_t(at));
    return index;
}
