/*
 * A frameless window shows either a semio sheet, as rows of pictures with a highlighted current
 * row, or a stored page drawn by a page view. ShowSheetBase is the way in for both: it copies or
 * opens the sheet, and SheetToForm turns a sheet into labels, row positions and the row times that
 * FPlayModel works with. Header buttons and the clock tick change rows under a shared busy
 * reference, which sounds and scroll animations keep alive through their callbacks. Clicks on
 * pictures are queued and then run as actions, and such an action may open another sheet and fill
 * the history that Back reads. Much work finishes after the method that began it has returned, so
 * callbacks check that the board still exists.
 */
#include "source/board/ui/UfrmSemioBoard.h"

#include "platform/base/UException.h"
#include "platform/db/FbError.h"
#include "platform/i18n/BiDi.h"
#include "platform/i18n/Gettext.h"
#include "source/board/UBoardAudio.h"
#include "source/board/USemioSounds.h"
#include "source/board/UUtilsMidi.h"
#include "source/board/UUtilsSpeech.h"
#include "source/db/USettingsAdmin.h"
#include "source/db/USettingsDBAdmin.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UUtilsDPIWidgets.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "source/foundation/ui/UUtilsWindows.h"
#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetDBStore.h"
#include "source/sheets/USheetListHelper.h"
#include "source/sheets/output/USemioSheetRender.h"
#include "source/sheets/output/UUtilsSemio.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Light green behind the current row.
const QColor RowShapeColor(0xC8, 0xE6, 0xC8);
// A press that moves further than this is a drag, no click.
constexpr int ClickDistance = 5;
// Used in two places: as the least time between two unforced layouts while a grip is dragged, and
// as the first interval of FResizeTimer.
constexpr int LayoutThrottleMs = 200;
constexpr int TickMs = 2000;
// The scroll animation counts from 0 to this number, and each count stands for one twentieth of
// the distance between two rows.
constexpr int ScrollSteps = 20;

// The header buttons' look: a dark picture while they can be clicked, a faint one while they
// cannot, and a green face with a dark green edge while they are pressed or their mode is on
// (Play while it plays).
const QColor HeaderEnabledColor(0x20, 0x20, 0x20);
const QColor HeaderDisabledColor(0xC8, 0xC8, 0xC8);
const auto HeaderButtonStyle = u"QToolButton { border: 2px solid transparent; border-radius: 4px;"
                               " background: transparent; }"
                               " QToolButton:hover:enabled { border-color: #9E9E9E; }"
                               " QToolButton:checked, QToolButton:pressed {"
                               " background: #A5D6A7; border-color: #2E7D32; }"_s;

// The picture's shape in one colour (its alpha kept).
QPixmap TintedPixmap(const QImage& picture, const QColor& color)
{
    // The ARGB32 format gives the image an alpha channel to work on. SourceIn then replaces the
    // colour of each pixel and weighs it by the alpha already there, so transparent parts stay
    // transparent and soft edges stay soft. The painter is ended before the image is converted,
    // because the drawing has to be finished by then.
    QImage tinted = picture.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    return QPixmap::fromImage(tinted);
}

// An icon whose disabled look differs clearly from its enabled one; a button that is on
// keeps the dark picture even while it cannot be clicked.
void SetHeaderIcon(QToolButton& button)
{
    // The states are made from the icon the button already has, so the resource must be loaded
    // first. A button without an icon is left alone.
    const QIcon icon = button.icon();
    if (icon.isNull())
        return;
    const QImage picture = icon.pixmap(button.iconSize()).toImage();
    const QPixmap dark = TintedPixmap(picture, HeaderEnabledColor);
    const QPixmap faint = TintedPixmap(picture, HeaderDisabledColor);
    QIcon states;
    for (const QIcon::State state : { QIcon::Off, QIcon::On }) {
        states.addPixmap(dark, QIcon::Normal, state);
        states.addPixmap(dark, QIcon::Active, state);
    }
    states.addPixmap(faint, QIcon::Disabled, QIcon::Off);
    states.addPixmap(dark, QIcon::Disabled, QIcon::On);
    button.setIcon(states);
}

// A semio page read from the storage, as a sheet the caller owns.
std::unique_ptr<TSheetBase> LoadStoredPage(TDB_Storage& storage, const TGuoidString& id)
{
    // Database errors go on to the caller, so that a failed read is not taken for a page that does
    // not exist. Other exceptions, an unknown id and a record of another kind all give null. The
    // EFbError handler has to stay before the general one.
    std::unique_ptr<IDBStoredRecord> record;
    try {
        if (!storage.SemioPagesGetById(id, record))
            return nullptr;
    } catch (const EFbError&) {
        throw;
    } catch (const Exception&) {
        // The storage does not know the page class.
        return nullptr;
    }
    auto* pageRecord = dynamic_cast<TSemioPageRecord*>(record.get());
    if (!pageRecord)
        return nullptr;
    std::unique_ptr<IStoredSemioPage> page = pageRecord->ReleasePage();
    // Both pointers refer to the same object, seen through two of its base classes. The first
    // owner lets go only after the cast has succeeded; when the cast fails, it still deletes the
    // page.
    auto* sheet = dynamic_cast<TSheetBase*>(page.get());
    if (!sheet)
        return nullptr;
    (void)page.release();
    return std::unique_ptr<TSheetBase>(sheet);
}

// The clock of an item as a time of day cut to the minute.
int ClockTimeOfDayMs(const TSemioSheetItem& item)
{
    // The whole part of the value is the day and the fraction is the time: 0.5 gives 43200000 ms,
    // which is 12:00. Subtracting the floor keeps the fraction at or above zero for negative
    // values too. The modulo catches a fraction that rounds up to a full day, 86400000, and turns
    // it into 0, since QTime accepts less than one day.
    const TDateTime value = TSemioSheetItem::SemioTextGetClock(item.GetExtraInfo());
    const double fraction = value - std::floor(value);
    const auto ms = std::int64_t(Delphi::Round(fraction * 86400000.0)) % 86400000;
    return MinuteOfDayMs(QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// A font at its 96-DPI pixel height, whatever the screen's resolution.
QFont BoardFont(const TFontData& data)
{
    QFont font = data.ToQFont();
    // Points become pixels at 72 points to the inch: at 96 DPI a size of 12 gives 12 * 96 / 72 =
    // 16 pixels. The lower limit of 1 is there because Qt refuses a pixel size of zero.
    const int screenHeight = Delphi::MulDiv(data.Size, ScreenPixelsPerInch(), 72);
    font.setPixelSize(std::max(1, ScaleFromDpi(screenHeight)));
    return font;
}

} // namespace

// The page view: the page's picture centred, scaled down when it does not fit.
class TfrmSemioBoard::TPageWidget : public QWidget
{
public:
    explicit TPageWidget(TfrmSemioBoard& board, QWidget* parent)
        : QWidget(parent)
        , FBoard(board)
    {
        // Without tracking, Qt reports moves only while a button is down, and the cursor would not
        // change over an action.
        setMouseTracking(true);
        setObjectName(u"imgPage"_s);
    }

    // The page's rectangle in the widget and its scale.
    [[nodiscard]] QRectF PageRect() const
    {
        const QSize size = FBoard.FPageSize;
        if (size.isEmpty())
            return {};
        // The smaller of the two ratios makes both sides fit, and a page smaller than the widget
        // is not enlarged. A page of 800 by 600 in a widget of 400 by 500 gets min(0.5, 0.83) =
        // 0.5, is shown as 400 by 300 and starts at (0, 100).
        double scale = 1;
        if (size.width() > width() || size.height() > height())
            scale = std::min(double(width()) / size.width(), double(height()) / size.height());
        const QSizeF shown(size.width() * scale, size.height() * scale);
        return QRectF(
            QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
    }

    // Turns a place in the widget into page units by undoing the shift and the scale of
    // paintEvent. With the page at (0, 100) and a scale of 0.5, a click at (200, 200) asks the
    // view about (400, 200). An empty text means that there is no action, also beside the page or
    // without a view.
    [[nodiscard]] QString ActionAt(QPointF at) const
    {
        const QRectF page = PageRect();
        if (!FBoard.FPageView || page.isEmpty() || !page.contains(at))
            return {};
        const double scale = page.width() / FBoard.FPageSize.width();
        return FBoard.FPageView->ActionAt((at - page.topLeft()) / scale);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const IBoardPageView* view = FBoard.FPageView.get();
        const QColor background = view ? ToQColor(view->Background()) : QColor(Qt::white);
        painter.fillRect(rect(), background);
        if (!view)
            return;
        const QRectF page = PageRect();
        if (page.isEmpty())
            return;
        // The shift comes before the scale, so the corner is given in widget pixels and the view
        // can paint in its own page units. ActionAt relies on the same mapping; change both
        // together, or clicks will miss what is drawn.
        painter.translate(page.topLeft());
        painter.scale(
            page.width() / FBoard.FPageSize.width(), page.height() / FBoard.FPageSize.height());
        view->Paint(painter);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        setCursor(
            ActionAt(event->position()).isEmpty() ? Qt::OpenHandCursor : Qt::PointingHandCursor);
    }
    // The action is queued and not run here, because it may replace the page view while this
    // widget is still handling its event.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QString actions = ActionAt(event->position());
        if (!actions.isEmpty())
            FBoard.PostItemActions(actions);
    }

private:
    TfrmSemioBoard& FBoard;
};

// Connects the board to the program's sheet store, message dialog and settings. OpenInNewBoard is
// not set here; as long as it is empty, a link that asks for a new board opens nothing.
TSemioBoardEnvironment ProgramSemioBoardEnvironment()
{
    TSemioBoardEnvironment environment;
    environment.LoadSheet = [](const TGuoidString& id) -> std::unique_ptr<TSheetBase> {
        auto* store = dynamic_cast<TSemioSheetDBStore*>(SheetServices().Store);
        if (!store || id == EmptyGuoid)
            return nullptr;
        // An id is first looked up as a semio sheet and then as a stored page. The store is null
        // when the program's store is of another class, and then nothing can be loaded.
        if (std::unique_ptr<TSemioSheet> sheet = store->GetById(id))
            return sheet;
        return LoadStoredPage(store->Storage(), id);
    };
    // Both parameters are references, so the search can change the id and title its caller goes on
    // with. An exception counts as not found.
    environment.FindSheet = [](TGuoidString& id, QString& title) {
        try {
            return FindSheetByIdOrTitle(id, title, { luSemioSheet, luSemioPage });
        } catch (const Exception&) {
            return false;
        }
    };
    environment.ShowMessage
        = [](const QString& text) { (void)ShowMessageDlg(text, mtInformation, { mbOK }, 0); };
    // Settings that cannot be read give an empty device name instead of an error, so showing a
    // sheet does not depend on them.
    environment.MidiOutName = [] {
        try {
            return SettingsAdminInstance().GetSemioBoardMidiOutName();
        } catch (const Exception&) {
            return QString();
        }
    };
    return environment;
}

// Each axis is handled by itself, and the left and top edges win when both sides are near.
// QRect::right() is left + width - 1, hence the + 1. With an area from 0 to 1919 and a distance of
// 10, a frame 400 wide at x = 1515 ends at 1914, which is 5 away, and moves to 1919 - 400 + 1 =
// 1520.
QPoint SnapToEdges(const QRect& frame, const QRect& area, int distance)
{
    QPoint at = frame.topLeft();
    if (std::abs(frame.left() - area.left()) <= distance)
        at.setX(area.left());
    else if (std::abs(frame.right() - area.right()) <= distance)
        at.setX(area.right() - frame.width() + 1);
    if (std::abs(frame.top() - area.top()) <= distance)
        at.setY(area.top());
    else if (std::abs(frame.bottom() - area.bottom()) <= distance)
        at.setY(area.bottom() - frame.height() + 1);
    return at;
}

// The model takes its clock from the FEnvironment member, as the parameter has been moved from by
// then; FEnvironment must therefore be declared before FPlayModel. WA_DeleteOnClose makes the
// board delete itself, so it has to live on the heap and whoever keeps a pointer needs a QPointer
// or similar.
TfrmSemioBoard::TfrmSemioBoard(TSemioBoardEnvironment environment)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , FEnvironment(std::move(environment))
    , FSemioSheet(std::make_unique<TSemioSheet>())
    , FPlayModel(FEnvironment.Clock)
{
    setObjectName(u"frmSemioBoard"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(_("Semio Board"));
    ApplyBiDiMode(*this);
    // Each board event has a sound object from the start. Later code assigns into these objects
    // and plays them without testing for null.
    for (auto& sound : FSemioSound)
        sound = std::make_unique<TSemioSound>(EmptyGuoid, QString(), QString());
    BuildControls();
    CreateHeaderButtons();
    FitButtonFonts(*this);
    FLastSheetToFormTick = FPlayModel.Clock().SteadyMs();
    CreateWdwState(*this, u"SemioBoard_"_s);
}

TfrmSemioBoard::~TfrmSemioBoard()
{
    // Before the board's own members go: the animation's handlers use them.
    delete FScrollAnimation.data();
}

int TfrmSemioBoard::S(int value) const
{
    return ScaleToDpi(value);
}

// Only the Window colour is changed in each widget's own palette. BuildControls calls this once
// before FContent is made, which is why a null area is skipped.
void TfrmSemioBoard::SetViewColour(const QColor& colour)
{
    for (QWidget* area : { static_cast<QWidget*>(sbView->viewport()), FContent }) {
        if (!area)
            continue;
        QPalette palette = area->palette();
        palette.setColor(QPalette::Window, colour);
        area->setPalette(palette);
    }
}

void TfrmSemioBoard::BuildControls()
{
    // The black background stays visible in the 3-pixel margins of the outer layout and so forms
    // the window's border.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The 6 extra pixels are the two margins of 3, which are not scaled. At 96 DPI the window
    // starts at 406 by 506.
    resize(S(400) + 6, S(500) + 6);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);

    const auto whitePanel = [this](const QString& name, int height) {
        auto* panel = new QWidget(this);
        panel->setObjectName(name);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        panel->setAutoFillBackground(true);
        panel->setFixedHeight(height);
        return panel;
    };
    pnlHeader = whitePanel(u"pnlHeader"_s, S(42));
    pnlHeader->setCursor(Qt::SizeAllCursor);
    pnlHeader->installEventFilter(this);
    outer->addWidget(pnlHeader);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    tsSemioSheet = new QWidget(PageControl1);
    tsSemioSheet->setObjectName(u"tsSemioSheet"_s);
    auto* sheetLayout = new QVBoxLayout(tsSemioSheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sbView = new QScrollArea(tsSemioSheet);
    sbView->setObjectName(u"sbView"_s);
    sbView->setFrameShape(QFrame::NoFrame);
    // The scroll area leaves the size of its content alone; SheetToForm sets it from the layout.
    sbView->setWidgetResizable(false);
    sbView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The view is white, later the page colour of its sheet, also where the rows end before
    // it does (it would show the window's black there).
    SetViewColour(Qt::white);
    // Made without a parent, because setWidget below hands it to the scroll area, which then owns
    // it.
    FContent = new QWidget();
    FContent->setObjectName(u"sbViewContent"_s);
    FContent->setAutoFillBackground(true);
    FContent->setCursor(Qt::OpenHandCursor);
    FContent->installEventFilter(this);
    sbView->setWidget(FContent);
    // Dragging, the animation and the scroll bar itself all end in a new scroll bar value, so this
    // one connection draws the pictures that come near for each of them.
    connect(sbView->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { RenderItemsNearView(); });
    sbView->viewport()->installEventFilter(this);
    sheetLayout->addWidget(sbView);
    tsSemioPage = new QWidget(PageControl1);
    tsSemioPage->setObjectName(u"tsSemioPage"_s);
    auto* pageLayout = new QVBoxLayout(tsSemioPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    FPageWidget = new TPageWidget(*this, tsSemioPage);
    pageLayout->addWidget(FPageWidget);
    PageControl1->addWidget(tsSemioSheet);
    PageControl1->addWidget(tsSemioPage);
    PageControl1->setCurrentWidget(tsSemioSheet);
    outer->addWidget(PageControl1, 1);

    pnlFooter = whitePanel(u"pnlFooter"_s, S(41));
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(0);
    const auto grip = [this](const QString& name, const QString& resource, Qt::CursorShape cursor) {
        auto* label = new QLabel(pnlFooter);
        label->setObjectName(name);
        label->setFixedSize(S(32), S(32));
        label->setCursor(cursor);
        try {
            SetImageFromResource(*label, resource);
        } catch (const Exception&) {
            // The grip works without its picture.
        }
        label->installEventFilter(this);
        return label;
    };
    imgSizeGripLeft = grip(u"imgSizeGripLeft"_s, u"OXPNG_SIZEGRIP_LEFT"_s, Qt::SizeBDiagCursor);
    imgSizeGripRight = grip(u"imgSizeGripRight"_s, u"OXPNG_SIZEGRIP_RIGHT"_s, Qt::SizeFDiagCursor);
    lblSemioSheetName = new QLabel(pnlFooter);
    lblSemioSheetName->setObjectName(u"lblSemioSheetName"_s);
    lblSemioSheetName->setAlignment(Qt::AlignCenter);
    lblSemioSheetName->setWordWrap(true);
    lblSemioSheetName->setTextFormat(Qt::PlainText);
    // The grips keep their sides whatever the reading direction.
    pnlFooter->setLayoutDirection(Qt::LeftToRight);
    footer->addWidget(imgSizeGripLeft, 0, Qt::AlignBottom);
    footer->addWidget(lblSemioSheetName, 1);
    footer->addWidget(imgSizeGripRight, 0, Qt::AlignBottom);
    outer->addWidget(pnlFooter);

    // A button whose picture cannot be loaded shows the first letter of its hint and keeps
    // working.
    const auto headerButton
        = [this](const QString& name, const QString& hint, const QString& resource) {
              auto* button = new QToolButton(pnlHeader);
              button->setObjectName(name);
              button->setAutoRaise(true);
              button->setFixedSize(S(32), S(32));
              button->setToolTip(hint);
              button->setCursor(Qt::PointingHandCursor);
              try {
                  SetPngSpeedButtonFromResource(*button, resource, true);
                  SetHeaderIcon(*button);
              } catch (const Exception&) {
                  button->setText(hint.left(1));
              }
              return button;
          };
    btnClose = headerButton(u"btnClose"_s, _("Close semioboard"), u"OXPNG_RED_CROSS"_s);
    btnFirst = headerButton(u"btnFirst"_s, _("Go to first row"), u"OXPNG_GO_TOP"_s);
    btnPrevious = headerButton(u"btnPrevious"_s, _("Go to previous row"), u"OXPNG_GO_UP"_s);
    btnNext = headerButton(u"btnNext"_s, _("Go to next row"), u"OXPNG_GO_DOWN"_s);
    btnLast = headerButton(u"btnLast"_s, _("Go to last row"), u"OXPNG_GO_BOTTOM"_s);
    btnPlayStart
        = headerButton(u"btnPlayStart"_s, _("Play timers and clocks"), u"OXPNG_AUDIO_PLAY"_s);
    btnPlayPauze
        = headerButton(u"btnPlayPauze"_s, _("Pause timers and clocks"), u"OXPNG_AUDIO_PAUSE"_s);
    btnBack = headerButton(u"btnBack"_s, _("Go back to previous semioboard"), u"OXPNG_GO_BACK"_s);
    btnStopMusic = headerButton(u"btnStopMusic"_s, _("Stop playing music"), u"OXPNG_AUDIO_STOP"_s);
    btnBack->setEnabled(false);
    // Set on the panel, the style reaches all the buttons that are its children, while each keeps
    // its own icon states.
    pnlHeader->setStyleSheet(HeaderButtonStyle);
    // Pressed while Play is on; only the board changes that state.
    btnPlayStart->setCheckable(true);

    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btnFirst, &QToolButton::clicked, this, [this] { Navigate(0); });
    connect(btnPrevious, &QToolButton::clicked, this, [this] { Navigate(CurrentRow() - 1); });
    connect(btnNext, &QToolButton::clicked, this, [this] { Navigate(CurrentRow() + 1); });
    connect(btnLast, &QToolButton::clicked, this, [this] { Navigate(FPlayModel.RowCount() - 1); });
    connect(btnPlayStart, &QToolButton::clicked, this, [this] {
        // The click has already toggled the checkable button. It goes back to the model's state at
        // once, because Play is turned on only after the start sound, or not at all when the board
        // is busy.
        btnPlayStart->setChecked(Play());
        Guarded([this](const TScopeGuardRef& busy) {
            PlayWaiting(pbsPlayStart, busy, [this] {
                SetPlay(true);
                UpdatePlayButtons();
            });
        });
    });
    connect(btnPlayPauze, &QToolButton::clicked, this, [this] {
        Guarded([this](const TScopeGuardRef& busy) {
            PlayWaiting(pbsPlayPause, busy, [this] {
                SetPlay(false);
                UpdatePlayButtons();
            });
        });
    });
    connect(btnBack, &QToolButton::clicked, this, [this] { Back(); });
    connect(btnStopMusic, &QToolButton::clicked, this, [] {
        // Asking for the instance could make a player just to stop it, so its existence is tested
        // first.
        if (MMLPlayerInstanceExists())
            MMLPlayerInstance().SkipAll();
        BoardSoundOut().Stop();
    });

    tmrClocksAndTimer = new QTimer(this);
    tmrClocksAndTimer->setObjectName(u"tmrClocksAndTimer"_s);
    tmrClocksAndTimer->setInterval(TickMs);
    connect(tmrClocksAndTimer, &QTimer::timeout, this, [this] { ClocksAndTimerTick(); });
    // Music can end and rows can change without a click in the header, so the state of the buttons
    // is polled four times a second.
    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(250);
    connect(FIdleTimer, &QTimer::timeout, this, [this] { UpdateIdleState(); });
    FIdleTimer->start();
    // Restarted by each resize from outside the grips, so the rows are laid out once, after the
    // size has been still for the interval.
    FResizeTimer = new QTimer(this);
    FResizeTimer->setSingleShot(true);
    FResizeTimer->setInterval(LayoutThrottleMs);
    connect(FResizeTimer, &QTimer::timeout, this, [this] { SheetToForm(true, true); });
    FSnapTimer = new QTimer(this);
    FSnapTimer->setSingleShot(true);
    FSnapTimer->setInterval(250);
    connect(FSnapTimer, &QTimer::timeout, this, [this] { SnapToScreen(); });
}

// Places the buttons by hand, from the reading side inwards, with the close button at the far end.
// A page hides the row and play buttons and the others move up. It has to run again after a change
// of width or of the kind of sheet, since both the positions and the minimum width depend on them.
void TfrmSemioBoard::CreateHeaderButtons()
{
    const bool sheet = !ShowsPage();
    const bool rightToLeft = IsApplicationRightToLeft();
    const int width = pnlHeader->width() > 0 ? pnlHeader->width() : this->width() - 6;
    int x = 0;
    int d = 1;
    const auto place = [&](QToolButton* button, bool visible) {
        button->setVisible(visible);
        if (!visible)
            return;
        button->move(x, S(5));
        x += d * (S(5) + button->width());
    };
    // 37 is a button of 32 plus the 5 left free at the edge.
    x = rightToLeft ? S(5) : width - S(37);
    d = rightToLeft ? 1 : -1;
    place(btnClose, true);
    x = rightToLeft ? width - S(37) : S(5);
    d = rightToLeft ? -1 : 1;
    place(btnFirst, sheet);
    place(btnPrevious, sheet);
    place(btnNext, sheet);
    place(btnLast, sheet);
    if (sheet)
        x += d * S(5);
    place(btnPlayStart, sheet);
    place(btnPlayPauze, sheet);
    if (sheet)
        x += d * S(5);
    place(btnBack, true);
    place(btnStopMusic, true);
    // The window is never narrower than the row: the buttons run from one end, the close
    // button stands at the other, and none may cover another or be cut off.
    const int chain = rightToLeft ? width - S(37) - x : x - S(5);
    // Worked out at 96 DPI for a sheet: eight buttons take 8 * 37 = 296 and the two gaps 10, so
    // chain is 306. The row needs 5 + 306 + 32 + 5 = 348, and with both margins the window may not
    // get narrower than 354.
    const int row = S(5) + chain + btnClose->width() + S(5);
    const QMargins frame = layout() ? layout()->contentsMargins() : QMargins();
    setMinimumWidth(row + frame.left() + frame.right());
}

bool TfrmSemioBoard::ShowsPage() const
{
    return PageControl1->currentWidget() == tsSemioPage;
}

void TfrmSemioBoard::Message(const QString& text) const
{
    if (FEnvironment.ShowMessage)
        FEnvironment.ShowMessage(text);
}

// Shows a sheet or page. A kind that cannot be shown gives a message and leaves the shown sheet
// and the history as they are; only a waiting click is dropped. A semio sheet is copied into
// FSemioSheet, so the caller keeps its own object.
void TfrmSemioBoard::ShowSheetBase(TSheetBase& sheet, const TGuoidString& backToSheet)
{
    FClickeExtraInfoEx.clear();
    auto* semioSheet = dynamic_cast<TSemioSheet*>(&sheet);
    auto* page = semioSheet ? nullptr : dynamic_cast<IStoredSemioPage*>(&sheet);
    if (!semioSheet && (!page || !BoardPageServices().CreateView)) {
        Message(
            Delphi::Format(_("\"%s\" can not be shown on the semio board."), { sheet.Title() }));
        return;
    }
    // Links pass FShownId itself by reference, so it must be pushed before FShownId gets the new
    // id below. Back passes EmptyGuoid, which keeps the sheet being left out of the history.
    if (backToSheet != EmptyGuoid && backToSheet != sheet.ID())
        FBackToSheetHistory.push_back(backToSheet);
    setWindowTitle(ShownSheetTitle(sheet.Title()) + u" - "_s + _("Semio Board"));
    lblSemioSheetName->setText(sheet.Title());
    FShownId = sheet.ID();
    if (semioSheet) {
        PageControl1->setCurrentWidget(tsSemioSheet);
        FPageView.reset();
        FSemioSheet->Assign(*semioSheet);
        // A new sheet starts at its first row, not at the row the last one was on.
        FPlayModel.ResetCurrentRow();
        SheetToForm(false, true);
        // The model knows the rows only after SheetToForm has handed them over, so the first row
        // is chosen after that call.
        SetCurrentRow(0);
        tmrClocksAndTimer->start();
        UpdatePlayButtons();
    } else {
        // A page has no rows, clocks or timers. The tick is stopped and the items, layout and
        // model rows are emptied, so nothing of the last sheet can go on playing behind the page.
        tmrClocksAndTimer->stop();
        PageControl1->setCurrentWidget(tsSemioPage);
        ClearItems();
        FLayout = {};
        FPlayModel.SetRows({}, FPlayModel.TimerType());
        btnPlayPauze->setEnabled(false);
        btnPlayStart->setEnabled(false);
        PageToForm(*page);
    }
    CreateHeaderButtons();
    TSemioSounds& sounds = SemioSoundsInstance();
    for (int event = 0; event < SemioBoardSoundsCount; ++event)
        if (const TSemioSound* known
            = sounds.GetByID(FSemioSheet->GetSemioSoundID(TSemioBoardSounds(event))))
            FSemioSound[std::size_t(event)]->Assign(*known);
    // The music's device; the player itself is only made when music plays.
    const QString device = FEnvironment.MidiOutName ? FEnvironment.MidiOutName() : QString();
    // The index is kept as well as passed on, because ExecuteItemActions needs it for a player
    // that is made later.
    FMidiDeviceIndex = TMidiOutDevices().IndexOfName(device);
    if (MMLPlayerInstanceExists())
        MMLPlayerInstance().SetDeviceIndex(FMidiDeviceIndex);
    btnBack->setEnabled(!FBackToSheetHistory.empty());
    UpdateIdleState();
}

// The animation is stopped first, since its steps move the row shape that is deleted here. The
// labels and the shape belong to the board and are deleted; the SemioItem pointers come from
// FSemioSheet and are just dropped. The model loses its rows but keeps its timer type.
void TfrmSemioBoard::ClearItems()
{
    if (FScrollAnimation)
        FScrollAnimation->stop();
    for (TCurrentItem& item : FItems) {
        delete item.Image;
        delete item.NameLabel;
    }
    FItems.clear();
    delete FRowShape;
    FRowShape = nullptr;
    FPlayModel.SetRows({}, FPlayModel.TimerType());
}

// Draws one item and returns null for a space. It needs FItems and FLayout to match index by
// index. The text goes in and out: drawing may change extraInfo, and RenderItem decides whether
// the change is kept. A text bar is drawn at the width the layout gave it, other items with the
// sheet's settings and a shrink that depends on where the names stand.
std::unique_ptr<TBitmap32> TfrmSemioBoard::ItemBitmap(int index, QString& extraInfo) const
{
    const TSemioSheetItem& item = *FItems[std::size_t(index)].SemioItem;
    const TBoardItemPlace& place = FLayout.Items[std::size_t(index)];
    if (item.nr == SEMIONR_SPACE)
        return nullptr;
    if (item.nr == SEMIONR_TEXTBAR)
        return CreateTextBarSemioBitmap(extraInfo, item.ExtraInfoEx(), place.RenderWidth);
    TSemioRenderSettings settings = TSemioSheetRender::SheetSettings(*FSemioSheet);
    settings.SaveInks = {};
    const TPrintSemioNames names = FSemioSheet->PrintSemioNames();
    const int shrink = names == pnInBorderTop ? 20 : names == pnInBorderBottom ? -20 : 0;
    return TSemioSheetRender::CreatePageSemio(item.nr, extraInfo, item.ExtraInfoEx(), settings,
        shrink, false, false, &FSemioSheet->OXBitmapInfos());
}

void TfrmSemioBoard::RenderItem(int index, const QString& extraInfo)
{
    TCurrentItem& item = FItems[std::size_t(index)];
    QString info = extraInfo;
    std::unique_ptr<TBitmap32> bitmap;
    try {
        bitmap = ItemBitmap(index, info);
    } catch (const Exception&) {
        // An item that cannot be drawn (a QR text too long) stays empty.
    }
    // A text changed by the drawing is stored only when the item's own text was drawn. A countdown
    // passes a text with fewer minutes, and storing that would lose the full time the timer goes
    // back to.
    if (extraInfo == item.SemioItem->GetExtraInfo() && info != extraInfo)
        item.SemioItem->SetExtraInfo(info);
    // An item that failed to draw also counts as rendered, otherwise it would be tried again at
    // each scroll.
    item.Image->setPixmap(bitmap ? QPixmap::fromImage(bitmap->Image()) : QPixmap());
    item.Rendered = true;
}

void TfrmSemioBoard::RenderItemsNearView()
{
    // While a sheet is being rebuilt, the items and the layout can differ in number, and a scroll
    // signal may arrive just then.
    if (FItems.size() != FLayout.Items.size())
        return;
    const int height = sbView->viewport()->height();
    const int top = sbView->verticalScrollBar()->value();
    // Covers one view height above and one below the visible part. With a height of 500 and a
    // scroll value of 1000, it runs from 500 up to 2000. Items further away wait until scrolling
    // brings them near.
    const QRect near(0, top - height, std::max(FContent->width(), 1), 3 * std::max(height, 1));
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (!FItems[i].Rendered && FItems[i].Image && near.intersects(FLayout.Items[i].Picture))
            RenderItem(int(i), FItems[i].SemioItem->GetExtraInfo());
}

void TfrmSemioBoard::ShowTimerMinutes(int index, int minutes)
{
    if (index < 0 || index >= ItemCount())
        return;
    // The minutes go into a copy of the text, so the sheet keeps the full time and ChangeRow can
    // show it again.
    QString info = FItems[std::size_t(index)].SemioItem->GetExtraInfo();
    TSemioSheetItem::SemioTextSetTimer(info, minutes);
    RenderItem(index, info);
}

// Lays out the sheet. A full run makes the labels and rows anew; with onlyResize the existing
// labels are moved and the model keeps its rows. Unless forced, a call within 200 ms of the last
// layout is dropped: moves at 0, 50 and 210 ms lay out at 0 and 210. A drag therefore has to end
// with a forced call.
void TfrmSemioBoard::SheetToForm(bool onlyResize, bool forceHandling)
{
    if (ShowsPage())
        return;
    const std::int64_t now = FPlayModel.Clock().SteadyMs();
    if (!forceHandling && std::abs(now - FLastSheetToFormTick) < LayoutThrottleMs)
        return;
    FLastSheetToFormTick = now;
    // Read before ClearItems, which takes the rows away from the model.
    const int remembered = CurrentRow();
    // The first layout is a full one whatever was asked, because there are no labels to move yet.
    if (!onlyResize || !FLaidOutOnce) {
        onlyResize = false;
        ClearItems();
        SetViewColour(ToQColor(FSemioSheet->PageColor32()));
    }
    FLaidOutOnce = true;

    const int count = FSemioSheet->SemioSheetItemCount();
    if (!onlyResize) {
        FItems.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            FItems[std::size_t(i)].SemioItem = FSemioSheet->GetSemioSheetItem(i);
    }
    TBoardLayoutInput input;
    input.ViewWidth = sbView->viewport()->width();
    input.Columns = FSemioSheet->ColumnCount();
    input.Names = FSemioSheet->PrintSemioNames();
    input.Dpi = ScreenPixelsPerInch();
    const QFont nameFont = BoardFont(FSemioSheet->PrintSemioNameFont());
    // Without names there is no text line, so the layout gets a height of 0 for it.
    FTextHeight = input.Names == pnNone ? 0 : QFontMetrics(nameFont).height();
    input.TextHeight = FTextHeight;
    input.Items.reserve(FItems.size());
    for (const TCurrentItem& item : FItems) {
        TBoardLayoutItem entry;
        entry.TextBar = item.SemioItem->nr == SEMIONR_TEXTBAR;
        if (entry.TextBar)
            entry.TextbarColumns
                = TExtraInfoEx(item.SemioItem->ExtraInfoEx()).GetTextbarColumns(9999);
        input.Items.push_back(entry);
    }
    FLayout = LayoutBoardSheet(input);
    // This can fire valueChanged and so RenderItemsNearView, at a moment when new items have no
    // labels yet. The test for Image there covers that case.
    sbView->verticalScrollBar()->setValue(0);

    if (!FRowShape) {
        FRowShape = new QWidget(FContent);
        FRowShape->setObjectName(u"RowShape"_s);
        QPalette green = FRowShape->palette();
        green.setColor(QPalette::Window, RowShapeColor);
        FRowShape->setPalette(green);
        FRowShape->setAutoFillBackground(true);
        FRowShape->installEventFilter(this);
        FRowShape->setCursor(Qt::OpenHandCursor);
        FRowShape->show();
    }
    FRowShape->setGeometry(FLayout.Highlight);
    // The shape shares its parent with the pictures and names, so it is put at the bottom of the
    // stack to stay behind them.
    FRowShape->lower();

    std::vector<TBoardRowTimes> rows(std::size_t(FLayout.RowCount));
    // At least 1, because item numbers are divided by it below. With 4 columns item 9 belongs to
    // row 9 / 4 = 2, the third one. The layout's RowCount must be large enough for the row of the
    // last item.
    const int columns = std::max(FSemioSheet->ColumnCount(), 1);
    for (int i = 0; i < count; ++i) {
        TCurrentItem& item = FItems[std::size_t(i)];
        const TBoardItemPlace& place = FLayout.Items[std::size_t(i)];
        if (!onlyResize || !item.Image) {
            item.Image = new QLabel(FContent);
            item.Image->setObjectName(u"semio_"_s + QString::number(i));
            // The label stretches its picture to its own size, so a resize can go on using a
            // picture that was drawn before.
            item.Image->setScaledContents(true);
            // eventFilter knows a picture by this property and finds its item through it. Name
            // labels do not have it and act as part of the view.
            item.Image->setProperty("ItemIndex", i);
            const bool action = TExtraInfoEx(item.SemioItem->ExtraInfoEx()).HasActionDefined();
            item.Image->setCursor(action ? Qt::PointingHandCursor : Qt::OpenHandCursor);
            item.Image->installEventFilter(this);
            item.NameLabel = new QLabel(FContent);
            item.NameLabel->setObjectName(u"label_"_s + QString::number(i));
            item.NameLabel->setTextFormat(Qt::PlainText);
            item.NameLabel->setWordWrap(true);
            item.NameLabel->setCursor(Qt::OpenHandCursor);
            item.NameLabel->installEventFilter(this);
            item.NameLabel->setText(place.ShowName ? item.SemioItem->Name : QString());
            item.Image->show();
            item.NameLabel->show();
        }
        item.Image->setGeometry(place.Picture);
        // A word wider than its picture, or a name wrapping to more lines than the label holds,
        // is shown smaller rather than cut.
        item.NameLabel->setFont(FitNameFont(nameFont, item.NameLabel->text(), place.Label.size()));
        item.NameLabel->setGeometry(place.Label);
        item.NameLabel->setAlignment(
            Qt::AlignHCenter | (place.LabelAtTop ? Qt::AlignTop : Qt::AlignBottom));
        // After a rebuild the pictures are drawn when they come near the view. A resize keeps
        // those already drawn.
        if (!onlyResize)
            item.Rendered = false;
        // The rows' clocks and timers: the first of each kind.
        TBoardRowTimes& row = rows[std::size_t(i / columns)];
        if (item.SemioItem->nr == SEMIONR_CLOCK && row.ClockItem < 0) {
            row.ClockItem = i;
            row.ClockTimeMs = ClockTimeOfDayMs(*item.SemioItem);
        } else if (item.SemioItem->nr == SEMIONR_TIMETIMER && row.TimerItem < 0) {
            row.TimerItem = i;
            row.TimerMinutes
                = std::max(0, TSemioSheetItem::SemioTextGetTimer(item.SemioItem->GetExtraInfo()));
        }
    }
    // The content gets its new height before the scroll bar is set below, because the height
    // determines how far the bar can go.
    FContent->resize(sbView->viewport()->width(), FLayout.ContentHeight);
    // A resize leaves the model alone, so a running countdown goes on.
    if (!onlyResize)
        FPlayModel.SetRows(std::move(rows), FSemioSheet->SemioTimeTimerColors().TimeTimerType());
    // The remembered row is chosen without an animation; the shape and the scroll bar are then put
    // straight at its new position.
    ChangeRow(remembered, {}, false);
    const int row = CurrentRow();
    if (row >= 0 && row < FLayout.RowCount) {
        PlaceRowShape(FLayout.RowsY[std::size_t(row)]);
        sbView->verticalScrollBar()->setValue(FLayout.RowsY[std::size_t(row)]);
    }
    RenderItemsNearView();
}

// contentY is the row's position in the layout, and the shape stands S(12) below it. ScrollToRow
// takes off the same amount when it reads the position back, so the two must stay equal.
void TfrmSemioBoard::PlaceRowShape(int contentY)
{
    if (FRowShape)
        FRowShape->move(FRowShape->x(), S(12) + contentY);
}

void TfrmSemioBoard::SetCurrentRow(int row)
{
    ChangeRow(row, {}, true);
}

// Makes a row current and does nothing when it already is. The model returns the item whose
// countdown must be drawn afresh, or a negative number when there is none. The busy reference goes
// on to the animation, so the board stays busy while it scrolls.
void TfrmSemioBoard::ChangeRow(int row, const TScopeGuardRef& busy, bool scroll)
{
    if (row == CurrentRow())
        return;
    // The countdown of the row left shows its full minutes again.
    const int reset = FPlayModel.SetCurrentRow(row);
    if (reset >= 0 && reset < ItemCount())
        RenderItem(reset, FItems[std::size_t(reset)].SemioItem->GetExtraInfo());
    if (scroll)
        ScrollToRow(row, busy);
    UpdatePlayButtons();
}

void TfrmSemioBoard::ScrollToRow(int row, TScopeGuardRef busy)
{
    if (row < 0 || row >= FLayout.RowCount || !FRowShape)
        return;
    // A stopped animation does not send finished, so it does not jump to its old target. The new
    // one starts from where the shape stands now.
    if (FScrollAnimation)
        FScrollAnimation->stop();
    QScrollBar* bar = sbView->verticalScrollBar();
    const int from = FRowShape->y() - S(12);
    const int to = FLayout.RowsY[std::size_t(row)];
    // A duration of zero or less turns the animation off, and the row is reached at once.
    if (from == to || FScrollDuration <= 0) {
        PlaceRowShape(to);
        bar->setValue(to);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    FScrollAnimation = animation;
    animation->setDuration(FScrollDuration);
    animation->setStartValue(0);
    animation->setEndValue(ScrollSteps);
    ++FPendingSteps;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, from, to](const QVariant& v) {
        // The count stops at 19, as the finished handler sets the exact end. From 100 to 300, step
        // 5 gives 150 and step 19 gives 290.
        const int step = std::min(v.toInt(), ScrollSteps - 1);
        const int at = from + int(Delphi::Round(double(step) * (to - from) / ScrollSteps));
        PlaceRowShape(at);
        sbView->verticalScrollBar()->setValue(at);
    });
    // The busy flag stays held until the animation has gone.
    connect(animation, &QVariantAnimation::finished, this, [this, to, busy] {
        PlaceRowShape(to);
        sbView->verticalScrollBar()->setValue(to);
    });
    // Counted down on destruction and not on finished, because an animation stopped halfway is
    // destroyed too but never finishes. Each increase above thus has its decrease.
    connect(animation, &QObject::destroyed, this, [this] { --FPendingSteps; });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TfrmSemioBoard::SetPlay(bool value)
{
    FPlayModel.SetPlay(value);
    // The button shows what the model answers, not the value that was asked for.
    btnPlayStart->setChecked(Play());
}

void TfrmSemioBoard::SetTickInterval(int ms)
{
    // An interval of 0 would make Qt fire the timer whenever the event loop is idle.
    tmrClocksAndTimer->setInterval(std::max(ms, 1));
}

void TfrmSemioBoard::UpdatePlayButtons()
{
    if (ShowsPage()) {
        btnPlayStart->setEnabled(false);
        btnPlayPauze->setEnabled(false);
        btnPlayStart->setChecked(false);
        return;
    }
    FPlayModel.UpdatePlayButtons();
    btnPlayStart->setEnabled(FPlayModel.PlayStartEnabled());
    btnPlayPauze->setEnabled(FPlayModel.PlayPauseEnabled());
    btnPlayStart->setChecked(Play());
}

// Changes the wait after a resize from outside; the limit used while a grip is dragged stays at
// LayoutThrottleMs.
void TfrmSemioBoard::SetLayoutDelay(int ms)
{
    FResizeTimer->setInterval(std::max(ms, 0));
}

// With 5 rows, row 4 is the last: 4 < 4 is false, so Next and Last are off. The model's row count
// is 0 for a page, and the sheet test turns all four row buttons off there.
void TfrmSemioBoard::UpdateIdleState()
{
    const int row = CurrentRow();
    const bool sheet = !ShowsPage();
    btnFirst->setEnabled(sheet && row > 0);
    btnPrevious->setEnabled(sheet && row > 0);
    btnNext->setEnabled(sheet && row < FPlayModel.RowCount() - 1);
    btnLast->setEnabled(sheet && row < FPlayModel.RowCount() - 1);
    btnStopMusic->setEnabled(MMLPlayerInstanceExists() && MMLPlayerInstance().IsPlaying());
    btnPlayStart->setChecked(sheet && Play());
}

// Runs a command while holding the busy reference. If the board is busy already, EAbort comes back
// and the command is dropped, not saved for later. The local reference ends with this method, so a
// command that goes on in callbacks has to capture its own copy.
void TfrmSemioBoard::Guarded(const std::function<void(const TScopeGuardRef&)>& command)
{
    TScopeGuardRef busy;
    try {
        busy = CreateDisableActions();
    } catch (const EAbort&) {
        return;
    }
    command(busy);
    UpdateIdleState();
}

// Moving by hand ends playing first, so the tick does not go on from the new row by itself.
void TfrmSemioBoard::Navigate(int row)
{
    Guarded([this, row](const TScopeGuardRef& busy) {
        SetPlay(false);
        ChangeRow(row, busy, true);
    });
}

// Hands PlaySound a callback that waits FSoundPause ms more and then runs next. The captured busy
// reference blocks other commands for that time, and FPendingSteps counts the step until next is
// about to run.
void TfrmSemioBoard::PlayWaiting(
    TSemioBoardSounds event, TScopeGuardRef busy, std::function<void()> next)
{
    ++FPendingSteps;
    // The board deletes itself on closing, and the sound may report back after that. The pointer
    // is then null and nothing more happens.
    const QPointer<TfrmSemioBoard> self(this);
    const auto done = [self, busy, next = std::move(next)] {
        if (!self)
            return;
        QTimer::singleShot(self->FSoundPause, self, [self, busy, next] {
            --self->FPendingSteps;
            next();
            self->UpdateIdleState();
        });
    };
    (void)FSemioSound[std::size_t(event)]->PlaySound(done);
}

// One step of the clocks and timers, carried out as a chain: an optional first sound, then the
// changes, then an optional second sound, then finish. The model decides all of it in a single
// Tick call, and the callbacks apply that answer.
void TfrmSemioBoard::ClocksAndTimerTick()
{
    if (ShowsPage() || !Play())
        return;
    TScopeGuardRef busy;
    try {
        busy = CreateDisableActions();
    } catch (const EAbort&) {
        // Something else runs: the next tick tries again.
        return;
    }
    // Stopped while the step runs and started again by finish, so the interval counts from the end
    // of the sounds and ticks cannot pile up.
    tmrClocksAndTimer->stop();
    const TBoardTick tick = FPlayModel.Tick();
    const QPointer<TfrmSemioBoard> self(this);
    const auto finish = [self, busy] {
        if (!self)
            return;
        // A page may have been opened while the sound played; it has no clocks, so the timer stays
        // off.
        if (!self->ShowsPage())
            self->tmrClocksAndTimer->start();
    };
    const auto rest = [self, busy, tick, finish] {
        if (!self)
            return;
        // The minutes are shown before the row changes, because CurrentTimer belongs to the row
        // that is current at that moment.
        if (tick.TimerMinutes)
            self->ShowTimerMinutes(self->FPlayModel.CurrentTimer().Item, *tick.TimerMinutes);
        if (tick.NextRow)
            self->ChangeRow(self->CurrentRow() + 1, busy, true);
        if (tick.PlayOff)
            self->UpdatePlayButtons();
        if (tick.SoundAfter)
            self->PlayWaiting(*tick.SoundAfter, busy, finish);
        else
            finish();
    };
    if (tick.SoundFirst)
        PlayWaiting(*tick.SoundFirst, busy, rest);
    else
        rest();
}

// Puts the actions off until the mouse event is over. An action can open another sheet, which
// deletes the very label that is still handling the click. Of two clicks waiting together the
// later one counts, and ShowSheetBase empties the text so that a waiting click does not act on a
// new sheet.
void TfrmSemioBoard::PostItemActions(const QString& extraInfoEx)
{
    FClickeExtraInfoEx = extraInfoEx;
    const QPointer<TfrmSemioBoard> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // Copied and cleared before running, so a second queued call finds an empty text.
            const QString actions = self->FClickeExtraInfoEx;
            self->FClickeExtraInfoEx.clear();
            self->ExecuteItemActions(actions);
        },
        Qt::QueuedConnection);
}

// Runs whatever the text defines: a sound, music, speech and a link, each of them optional. The
// link comes last because it may replace the sheet on the board.
void TfrmSemioBoard::ExecuteItemActions(const QString& extraInfoEx)
{
    const TExtraInfoEx info(extraInfoEx);
    const TGuoidString soundId = info.GetSemioAction_PlayStdAudioGUID();
    if (soundId != EmptyGuoid)
        if (const TSemioSound* sound = SemioSoundsInstance().GetByID(soundId))
            (void)sound->PlaySound();
    const QString music = info.GetSemioAction_MMLMusic();
    if (!music.isEmpty()) {
        const TMMLDefaults d = StringToMMLDefaults(info.GetSemioAction_MMLDefaults());
        // This call may be the one that makes the player, so the device is set before each piece.
        MMLPlayerInstance().SetDeviceIndex(FMidiDeviceIndex);
        MMLPlayerInstance().Play(music, d.MML_Instrument, d.MML_Volume, d.MML_Tempo, d.MML_Length,
            d.MML_Octave, d.MML_Percussion);
    }
    const QString speech = info.GetSemioAction_SpeechText();
    if (!speech.isEmpty())
        SpeechInstance().Speak(speech);

    TGuoidString id = info.GetSemioAction_OpenSemioSheetGUID();
    if (id == EmptyGuoid)
        return;
    QString title = info.GetSemioAction_OpenSemioSheetTitle();
    try {
        // The result is not needed: the search may correct id and title, and whether the sheet
        // exists shows when it is loaded.
        if (FEnvironment.FindSheet)
            (void)FEnvironment.FindSheet(id, title);
        std::unique_ptr<TSheetBase> sheet
            = FEnvironment.LoadSheet && id != EmptyGuoid ? FEnvironment.LoadSheet(id) : nullptr;
        if (!sheet) {
            Message(Delphi::Format(
                _("The linked semiosheet \"%s\" can not be found; it may have been deleted."),
                { title }));
            return;
        }
        if (info.GetSemioAction_OpenSemioSheetTarget(otSame) == otNew) {
            if (FEnvironment.OpenInNewBoard)
                FEnvironment.OpenInNewBoard(*sheet);
        } else {
            ShowSheetBase(*sheet, FShownId);
        }
    } catch (const Exception& e) {
        Message(e.Message());
    }
}

// Entries equal to the shown sheet are skipped, as going there would change nothing. The first
// other entry is taken off the list and tried; if it cannot be loaded, a message follows and the
// loop ends, so the next press tries the one before it. The id is copied, since pop_back destroys
// the element.
void TfrmSemioBoard::Back()
{
    while (!FBackToSheetHistory.empty()) {
        const TGuoidString id = FBackToSheetHistory.back();
        FBackToSheetHistory.pop_back();
        if (id == FShownId)
            continue;
        std::unique_ptr<TSheetBase> sheet;
        try {
            sheet = FEnvironment.LoadSheet ? FEnvironment.LoadSheet(id) : nullptr;
        } catch (const Exception& e) {
            Message(e.Message());
            break;
        }
        if (sheet)
            ShowSheetBase(*sheet, EmptyGuoid);
        else
            Message(_("The semiosheet to go back to can not be found; it may have been deleted."));
        break;
    }
    btnBack->setEnabled(!FBackToSheetHistory.empty());
}

void TfrmSemioBoard::PageToForm(IStoredSemioPage& page)
{
    // Set before the view is made, which needs it, and read later by PageRect for scaling and hit
    // testing.
    FPageSize = BoardPageSize(page.PaperType(), page.StoredOrientation());
    QString error;
    FPageView = BoardPageServices().CreateView(page, FPageSize, error);
    if (!error.isEmpty())
        Message(Delphi::Format(_("An error occured while loading a sheet, please inform the "
                                 "developer about this problem. (%s)"),
            { error }));
    FPageWidget->update();
}

// The board keeps ownership of the sound, and an event number out of range gives null.
TSemioSound* TfrmSemioBoard::SemioSound(int event) const
{
    if (event < 0 || event >= SemioBoardSoundsCount)
        return nullptr;
    return FSemioSound[std::size_t(event)].get();
}

TGuoidString TfrmSemioBoard::SemioSoundID(int event) const
{
    const TSemioSound* sound = SemioSound(event);
    return sound ? sound->ID() : EmptyGuoid;
}

// Changes the board's own copy and not the sheet, so showing a sheet again can replace it. An
// unknown id changes nothing.
void TfrmSemioBoard::SetSemioSoundID(int event, const TGuoidString& id)
{
    TSemioSound* sound = SemioSound(event);
    if (!sound)
        return;
    if (const TSemioSound* known = SemioSoundsInstance().GetByID(id))
        sound->Assign(*known);
}

QWidget* TfrmSemioBoard::PageView() const
{
    return FPageWidget;
}

QLabel* TfrmSemioBoard::ItemPicture(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].Image : nullptr;
}

QLabel* TfrmSemioBoard::ItemLabel(int index) const
{
    return index >= 0 && index < ItemCount() ? FItems[std::size_t(index)].NameLabel : nullptr;
}

// The mouse is followed in screen coordinates, because the content moves under it and positions
// inside a label would shift along.
void TfrmSemioBoard::StartViewDrag(const QPoint& globalPos)
{
    FDragView = true;
    FDragViewStartMouse = globalPos;
    FDragViewStartScroll = sbView->verticalScrollBar()->value();
}

void TfrmSemioBoard::MoveViewDrag(const QPoint& globalPos)
{
    if (!FDragView)
        return;
    // The content follows the mouse: with a start at scroll 300 and y = 400, a mouse at y = 350
    // gives 300 + 400 - 350 = 350. The scroll bar itself keeps the value within its range.
    sbView->verticalScrollBar()->setValue(
        FDragViewStartScroll + FDragViewStartMouse.y() - globalPos.y());
}

// Works from the geometry at the press and the whole distance since then, so a size held at the
// minimum does not add up errors over the moves.
void TfrmSemioBoard::ResizeByGrip(QObject* grip, const QPoint& globalPos)
{
    const QPoint d = globalPos - FDragSizeStartMouse;
    QRect r = FDragSizeStartGeometry;
    r.setHeight(FDragSizeStartGeometry.height() + d.y());
    if (grip == imgSizeGripLeft) {
        r.setLeft(FDragSizeStartGeometry.left() + d.x());
        r.setWidth(FDragSizeStartGeometry.width() - d.x());
    } else {
        r.setWidth(FDragSizeStartGeometry.width() + d.x());
    }
    // The minimum can make the window wider than the mouse asks. For the left grip, a window from
    // 100 to 499 dragged 350 to the right would be 50 wide; with a minimum of 354 it is put back
    // against 499 and starts at 146.
    r.setSize(r.size()
                  .expandedTo(minimumSizeHint())
                  .expandedTo(minimumSize())
                  .expandedTo(QSize(S(150), S(150))));
    // The left grip moves the left edge: the right one stays where it was.
    if (grip == imgSizeGripLeft)
        r.moveRight(FDragSizeStartGeometry.right());
    setGeometry(r);
}

// Handles the mouse for the header, the grips, the pictures and the rest of the view. Other
// events, such as the wheel, pass through. Returning true keeps the event from the watched widget.
bool TfrmSemioBoard::eventFilter(QObject* watched, QEvent* event)
{
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    const QPoint global = mouse->globalPosition().toPoint();
    const QEvent::Type type = event->type();

    if (watched == pnlHeader) {
        // The window system moves the window; where it cannot (no window manager), the
        // board follows the mouse itself.
        if (type == QEvent::MouseButtonPress && mouse->button() != Qt::RightButton) {
            FDragWindow = !windowHandle() || !windowHandle()->startSystemMove();
            FDragWindowOffset = global - pos();
        } else if (type == QEvent::MouseMove && FDragWindow) {
            move(global - FDragWindowOffset);
        } else if (type == QEvent::MouseButtonRelease) {
            FDragWindow = false;
        }
        return false;
    }
    if (watched == imgSizeGripLeft || watched == imgSizeGripRight) {
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // While this is set, resizeEvent does not start the layout timer and moveEvent does
            // not start snapping; the grip code does the layout itself.
            FDragSize = true;
            FDragSizeStartMouse = global;
            FDragSizeStartGeometry = geometry();
        } else if (type == QEvent::MouseMove && FDragSize) {
            ResizeByGrip(watched, global);
            SheetToForm(true, false);
        } else if (type == QEvent::MouseButtonRelease && FDragSize) {
            FDragSize = false;
            // Forced, because the last move may have been dropped by the time limit.
            SheetToForm(true, true);
        }
        return true;
    }

    auto* label = qobject_cast<QLabel*>(watched);
    const bool picture = label && label->property("ItemIndex").isValid();
    if (picture) {
        if (type == QEvent::MouseButtonPress) {
            FDragViewIsClick = true;
            if (mouse->button() == Qt::LeftButton)
                StartViewDrag(global);
            else
                FDragViewStartMouse = global;
        } else if (type == QEvent::MouseMove) {
            MoveViewDrag(global);
            const QPoint d = global - FDragViewStartMouse;
            // Compares squares, which saves the root: a move of (3, 4) gives 25 and is still a
            // click, (4, 4) gives 32 and is not. Moving back does not make it a click again.
            if (d.x() * d.x() + d.y() * d.y() > ClickDistance * ClickDistance)
                FDragViewIsClick = false;
        } else if (type == QEvent::MouseButtonRelease) {
            MoveViewDrag(global);
            FDragView = false;
            const int index = label->property("ItemIndex").toInt();
            if (FDragViewIsClick && index >= 0 && index < ItemCount())
                PostItemActions(FItems[std::size_t(index)].SemioItem->ExtraInfoEx());
            FDragViewIsClick = false;
        }
        return true;
    }

    // The view, its content, the highlight and the name labels drag the view.
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton)
            StartViewDrag(global);
        else
            FDragView = false;
        return true;
    }
    if (type == QEvent::MouseMove) {
        MoveViewDrag(global);
        // Moves are held back only during a drag.
        return FDragView;
    }
    if (type == QEvent::MouseButtonRelease) {
        MoveViewDrag(global);
        FDragView = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSemioBoard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons are placed at once, because the close button has to stay at the far end of the
    // header.
    CreateHeaderButtons();
    // Resized from outside the grips (the window's stored place, the window manager): the
    // rows follow once the size has settled.
    if (!FDragSize && FLaidOutOnce)
        FResizeTimer->start();
}

void TfrmSemioBoard::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Each move restarts the wait, so the window snaps only after it has been still for 250 ms and
    // does not pull at the mouse during a drag.
    if (isVisible() && !FDragSize)
        FSnapTimer->start();
}

void TfrmSemioBoard::SnapToScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QPoint at = SnapToEdges(frameGeometry(), screen->availableGeometry(), S(10));
    // Moving causes another moveEvent and another check. That one finds the window already in
    // place, and the test ends the cycle.
    if (at != frameGeometry().topLeft())
        move(at);
}

void TfrmSemioBoard::closeEvent(QCloseEvent* event)
{
    // With WA_DeleteOnClose the board is deleted later from the event loop, so the tick and idle
    // timers are stopped here and cannot fire on a closed board.
    tmrClocksAndTimer->stop();
    FIdleTimer->stop();
    if (FScrollAnimation)
        FScrollAnimation->stop();
    QWidget::closeEvent(event);
}
