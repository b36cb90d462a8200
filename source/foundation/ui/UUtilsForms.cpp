#include "source/foundation/ui/UUtilsForms.h"

#include "source/foundation/ui/UfrmListBoxDlg.h"
#include "source/foundation/ui/UfrmMemoDlg.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/UUtils.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QClipboard>
#include <QFileDialog>
#include <QListWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

// Room a title bar takes beside the title (icon, close, minimise and maximise buttons).
constexpr int TitleBarButtonsWidth = 140;

struct TButtonKind
{
    const char* Name; // control name and English message id
    const char* DefaultCaption; // caption the form is built with, before relabelling
    int ModalResult;
};

// Indexed by TMsgDlgBtn.
constexpr std::array<TButtonKind, 12> ButtonKinds { {
    { N_("Yes"), "&Yes", mrYes },
    { N_("No"), "&No", mrNo },
    { N_("OK"), "OK", mrOk },
    { N_("Cancel"), "Cancel", mrCancel },
    { N_("Abort"), "&Abort", mrAbort },
    { N_("Retry"), "&Retry", mrRetry },
    { N_("Ignore"), "&Ignore", mrIgnore },
    { N_("All"), "&All", mrAll },
    { N_("NoToAll"), "N&o to All", mrNoToAll },
    { N_("YesToAll"), "Yes to &All", mrYesToAll },
    { N_("Help"), "&Help", mrNone },
    { N_("Close"), "&Close", mrClose },
} };

// The English captions of the kinds, indexed by TMsgDlgType (mtCustom: the application name).
constexpr std::array<const char*, 4> KindCaptions { { N_("Warning"), N_("Error"), N_("Information"),
    N_("Confirmation") } };

QString ApplicationTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Ordanix") : name;
}

QString Divider()
{
    return QString(27, QLatin1Char('-')) + QLatin1Char('\n');
}

QPixmap KindIcon(TMsgDlgType dlgType, int size)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (dlgType) {
    case mtWarning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case mtError:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case mtInformation:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case mtConfirmation:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case mtCustom:
        break;
    }
    return QApplication::style()->standardIcon(pixmap).pixmap(size, size);
}

bool IsCopyKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_C
        && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The break chances a long unbroken run gets to wrap in the box (WithBreakChances) are not
// part of the message.
constexpr QChar BreakChance(0x200B);

} // namespace

TMessageForm::TMessageForm(QWidget* parent)
    : QDialog(parent)
{ }

QString TMessageForm::CopyText() const
{
    QString text = Divider() + windowTitle() + QLatin1Char('\n') + Divider();
    if (!FWholeMessage.isEmpty())
        text += FWholeMessage;
    else if (const auto* message = findChild<QLabel*>(QStringLiteral("Message")))
        text += message->text();
    text += QLatin1Char('\n') + Divider();
    // Buttons in creation order, which is the order of the children.
    for (QObject* child : children())
        if (auto* button = qobject_cast<QPushButton*>(child))
            text += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
    return text + QLatin1Char('\n') + Divider();
}

void TMessageForm::CopyWhole() const
{
    QApplication::beep();
    QGuiApplication::clipboard()->setText(CopyText());
}

void TMessageForm::WatchMessage(QLabel& message)
{
    message.setTextInteractionFlags(Qt::TextSelectableByMouse);
    message.installEventFilter(this);
    // Whatever the message puts on the clipboard (Ctrl+C, its menu's Copy, the selection)
    // goes there without the break chances.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, &message,
        [label = &message](QClipboard::Mode mode) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            const QString text = clipboard->text(mode);
            if (label->hasSelectedText() && text.contains(BreakChance))
                clipboard->setText(QString(text).remove(BreakChance), mode);
        });
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C in the message copies the part the user selected; without one, the whole box.
    if (event->type() == QEvent::KeyPress && IsCopyKey(*static_cast<QKeyEvent*>(event))) {
        if (const auto* message = qobject_cast<QLabel*>(watched);
            message && !message->hasSelectedText()) {
            CopyWhole();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMessageForm::reject()
{
    done(mrCancel);
}

void TMessageForm::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (IsCopyKey(*event)) {
        CopyWhole();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (FCancelButton != nullptr)
            FCancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {

// Messages join lines with LF CR, CR LF, LF or CR: each pair or single one is one line break
// (a CR left in the text would show as a blank at the start of the next line).
QString OneLineBreakEach(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r') {
            result += c;
            continue;
        }
        result += u'\n';
        const QChar partner = c == u'\n' ? u'\r' : u'\n';
        if (i + 1 < text.size() && text[i + 1] == partner)
            ++i;
    }
    return result;
}

// The text as it is laid out: the line and paragraph separators break lines as line feeds do,
// and count as lines.
QString WithLineFeeds(QString text)
{
    return text.replace(QChar(0x2028), u'\n').replace(QChar(0x2029), u'\n');
}

// A message is shown with at most this many characters and lines, and no taller than a small
// screen allows; a longer one is cut, and all of it can be copied.
constexpr qsizetype MaxShownMessageChars = 1500;
constexpr int MaxShownMessageLines = 20;

// The start of msg, at most chars characters and MaxShownMessageLines lines, never cutting a
// character in half.
QString MessageStart(const QString& msg, qsizetype chars)
{
    qsizetype end = std::min(msg.size(), chars);
    int lines = 0;
    for (qsizetype i = 0; i < end; ++i)
        if (msg[i] == u'\n' && ++lines == MaxShownMessageLines) {
            end = i;
            break;
        }
    if (end > 0 && end < msg.size() && msg[end - 1].isHighSurrogate())
        --end;
    return msg.left(end);
}

// A word longer than a line (an address, a file name, a run of signs) may break anywhere: an
// invisible break chance after every MaxUnbrokenChars characters of it.
constexpr qsizetype MaxUnbrokenChars = 60;
QString WithBreakChances(const QString& msg)
{
    QString result;
    result.reserve(msg.size());
    qsizetype run = 0;
    for (const QChar c : msg) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > MaxUnbrokenChars && !c.isLowSurrogate()) {
            result += BreakChance;
            run = 1;
        }
        result += c;
    }
    return result;
}

QString CutMessageNote()
{
    return QStringLiteral("\u2026\n\n")
        + _("The message is longer than shown here: \"Copy all\" puts all of it on the clipboard.");
}

} // namespace

std::unique_ptr<TMessageForm> CreateMessageForm(
    const QString& text, TMsgDlgType dlgType, TMsgDlgButtons buttons)
{
    const QString whole = OneLineBreakEach(text);
    QString msg;
    auto form = std::make_unique<TMessageForm>();
    form->setFont(QApplication::font("QMessageBox"));
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    form->setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const QFontMetrics metrics(form->font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int cx = metrics.horizontalAdvance(letters) / 52;
    const int cy = metrics.height();
    using Delphi::MulDiv;
    const int horzMargin = MulDiv(8, cx, 4);
    const int vertMargin = MulDiv(8, cy, 8);
    const int horzSpacing = MulDiv(10, cx, 4);
    const int vertSpacing = MulDiv(10, cy, 8);
    const int buttonHeight = MulDiv(14, cy, 8);
    const int buttonSpacing = MulDiv(4, cx, 4);
    const int iconSize = ScaleToDpi(32);

    // Default captions are measured in the form's font (kept per run: the font does not change).
    static std::array<int, ButtonKinds.size()> captionWidths {};
    static QFont measuredFont;
    if (measuredFont != form->font()) {
        measuredFont = form->font();
        for (std::size_t i = 0; i < ButtonKinds.size(); ++i)
            captionWidths[i]
                = metrics.horizontalAdvance(QString::fromLatin1(ButtonKinds[i].DefaultCaption)) + 8;
    }
    int buttonWidth = MulDiv(50, cx, 4);
    for (std::size_t i = 0; i < ButtonKinds.size(); ++i)
        if (buttons.Contains(TMsgDlgBtn(i)))
            buttonWidth = std::max(buttonWidth, captionWidths[i]);

    const QRect screen = QGuiApplication::primaryScreen() != nullptr
        ? QGuiApplication::primaryScreen()->geometry()
        : QRect(0, 0, 1024, 768);
    const int textFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
    // A long message is cut to what can be read in a box that fits a small screen (1366 x 768
    // with room for the title, the buttons and the taskbar).
    const int maxTextHeight = std::min(screen.height(), 768) - 8 * cy;
    const QString laidOut = WithLineFeeds(whole);
    const auto measure = [&](const QString& shownText) {
        return metrics.boundingRect(QRect(0, 0, screen.width() / 2, 0), textFlags, shownText);
    };
    // Short texts can be tall too: tabs expand, and each separator is a line. (Only a short
    // text is measured whole.)
    const bool cut = laidOut.size() > MaxShownMessageChars
        || laidOut.count(u'\n') >= MaxShownMessageLines
        || measure(WithBreakChances(laidOut)).height() > maxTextHeight;
    qsizetype shownChars = std::min(MaxShownMessageChars, laidOut.size());
    const auto shown = [&] {
        return WithBreakChances(
            cut ? MessageStart(laidOut, shownChars) + CutMessageNote() : laidOut);
    };
    msg = shown();
    QRect textRect = measure(msg);
    while (cut && textRect.height() > maxTextHeight && shownChars > 100) {
        shownChars = shownChars * 3 / 4;
        msg = shown();
        textRect = measure(msg);
    }
    form->SetWholeMessage(whole);
    const bool hasIcon = dlgType != mtCustom;
    int textWidth = textRect.width();
    int textHeight = textRect.height();
    if (hasIcon) {
        textWidth += iconSize + horzSpacing;
        textHeight = std::max(textHeight, iconSize);
    }

    // A cut message has one button more, left of the others: "Copy all".
    const int count = buttons.Count() + (cut ? 1 : 0);
    if (cut)
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(_("Copy all")) + 8);
    const int groupWidth = count * buttonWidth + std::max(count - 1, 0) * buttonSpacing;
    const QString title = dlgType == mtCustom ? ApplicationTitle() : _(KindCaptions[dlgType]);
    // A short message must not make the box so narrow that its title is cut in the title bar,
    // which also holds the window's buttons.
    const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(title)
        + ScaleToDpi(TitleBarButtonsWidth);
    const int clientWidth
        = std::max({ textWidth + 2 * horzMargin, groupWidth + 2 * horzMargin, titleWidth });
    const int clientHeight = textHeight + buttonHeight + vertSpacing + 2 * vertMargin;
    form->setFixedSize(clientWidth, clientHeight);
    form->move(screen.center() - QPoint(clientWidth / 2, clientHeight / 2));
    form->setWindowTitle(title);

    if (hasIcon) {
        auto* image = new QLabel(form.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(KindIcon(dlgType, iconSize));
        image->setGeometry(horzMargin, vertMargin, iconSize, iconSize);
    }

    auto* message = new QLabel(form.get());
    message->setObjectName(QStringLiteral("Message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(msg);
    form->WatchMessage(*message);
    int messageLeft = textWidth - textRect.width() + horzMargin;
    if (form->layoutDirection() == Qt::RightToLeft)
        messageLeft = clientWidth - messageLeft - textRect.width();
    message->setGeometry(messageLeft, vertMargin, textRect.width(), textRect.height());

    const TMsgDlgBtn defaultKind = buttons.Contains(mbOK) ? mbOK
        : buttons.Contains(mbYes)                         ? mbYes
                                                          : mbRetry;
    const TMsgDlgBtn cancelKind = buttons.Contains(mbCancel) ? mbCancel
        : buttons.Contains(mbNo)                             ? mbNo
                                                             : mbOK;
    int x = (clientWidth - groupWidth) / 2;
    const int y = textHeight + vertMargin + vertSpacing;
    TMessageForm* owner = form.get();
    if (cut) {
        auto* copy = new QPushButton(_("Copy all"), form.get());
        copy->setObjectName(QStringLiteral("CopyAll"));
        copy->setAutoDefault(false);
        copy->setGeometry(x, y, buttonWidth, buttonHeight);
        QObject::connect(copy, &QPushButton::clicked, owner,
            [whole] { QGuiApplication::clipboard()->setText(whole); });
        x += buttonWidth + buttonSpacing;
    }
    for (std::size_t i = 0; i < ButtonKinds.size(); ++i) {
        const auto kind = TMsgDlgBtn(i);
        if (!buttons.Contains(kind))
            continue;
        auto* button
            = new QPushButton(QString::fromLatin1(ButtonKinds[i].DefaultCaption), form.get());
        button->setObjectName(QString::fromLatin1(ButtonKinds[i].Name));
        button->setGeometry(x, y, buttonWidth, buttonHeight);
        const int result = ButtonKinds[i].ModalResult;
        if (kind == mbHelp) {
            // There is no help viewer; the button keeps the dialog open.
            button->setAutoDefault(false);
        } else {
            QObject::connect(
                button, &QPushButton::clicked, owner, [owner, result] { owner->done(result); });
        }
        if (kind == defaultKind) {
            button->setDefault(true);
            button->setFocus();
        }
        if (kind == cancelKind)
            owner->SetCancelButton(button);
        x += buttonWidth + buttonSpacing;
    }
    return form;
}

int ShowMessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, int helpCtx)
{
    std::unique_ptr<TMessageForm> form = CreateMessageForm(msg, dlgType, buttons);
    form->SetHelpContext(helpCtx);
    form->setWindowTitle(dlgType == mtCustom ? ApplicationTitle() : _(KindCaptions[dlgType]));

    const bool rightToLeft = form->layoutDirection() == Qt::RightToLeft;
    QList<QPushButton*> collected;
    for (QObject* child : form->children()) {
        if (rightToLeft && child->objectName() == QLatin1String("Image")) {
            auto* image = static_cast<QWidget*>(child);
            image->move(form->width() - ScaleToDpi(50), image->y());
        }
        auto* button = qobject_cast<QPushButton*>(child);
        if (button == nullptr)
            continue;
        for (std::size_t i = 0; i < std::size_t(mbClose); ++i)
            if (button->objectName() == QLatin1String(ButtonKinds[i].Name)) {
                button->setText(_(ButtonKinds[i].Name));
                collected.append(button);
            }
    }
    if (rightToLeft && !collected.isEmpty()) {
        std::sort(collected.begin(), collected.end(),
            [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
        for (qsizetype i = 0, j = collected.size() - 1; i < j; ++i, --j) {
            const int left = collected[i]->x();
            collected[i]->move(collected[j]->x(), collected[i]->y());
            collected[j]->move(left, collected[j]->y());
        }
    }
    return ExecDialog(*form);
}

namespace {

// The text of a wrapped radio button: it starts at the button's top, a click on it is a click
// on the button, as on a button's own text, and it is shown and hidden with the button.
class TRadioLabel : public QLabel
{
public:
    TRadioLabel(const QString& text, QRadioButton* radio, QWidget* parent)
        : QLabel(text, parent)
        , FRadio(radio)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignLeading | Qt::AlignTop);
        setBuddy(radio);
        radio->installEventFilter(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (FRadio->isEnabled() && rect().contains(event->position().toPoint())) {
            FRadio->setFocus(Qt::MouseFocusReason);
            FRadio->click();
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FRadio && event->type() == QEvent::HideToParent)
            hide();
        else if (watched == FRadio && event->type() == QEvent::ShowToParent)
            show();
        return QLabel::eventFilter(watched, event);
    }

private:
    QRadioButton* FRadio;
};

} // namespace

QButtonGroup* AddWrappedRadioGroup(
    QWidget* page, const QString& name, const QString& caption, const QStringList& items)
{
    auto* box = new QGroupBox(caption, page);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(box);
        radio->setObjectName(name + QStringLiteral("_") + QString::number(i));
        layout->addLayout(WrappedRadioRow(
            *radio, items[i], name + QStringLiteral("_label_") + QString::number(i)));
        group->addButton(radio, i);
    }
    page->layout()->addWidget(box);
    return group;
}

QHBoxLayout* WrappedRadioRow(QRadioButton& radio, const QString& text, const QString& labelName)
{
    auto* row = new QHBoxLayout;
    radio.setAccessibleName(text);
    auto* label = new TRadioLabel(text, &radio, radio.parentWidget());
    label->setObjectName(labelName);
    row->addWidget(&radio, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return row;
}

int AnswerDialogAtSystemStop(QDialog& dialog)
{
    if (dynamic_cast<TMessageForm*>(&dialog)
        && dialog.findChild<QPushButton*>(QStringLiteral("Yes"), Qt::FindDirectChildrenOnly))
        return mrYes;
    return QDialog::Rejected;
}

bool AskYesNo(const QString& msg)
{
    return ShowMessageDlg(msg, mtConfirmation, mbYesNo, -1) == mrYes;
}

int AskYesNoCancel(const QString& msg)
{
    switch (ShowMessageDlg(msg, mtConfirmation, mbYesNoCancel, -1)) {
    case mrYes:
        return 2;
    case mrNo:
        return 1;
    default:
        return 0;
    }
}

// ---- memo and list dialogs ------------------------------------------------------------------

int ShowMemoDlg(const QString& title, const QString& message, const QString& fileName,
    const QString& header, const QString& footer, TMemoDlgBtn buttons)
{
    TfrmMemoDlg form;
    form.SetTitle(title.isEmpty() ? ApplicationTitle() : title);
    if (fileName.isEmpty() || !FileExistsByFind(fileName) || !form.LoadMessageFromFile(fileName))
        form.SetMessageText(message);
    form.SetHeader(header);
    form.SetFooter(footer);
    form.SetButtons(buttons);
    form.SetMessagereadonly(true);
    return ExecDialog(form);
}

int ShowListBoxDlg(const QString& title, const QString& header, const QString& footer,
    TMemoDlgBtn buttons, TSelectionType selectionType, const QStringList& items,
    const QString& storageName, QString& selected, QChar delimiterChar)
{
    return ShowListBoxDlgEx(nullptr, false, title, header, footer, buttons, selectionType, items,
        storageName, selected, delimiterChar);
}

int ShowListBoxDlgEx(QWidget* owner, bool dialogBorder, const QString& title, const QString& header,
    const QString& footer, TMemoDlgBtn buttons, TSelectionType selectionType,
    const QStringList& items, const QString& storageName, QString& selected, QChar delimiterChar)
{
    TfrmListBoxDlg form(owner, storageName);
    if (dialogBorder)
        form.setFixedSize(form.size());
    form.SetDelimeterChar(delimiterChar);
    form.SetTitle(title.isEmpty() ? ApplicationTitle() : title);
    form.SetMessageText(items);
    form.SetHeader(header);
    form.SetFooter(footer);
    form.SetButtons(buttons);
    form.SetSelectionType(selectionType);
    form.SetSelectedItem(selected);
    const int result = ExecDialog(form);
    if (result == mrOk || result == mrYes)
        selected = form.SelectedItem();
    return result;
}

QString SelectFolderDialog(QWidget* parent, const QString& caption)
{
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ExecDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QList<int> SelectedListRows(const QListWidget& list)
{
    QList<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows << row;
    return rows;
}
