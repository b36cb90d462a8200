/*
 * Shows a list of named colours and hands back the one chosen. The first overload reads the list's
 * JSON from the administrator settings and passes it to the second, which fills the dialog, runs
 * it and writes the caller's colour only after an accepted choice.
 */
#include "source/sheets/ui/controls/USelectItemListColor.h"

#include "source/sheets/UItemListColors.h"
#include "source/sheets/ui/controls/UfrmColor32Picker.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"

#include <QDialog>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

QIcon Swatch(TColor32 color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // The colour keeps its alpha here, so a translucent one is blended with the white below it.
    painter.fillRect(pixmap.rect(), QColor::fromRgba(Raw(color)));
    painter.setPen(Qt::gray);
    // drawRect with a one pixel pen covers one pixel more than the rectangle's size, so the frame
    // is shrunk to stay inside the 16 by 16 pixmap.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

bool SelectItemListColor(QWidget* owner, TColor32& color)
{
    QString listJson;
    try {
        listJson = SettingsAdminInstance().GetItemListColors();
    } catch (const Exception&) {
        // Without readable administrator settings the list is empty.
    }
    return SelectItemListColor(owner, listJson, color);
}

bool SelectItemListColor(QWidget* owner, const QString& listJson, TColor32& color)
{
    TItemListColors colors;
    colors.SetAsJsonString(listJson);
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SelectItemListColor"));
    dialog.setWindowTitle(_("Colors List"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lvColors"));
    for (int i = 0; i < colors.Count(); ++i) {
        const TItemListColor& entry = colors.Item(i);
        auto* item = new QListWidgetItem(Swatch(entry.Color()), entry.Name(), list);
        item->setData(Qt::UserRole, Raw(entry.Color()));
        // When several entries have this colour, the row test lets the first one win.
        if (entry.Color() == color && list->currentRow() < 0)
            list->setCurrentItem(item);
    }
    layout->addWidget(list);
    AddOkCancelButtons(dialog, *layout);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    if (ExecDialog(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return false;
    color = Color32FromRaw(list->currentItem()->data(Qt::UserRole).toUInt());
    return true;
}
