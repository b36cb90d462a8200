/*
 * Edits the description and tags a semiosheet is shared with, and shows when it was shared and
 * under which addresses. SettingsToForm fills the page from the sheet and FormToSettings writes
 * back only the description and the tags. The tags live in FTags, with the label as their display,
 * so each change of FTags is followed by ShowTags. Choosing tags and building the addresses are
 * left to callbacks in SettingsDialogServices, either of which may be unset.
 */
#include "source/sheets/ui/settings/UFrameSettingsSemiosheetOXW.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/sheets/USheetList.h"
#include "source/sheets/ui/settings/USettingsDialogServices.h"

#include <QClipboard>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A read-only address with its "Clipboard" button in the grid's row; copy takes the button.
QLineEdit* AddLink(QWidget& page, QGridLayout& grid, int row, const QString& caption,
    const QString& name, const QString& buttonName, QPushButton*& button)
{
    grid.addWidget(new QLabel(caption, &page), row, 0);
    auto* edit = new QLineEdit(&page);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    grid.addWidget(edit, row, 1);
    auto* copy = new QPushButton(_("Clipboard"), &page);
    copy->setObjectName(buttonName);
    grid.addWidget(copy, row, 2);
    // The text is read at the click, so the button copies the address loaded last. With edit as
    // the context object the connection ends when edit is destroyed, and the captured pointer is
    // not used after that.
    QObject::connect(copy, &QPushButton::clicked, edit, [edit] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(edit->text());
    });
    button = copy;
    return edit;
}

} // namespace

TFrameSettingsSemiosheetOXW::TFrameSettingsSemiosheetOXW(QWidget* parent)
    : TFrameSettings(parent)
{
    setObjectName(u"FrameSettingsSemiosheetOXW"_s);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(_("Description"), this), 0, 0, Qt::AlignTop);
    memDescription = new QPlainTextEdit(this);
    memDescription->setObjectName(u"memDescription"_s);
    memDescription->setFixedHeight(70);
    grid->addWidget(memDescription, 0, 1, 1, 2);
    grid->addWidget(new QLabel(_("Tags"), this), 1, 0);
    lblTags = new QLabel(this);
    lblTags->setObjectName(u"lblTags"_s);
    grid->addWidget(lblTags, 1, 1);
    btnSelectTags = new QPushButton(_("Select Tags"), this);
    btnSelectTags->setObjectName(u"btnSelectTags"_s);
    grid->addWidget(btnSelectTags, 1, 2);
    grid->addWidget(new QLabel(_("Shared"), this), 2, 0);
    lblShared = new QLabel(this);
    lblShared->setObjectName(u"lblShared"_s);
    grid->addWidget(lblShared, 2, 1, 1, 2);
    auto* note = new QLabel(_("The information above will be used when sharing the semiosheet. "
                              "The links below can be used to view the slideshow online or "
                              "download the semiosheet."),
        this);
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 3);
    // AddLink stores the new button in the member passed last, which SettingsToForm needs later to
    // enable or disable it.
    edtSlideshow = AddLink(*this, *grid, 4, _("Slideshow"), u"edtSlideshow"_s,
        u"btnCopySlideshow"_s, btnCopySlideshow);
    edtExportFile = AddLink(*this, *grid, 5, _("Export File"), u"edtExportFile"_s,
        u"btnCopyExportFile"_s, btnCopyExportFile);
    grid->setColumnStretch(1, 1);
    connect(btnSelectTags, &QPushButton::clicked, this, [this] { SelectTags(); });
}

void TFrameSettingsSemiosheetOXW::ShowTags()
{
    lblTags->setText(FTags);
    btnSelectTags->setEnabled(SettingsDialogServices().SelectOnlineTags != nullptr);
}

void TFrameSettingsSemiosheetOXW::SelectTags()
{
    const auto& select = SettingsDialogServices().SelectOnlineTags;
    // The chooser works on a copy, so FTags keeps its value when the chooser returns false. An
    // accepted choice reaches the sheet only through FormToSettings.
    QString tags = FTags;
    if (select && select(window(), tags)) {
        FTags = tags;
        ShowTags();
    }
}

void TFrameSettingsSemiosheetOXW::SettingsToForm(TSheetBase& sheet)
{
    memDescription->setPlainText(sheet.OXWDescription());
    FTags = sheet.OXWTags();
    ShowTags();
    const int day = sheet.OXWUploadDate();
    // The day number counts from 30 December 1899; 0 means never shared.
    const bool shared = day != 0;
    // Day 36526, for example, is shown as 1 January 2000, in the short date format of the default
    // locale.
    lblShared->setText(shared
            ? Delphi::Format(_("on %s"),
                { QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::ShortFormat) })
            : _("never"));
    // Both start empty, so for a sheet never shared, or without the OnlineLinks callback, the
    // edits are cleared of the addresses of a sheet loaded before.
    QString slideshow;
    QString exportFile;
    if (shared && SettingsDialogServices().OnlineLinks)
        SettingsDialogServices().OnlineLinks(sheet, slideshow, exportFile);
    edtSlideshow->setText(slideshow);
    edtExportFile->setText(exportFile);
    // Nothing to copy before the sheet was shared.
    btnCopySlideshow->setEnabled(shared);
    btnCopyExportFile->setEnabled(shared);
}

void TFrameSettingsSemiosheetOXW::FormToSettings(TSheetBase& sheet)
{
    sheet.SetOXWDescription(memDescription->toPlainText());
    // Taken from FTags, not from the label, which only displays it.
    sheet.SetOXWTags(FTags);
}
