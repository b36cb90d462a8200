#include "source/app/ui/UfrmAbout.h"

#include "source/app/UProgramVersion.h"
#include "source/app/UStartupServices.h"
#include "source/app/ui/UShellOpen.h"
#include "source/editforms/UEmojiOne.h"
#include "source/symbols/USemios.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/graphics/UUtilsDPI.h"
#include "source/foundation/ui/UUtilsWindows.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

struct TTranslators
{
    const char* Language;
    const char* Names;
};

// The languages in their fixed order, with the people who translated the program.
const TTranslators Translators[] = {
    { N_("Dutch"), "Ordanix team" },
    { N_("English"), "Ordanix team" },
    { N_("French"), "volunteer translators" },
    { N_("Spanish"), "volunteer translators" },
    { N_("Catalan"), "volunteer translators" },
    { N_("German"), "volunteer translators" },
    { N_("Portuguese (Brazilian)"), "volunteer translators" },
    { N_("Portuguese (Europese)"), "volunteer translators" },
    { N_("Danish"), "volunteer translators" },
    { N_("Italian"), "volunteer translators" },
    { N_("Czech"), "volunteer translators" },
    { N_("Swedish"), "volunteer translators" },
    { N_("Croatian"), "volunteer translators" },
};

} // namespace

QString AboutVersionText()
{
    const TProgramVersion v = ProgramVersion();
    return Delphi::Format(_("Version %d.%d.%d.%d"), { v.Major, v.Minor, v.Release, v.Build });
}

QLabel* TfrmAbout::AddLink(const char* name, const QString& caption, const QString& address)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(address.toHtmlEscaped(), caption.toHtmlEscaped()));
    label->setToolTip(address);
    label->setCursor(Qt::PointingHandCursor);
    connect(
        label, &QLabel::linkActivated, this, [](const QString& link) { ShellOpenAddress(link); });
    return label;
}

TAboutBoxCredits InstalledAboutBoxCredits()
{
    TAboutBoxCredits credits;
    credits.Semios = InstalledSymbolSetCredits(SemioCatalogueContext().SemioDir);
    credits.Emoji = CreditFromLicenceText(EmojiOneInstance().Licence());
    return credits;
}

TfrmAbout::TfrmAbout(QWidget* parent)
    : TfrmAbout(parent, InstalledAboutBoxCredits())
{ }

QLabel* TfrmAbout::AddCredit(const QString& name, const TAboutCredit& credit)
{
    const QString caption = credit.Licence.isEmpty()
        ? credit.Caption
        : credit.Caption + QStringLiteral(" (") + credit.Licence + u')';
    if (credit.Address.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    return AddLink(name.toLatin1().constData(), caption, credit.Address);
}

TfrmAbout::TfrmAbout(QWidget* parent, const TAboutBoxCredits& installed)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    ApplyBiDiMode(*this);
    setWindowTitle(_("About Ordanix"));
    const TProgramAddresses addresses = ProgramAddresses();

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    const QString logo = FindGlyphFile(QStringLiteral("OXPNG_LOGO"));
    if (!logo.isEmpty())
        imgLogo->setPixmap(QPixmap(logo));
    imgLogo->setAlignment(Qt::AlignCenter);
    lblVersion = new QLabel(AboutVersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);

    lblWebsite = AddLink("lblWebsite", addresses.Website, addresses.Website);
    lblDutchContacts = AddLink("lblDutchContacts", addresses.Forum, addresses.Forum);
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(addresses.ContactMail);
    QUrlQuery subject;
    subject.addQueryItem(
        QStringLiteral("subject"), QStringLiteral("Ordanix ") + lblVersion->text());
    mail.setQuery(subject);
    lblContact = AddLink("lblContact", addresses.ContactMail, mail.toString(QUrl::FullyEncoded));

    mmoTranslators = new QPlainTextEdit(this);
    mmoTranslators->setObjectName(QStringLiteral("mmoTranslators"));
    mmoTranslators->setReadOnly(true);
    QStringList lines;
    for (const TTranslators& t : Translators)
        lines.append(_(t.Language) + QStringLiteral(": ") + QString::fromUtf8(t.Names));
    mmoTranslators->setPlainText(lines.join(u'\n'));

    btnOK = new QPushButton(_("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* credits = new QGridLayout;
    int row = 0;
    const auto line = [&](const QString& caption, QWidget* widget) {
        credits->addWidget(new QLabel(caption, this), row, 0);
        credits->addWidget(widget, row++, 1);
    };
    line(_("Website"), lblWebsite);
    line(_("Forum"), lblDutchContacts);
    line(_("Contact"), lblContact);
    credits->addWidget(Heading(_("Semios"), this), row++, 0, 1, 2);
    int n = 0;
    for (const TAboutCredit& credit : installed.Semios) {
        QLabel* link = AddCredit(QStringLiteral("lblSemioCredit%1").arg(n++), credit);
        lblSemioCredits.append(link);
        line(QString(), link);
    }
    if (installed.Semios.empty())
        line(QString(), new QLabel(_("No symbol set is installed."), this));
    if (!installed.Emoji.Caption.isEmpty()) {
        credits->addWidget(Heading(_("Emoji"), this), row++, 0, 1, 2);
        lblEmojiCredit = AddCredit(QStringLiteral("lblEmojiCredit"), installed.Emoji);
        line(_("Emoji provided free by"), lblEmojiCredit);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addWidget(lblVersion);
    layout->addLayout(credits);
    layout->addWidget(Heading(_("Translators"), this));
    layout->addWidget(mmoTranslators, 1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    FitButtonFonts(*this);
}

void TfrmAbout::Execute(QWidget* parent)
{
    TfrmAbout form(parent);
    (void)ExecDialog(form);
}
