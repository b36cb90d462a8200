/*
 * Fills a checkable list with keyword categories and carries the checked ones to and from one
 * comma-separated string in the administrator settings. InitFrame has to run before
 * SettingsToForm, which sets check marks on existing rows and creates none. FormToSettings builds
 * the string from the rows alone, so a raw keyword must not contain a comma, or it would be split
 * when read back.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminHideCategories.h"

#include "platform/i18n/Gettext.h"
#include "source/db/USettingsAdmin.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The row shows the display name, so the raw keyword travels in this role and is what gets
// compared and stored.
constexpr int RawRole = Qt::UserRole;

} // namespace

TFrameSettingsAdminHideCategories::TFrameSettingsAdminHideCategories(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminHideCategories"_s);
    lstCategories = new QListWidget(this);
    lstCategories->setObjectName(u"lstCategories"_s);
    auto* note
        = new QLabel(_("Semios in the checked categories will be hidden from the user."), this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(_("Check categories to hide"), this));
    layout->addWidget(lstCategories);
    layout->addWidget(note);
}

void TFrameSettingsAdminHideCategories::InitFrame()
{
    // Clearing first keeps a repeated call from listing the categories twice.
    lstCategories->clear();
    ICategoryKeywords* keywords = CategoryKeywords();
    if (!keywords)
        return;
    for (const QString& raw : keywords->RawKeywords()) {
        auto* item = new QListWidgetItem(keywords->NiceKeyword(raw), lstCategories);
        item->setData(RawRole, raw);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrameSettingsAdminHideCategories::SettingsToForm(TSettingsAdmin& settings)
{
    // Skipping empty parts turns an empty setting into an empty list, and "a,,b" yields a and b.
    const QStringList hidden = settings.GetHideCategories().split(u',', Qt::SkipEmptyParts);
    for (int row = 0; row < lstCategories->count(); ++row) {
        QListWidgetItem* item = lstCategories->item(row);
        item->setCheckState(
            hidden.contains(item->data(RawRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
}

void TFrameSettingsAdminHideCategories::FormToSettings(TSettingsAdmin& settings)
{
    QStringList hidden;
    for (int row = 0; row < lstCategories->count(); ++row)
        if (lstCategories->item(row)->checkState() == Qt::Checked)
            hidden.append(lstCategories->item(row)->data(RawRole).toString());
    settings.SetHideCategories(hidden.join(u','));
}
