/*
 * Decides for a pair of records which side is kept and answers sdTakeSource, sdKeepDestination or
 * sdSkip. Users and settings are decided without a dialog. Layouts, sheets, pages and custom
 * semios go through Decide, which opens this window only while no standing rule is set for them;
 * FForm carries the flag of an "always" or "Ignore All" button to GetUseFrom, which copies it into
 * the rule. The SetOverwrite methods preset those rules, and the GetOverwrite methods read them
 * back, including what the user has chosen since.
 */
#include "source/db/ui/UfrmSyncComparer.h"

#include "platform/i18n/Gettext.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is created on first use, whatever the order in which other statics are
// initialised. FillPage tests the provider before calling it, as none may have been set.
TSyncPreviewProvider& PreviewProvider()
{
    static TSyncPreviewProvider provider;
    return provider;
}

const QSize PreviewSize(240, 320);

QString DateText(TDateTime date)
{
    return QLocale().toString(Delphi::DoubleToDateTime(date), QLocale::ShortFormat);
}

void SetBold(QLabel* label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

// Only a strictly newer source wins: with equal dates the destination is kept. The "always newest"
// rule in GetUseFrom treats a tie the other way.
int NewerWins(const TDBObject& source, const TDBObject& destination)
{
    return source.ModifyDate() > destination.ModifyDate() ? sdTakeSource : sdKeepDestination;
}

// The standing rule that belongs to an option.
TfrmSyncComparer::TRuleFlags FlagsOf(TOverwriteOption option)
{
    // opAsk leaves all flags unset, which is what makes Decide show the window.
    TfrmSyncComparer::TRuleFlags flags;
    switch (option) {
    case opNewest:
        flags.NewestAlways = true;
        break;
    case opOldest:
        flags.OldestAlways = true;
        break;
    case opSource:
        flags.SourceAlways = true;
        break;
    case opDestination:
        flags.DestinationAlways = true;
        break;
    case opAsk:
        break;
    }
    return flags;
}

// IgnoreAll has no option of its own, so a rule holding only that flag comes back as opAsk.
TOverwriteOption OptionOf(const TfrmSyncComparer::TRuleFlags& flags)
{
    if (flags.SourceAlways)
        return opSource;
    if (flags.DestinationAlways)
        return opDestination;
    if (flags.OldestAlways)
        return opOldest;
    if (flags.NewestAlways)
        return opNewest;
    return opAsk;
}

} // namespace

TSyncPreviewProvider SetSyncPreviewProvider(TSyncPreviewProvider provider)
{
    // The former provider is handed back so that a caller can put it in place again later.
    TSyncPreviewProvider previous = std::move(PreviewProvider());
    PreviewProvider() = std::move(provider);
    return previous;
}

TfrmSyncComparer::TfrmSyncComparer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"frmSyncComparer"_s);
    setWindowTitle(_("Select what you want to keep"));

    auto makeLabel = [this](const QString& name, const QString& text = QString()) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    lblSourceName = makeLabel(u"lblSourceName"_s, _("Source"));
    lblDestinationName = makeLabel(u"lblDestinationName"_s, _("Destination"));
    lblDestinationName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSourceTitle = makeLabel(u"lblSourceTitle"_s);
    lblDestinationTitle = makeLabel(u"lblDestinationTitle"_s);
    lblDestinationTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSourceLastChange = makeLabel(u"lblSourceLastChange"_s);
    lblDestinationLastChange = makeLabel(u"lblDestinationLastChange"_s);
    lblDestinationLastChange->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto makePicture = [this](const QString& name, QLabel*& image) {
        auto* box = new QGroupBox(this);
        auto* layout = new QVBoxLayout(box);
        image = new QLabel(box);
        image->setObjectName(name);
        image->setMinimumSize(PreviewSize);
        image->setAlignment(Qt::AlignCenter);
        image->setCursor(Qt::PointingHandCursor);
        // QLabel has no click signal, so eventFilter turns a mouse release on the picture into a
        // choice.
        image->installEventFilter(this);
        layout->addWidget(image);
        return box;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(lblSourceName, 0, 0);
    grid->addWidget(lblDestinationName, 0, 1);
    grid->addWidget(lblSourceTitle, 1, 0);
    grid->addWidget(lblDestinationTitle, 1, 1);
    grid->addWidget(lblSourceLastChange, 2, 0);
    grid->addWidget(lblDestinationLastChange, 2, 1);
    grid->addWidget(makePicture(u"imgSource"_s, imgSource), 3, 0);
    grid->addWidget(makePicture(u"imgDestination"_s, imgDestination), 3, 1);

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // In a QDialog a focused push button normally takes over as the default. With that
        // switched off, Enter stays with the one button made default below.
        button->setAutoDefault(false);
        return button;
    };
    btnUseSource = makeButton(u"btnUseSource"_s, _("Use Source"));
    btnUseDestination = makeButton(u"btnUseDestination"_s, _("Use Destination"));
    btnUseSourceAlways = makeButton(u"btnUseSourceAlways"_s, _("Always Use Source"));
    btnUseDestinationAlways = makeButton(u"btnUseDestinationAlways"_s, _("Always Use Destination"));
    btnIgnore = makeButton(u"btnIgnore"_s, _("Ignore"));
    btnIgnoreAll = makeButton(u"btnIgnoreAll"_s, _("Ignore All"));
    btnUseNewestAlways = makeButton(u"btnUseNewestAlways"_s, _("Always Use Newest"));
    btnUseOldestAlways = makeButton(u"btnUseOldestAlways"_s, _("Always Use Oldest"));
    // Enter therefore settles more than the record on screen: it sets the newest rule for the
    // records that follow under the same rule.
    btnUseNewestAlways->setDefault(true);

    connect(btnUseSource, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnUseDestination, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(btnIgnore, &QPushButton::clicked, this, [this] { done(mrIgnore); });
    connect(btnUseSourceAlways, &QPushButton::clicked, this,
        [this] { CloseWith(mrAll, &TRuleFlags::SourceAlways); });
    connect(btnUseDestinationAlways, &QPushButton::clicked, this,
        [this] { CloseWith(mrAll, &TRuleFlags::DestinationAlways); });
    connect(btnIgnoreAll, &QPushButton::clicked, this,
        [this] { CloseWith(mrAll, &TRuleFlags::IgnoreAll); });
    connect(btnUseNewestAlways, &QPushButton::clicked, this,
        [this] { CloseWith(mrAll, &TRuleFlags::NewestAlways); });
    connect(btnUseOldestAlways, &QPushButton::clicked, this,
        [this] { CloseWith(mrAll, &TRuleFlags::OldestAlways); });

    auto* buttons = new QGridLayout;
    buttons->addWidget(btnUseSource, 0, 0);
    buttons->addWidget(btnUseSourceAlways, 1, 0);
    buttons->addWidget(btnIgnore, 0, 1);
    buttons->addWidget(btnIgnoreAll, 1, 1);
    buttons->addWidget(btnUseNewestAlways, 0, 2);
    buttons->addWidget(btnUseOldestAlways, 1, 2);
    buttons->addWidget(btnUseDestination, 0, 3);
    buttons->addWidget(btnUseDestinationAlways, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
}

TfrmSyncComparer::~TfrmSyncComparer() = default;

void TfrmSyncComparer::CloseWith(int result, bool TRuleFlags::*flag)
{
    // The flag goes into FForm and not into a rule, because the button does not know which kind of
    // record is on screen; GetUseFrom has the rule that belongs to it.
    FForm.*flag = true;
    done(result);
}

bool TfrmSyncComparer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgSource) {
            done(mrYes);
            return true;
        }
        if (watched == imgDestination) {
            done(mrNo);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSyncComparer::SetNames(const QString& strSourceName, const QString& strDestinationName)
{
    lblSourceName->setText(strSourceName);
    lblDestinationName->setText(strDestinationName);
}

int TfrmSyncComparer::CompareUsers(const TOXUserInfo& source, const TOXUserInfo& destination)
{
    return NewerWins(source, destination);
}

int TfrmSyncComparer::CompareSettings(const TSettingInfo& source, const TSettingInfo& destination)
{
    // A custom translation in the source wins whatever the dates are.
    if (source.IsCustomTranslation())
        return sdTakeSource;
    return NewerWins(source, destination);
}

int TfrmSyncComparer::CompareLayoutTemplates(
    const TSyncRecord& source, const TSyncRecord& destination)
{
    return Decide(source, destination, FLayout);
}

int TfrmSyncComparer::CompareSemioSheets(const TSyncRecord& source, const TSyncRecord& destination)
{
    return Decide(source, destination, FSheet);
}

int TfrmSyncComparer::CompareSemioPages(const TSyncRecord& source, const TSyncRecord& destination)
{
    // Pages share the rule of the sheets: an "always" answer given for a sheet also settles the
    // pages that follow, and the other way round.
    return Decide(source, destination, FSheet);
}

int TfrmSyncComparer::CompareCustomSemios(const TSyncRecord& source, const TSyncRecord& destination)
{
    return Decide(source, destination, FCustomSemio);
}

int TfrmSyncComparer::Decide(
    const TSyncRecord& source, const TSyncRecord& destination, TRuleFlags& rule)
{
    // Kept in members because GetUseFrom needs the dates for the newest and oldest rules but is
    // not given the records.
    FSourceModifyDate = source.ModifyDate();
    FDestinationModifyDate = destination.ModifyDate();
    // With a standing rule the window does not open, so the work of building the previews is
    // saved.
    if (!rule.Any())
        FillPage(source, destination);
    return GetUseFrom(rule);
}

// The rule is a reference to FLayout, FSheet or FCustomSemio, so what is written to it here holds
// for later records.
int TfrmSyncComparer::GetUseFrom(TRuleFlags& rule)
{
    // Drops the flag left by an earlier dialog. Without this, closing the window on a custom semio
    // after "Ignore All" on a layout would copy the old flag into the custom semio rule.
    FForm = TRuleFlags();
    if (!rule.Any()) {
        switch (ExecDialog(*this)) {
        case mrIgnore:
            return sdSkip;
        case mrYes:
            return sdTakeSource;
        case mrNo:
            return sdKeepDestination;
        default:
            // An "always" button or "Ignore All" stands for the rest of the run; closing the
            // window sets nothing and so skips the record.
            rule = FForm;
            break;
        }
    }
    // A rule chosen just now reaches these tests too, so it also decides the record that was on
    // screen.
    if (rule.IgnoreAll)
        return sdSkip;
    if (rule.SourceAlways)
        return sdTakeSource;
    if (rule.DestinationAlways)
        return sdKeepDestination;
    // With a source date of 45000.5 and a destination date of 45000.25 this rule takes the source,
    // and the oldest rule below keeps the destination. Equal dates give the same two answers.
    if (rule.NewestAlways)
        return FSourceModifyDate >= FDestinationModifyDate ? sdTakeSource : sdKeepDestination;
    if (rule.OldestAlways)
        return FSourceModifyDate < FDestinationModifyDate ? sdTakeSource : sdKeepDestination;
    // Reached when the window was closed without a choice; the rule stays unset, so the next
    // record asks again.
    return sdSkip;
}

void TfrmSyncComparer::FillPage(const TSyncRecord& source, const TSyncRecord& destination)
{
    lblSourceTitle->setText(source.Title());
    lblDestinationTitle->setText(destination.Title());
    lblSourceLastChange->setText(DateText(source.ModifyDate()));
    lblDestinationLastChange->setText(DateText(destination.ModifyDate()));
    // Bold marks the newer side, and with equal dates neither is bold. Both labels are set each
    // time, which clears the mark of the record before.
    SetBold(lblSourceLastChange, source.ModifyDate() > destination.ModifyDate());
    SetBold(lblDestinationLastChange, destination.ModifyDate() > source.ModifyDate());
    auto picture = [](const TSyncRecord& record) {
        const TSyncPreviewProvider& provider = PreviewProvider();
        // The provider is asked first; only a custom semio has a second source, the image bytes in
        // its own field. When neither gives an image, an empty pixmap replaces the picture of the
        // record before.
        QImage image = provider ? provider(record, PreviewSize) : QImage();
        if (image.isNull() && record.Kind() == skCustomSemio)
            image.loadFromData(record.Value(u"SEMIOPNG_"_s).toByteArray());
        // The proportions are kept: an image of 480 by 320 is scaled by 0.5 to 240 by 160.
        return image.isNull() ? QPixmap()
                              : QPixmap::fromImage(image.scaled(
                                  PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    imgSource->setPixmap(picture(source));
    imgDestination->setPixmap(picture(destination));
}

void TfrmSyncComparer::SetOverwriteSemioSheetInfo(TOverwriteOption option)
{
    FOverwriteSemioSheetInfo = option;
    FSheet = FlagsOf(option);
}

TOverwriteOption TfrmSyncComparer::GetOverwriteSemioSheetInfo() const
{
    // Read from the rule, not from FOverwriteSemioSheetInfo: after opAsk was set and the user
    // clicked "Always Use Source", this returns opSource.
    return OptionOf(FSheet);
}

void TfrmSyncComparer::SetOverwriteLayoutTemplateInfo(TOverwriteOption option)
{
    FOverwriteLayoutTemplateInfo = option;
    FLayout = FlagsOf(option);
}

TOverwriteOption TfrmSyncComparer::GetOverwriteLayoutTemplateInfo() const
{
    return OptionOf(FLayout);
}

void TfrmSyncComparer::SetOverwriteCustomSemioInfo(TOverwriteOption option)
{
    FOverwriteCustomSemioInfo = option;
    FCustomSemio = FlagsOf(option);
}

TOverwriteOption TfrmSyncComparer::GetOverwriteCustomSemioInfo() const
{
    return OptionOf(FCustomSemio);
}

void TfrmSyncComparer::UseForImport()
{
    // Only captions change, not results. The source side now stands for the existing data, so
    // sdTakeSource means keeping what exists, and the existing record has to be passed as the
    // source. A later SetNames replaces these first two texts.
    lblSourceName->setText(_("Existing"));
    lblDestinationName->setText(_("Import"));
    btnUseSource->setText(_("Use existing"));
    btnUseSourceAlways->setText(_("Always use existing"));
    btnUseDestination->setText(_("Use import"));
    btnUseDestinationAlways->setText(_("Always use import"));
}
