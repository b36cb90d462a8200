/*
 * Lets an administrator choose between the default semio folder and a custom one. InitFrame writes
 * the default path, SettingsToForm loads the stored choice, and FormToSettings checks and stores
 * it. The custom radio button governs the path edit and the browse button through SetEnables.
 * BrowseFolder only fills the edit, so a picked folder reaches the settings when FormToSettings
 * runs.
 */
#include "source/sheets/ui/settings/UFrameSettingsAdminSemioFolder.h"

#include "platform/base/UException.h"
#include "platform/i18n/Gettext.h"
#include "source/db/USettings.h"
#include "source/db/USettingsAdmin.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

TFrameSettingsAdminSemioFolder::TFrameSettingsAdminSemioFolder(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsAdminSemioFolder"_s);
    lblDefaultFolder = new QLabel(this);
    lblDefaultFolder->setObjectName(u"lblDefaultFolder"_s);
    rbDefault = new QRadioButton(_("Use default folder"), this);
    rbDefault->setObjectName(u"rbDefault"_s);
    rbCustom = new QRadioButton(_("Use Custom Semio Folder"), this);
    rbCustom->setObjectName(u"rbCustom"_s);
    edtCustomFolder = new QLineEdit(this);
    edtCustomFolder->setObjectName(u"edtCustomFolder"_s);
    btnBrowse = new QPushButton(u"..."_s, this);
    btnBrowse->setObjectName(u"btnBrowse"_s);
    auto* grid = new QGridLayout(this);
    grid->addWidget(rbDefault, 0, 0);
    grid->addWidget(lblDefaultFolder, 0, 1, 1, 2);
    grid->addWidget(rbCustom, 1, 0);
    grid->addWidget(edtCustomFolder, 1, 1);
    grid->addWidget(btnBrowse, 1, 2);
    grid->setColumnStretch(1, 1);
    // Once one of the two is checked, listening to rbDefault is enough: they share a parent and
    // exclude each other, so a change of rbCustom toggles it as well.
    connect(rbDefault, &QRadioButton::toggled, this, [this] { SetEnables(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { BrowseFolder(); });
}

void TFrameSettingsAdminSemioFolder::InitFrame()
{
    lblDefaultFolder->setText(QDir::toNativeSeparators(SettingsInstance().GetDefaultSemioDir()));
}

void TFrameSettingsAdminSemioFolder::SetEnables()
{
    edtCustomFolder->setEnabled(rbCustom->isChecked());
    btnBrowse->setEnabled(rbCustom->isChecked());
}

void TFrameSettingsAdminSemioFolder::SettingsToForm(TSettingsAdmin& settings)
{
    edtCustomFolder->setText(settings.GetCustomSemioDir());
    const bool custom = settings.GetUseCustomSemioDir();
    rbCustom->setChecked(custom);
    // Qt refuses to uncheck the checked button of an exclusive pair, so on a change from custom to
    // default it is this line that clears rbCustom.
    rbDefault->setChecked(!custom);
    // Needed because toggled fires only when rbDefault changes; loading the custom choice into a
    // new page leaves it unchecked.
    SetEnables();
}

void TFrameSettingsAdminSemioFolder::FormToSettings(TSettingsAdmin& settings)
{
    // The path is stored even while the default is chosen, so it is not lost; only the custom
    // choice has its folder checked.
    const QString folder = edtCustomFolder->text().trimmed();
    if (rbCustom->isChecked()) {
        const QFileInfo info(folder);
        if (folder.isEmpty() || !info.isDir() || !info.isReadable())
            throw EConvertError(
                Delphi::Format(_("The semio folder \"%s\" does not exist or cannot be read."),
                    { QDir::toNativeSeparators(folder) }));
    }
    settings.SetCustomSemioDir(folder);
    settings.SetUseCustomSemioDir(rbCustom->isChecked());
}

void TFrameSettingsAdminSemioFolder::BrowseFolder()
{
    QFileDialog dialog(window(), _("Select Semio Folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // For a path that is no directory the dialog opens in its own starting directory.
    if (QFileInfo(edtCustomFolder->text()).isDir())
        dialog.setDirectory(edtCustomFolder->text());
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edtCustomFolder->setText(dialog.selectedFiles().constFirst());
}
