#include "source/app/ui/UTipDialog.h"

#include "source/app/ui/UShellOpen.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QPixmap Glyph(const char* name)
{
    const QString file = FindGlyphFile(QString::fromLatin1(name));
    return file.isEmpty() ? QPixmap() : QPixmap(file);
}

} // namespace

TTipDialogForm::TTipDialogForm(QStringList tips, std::uint32_t seed, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Tips(tips.isEmpty() ? QStringList { _("No tips found!") } : std::move(tips))
    , FTipsToShow(int(Tips.size()), seed)
{
    setObjectName(QStringLiteral("TipDialogForm"));
    ApplyBiDiMode(*this);
    setWindowTitle(_("Tip"));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(Glyph("OXPNG_LOGO"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLightBulb = new QLabel(this);
    imgLightBulb->setObjectName(QStringLiteral("imgLightBulb"));
    imgLightBulb->setPixmap(Glyph("OXPNG_LIGHTBULB"));
    lblDidYouKnow = new QLabel(_("Did you know..."), this);
    lblDidYouKnow->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont bold = lblDidYouKnow->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    lblDidYouKnow->setFont(bold);
    HtPanel1 = new QTextBrowser(this);
    HtPanel1->setObjectName(QStringLiteral("HtPanel1"));
    // Links go to the browser through the one address check, never into this panel.
    HtPanel1->setOpenLinks(false);
    HtPanel1->setOpenExternalLinks(false);
    HtPanel1->setMinimumSize(380, 120);
    connect(HtPanel1, &QTextBrowser::anchorClicked, this,
        [](const QUrl& url) { ShellOpenAddress(url.toString()); });
    cbxShowNextTime = new QCheckBox(_("Show this dialog next time"), this);
    cbxShowNextTime->setObjectName(QStringLiteral("cbxShowNextTime"));
    cbxShowNextTime->setChecked(true);
    btnNextTip = new QPushButton(_("Next Tip"), this);
    btnNextTip->setObjectName(QStringLiteral("btnNextTip"));
    btnClose = new QPushButton(_("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);

    auto* body = new QHBoxLayout;
    body->addWidget(imgLightBulb, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->addWidget(lblDidYouKnow);
    text->addWidget(HtPanel1, 1);
    body->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbxShowNextTime);
    buttons->addStretch(1);
    buttons->addWidget(btnNextTip);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(btnNextTip, &QPushButton::clicked, this, &TTipDialogForm::NextTip);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    btnNextTip->setEnabled(Tips.size() > 1);
    NextTip();
    FitButtonFonts(*this);
}

bool TTipDialogForm::ShowNextTime() const
{
    return cbxShowNextTime->isChecked();
}

void TTipDialogForm::SetShowNextTime(bool value)
{
    cbxShowNextTime->setChecked(value);
}

void TTipDialogForm::NextTip()
{
    const int index = FTipsToShow.Next();
    FCurrentTip = index < 0 ? QString() : Tips.at(index);
    HtPanel1->setHtml(FCurrentTip);
}

void TTipDialog::Execute(QWidget* parent)
{
    const std::uint32_t seed = Seed ? *Seed : QRandomGenerator::global()->generate();
    TTipDialogForm form(Tips, seed, parent);
    form.SetShowNextTime(ShowAtStart);
    (void)ExecDialog(form);
    ShowAtStart = form.ShowNextTime();
}
