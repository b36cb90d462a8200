#include "source/editforms/templates/ui/UfrmLayoutTemplateEditor.h"

#include "source/editforms/templates/ULayoutTemplateImport.h"
#include "source/editforms/templates/USheetWizardOptions.h"
#include "source/editforms/templates/ui/UTemplatePreview.h"
#include "source/editforms/templates/ui/UfrmPageSetup.h"
#include "source/sheets/USemioSheet.h"
#include "source/sheets/layout/ULayoutTemplate.h"
#include "source/foundation/UDelphi.h"
#include "source/foundation/ui/UDialogRunner.h"
#include "source/foundation/ui/UUtilsForms.h"
#include "platform/i18n/Gettext.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/ui/PrintPreview.h"
#include "platform/richtext/RtfReader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

const char* const SlotCaptions[] = { N_("Semio X pos"), N_("Semio Y pos"), N_("Semio width"),
    N_("Semio height"), N_("Name X pos"), N_("Name Y pos"), N_("Name width"), N_("Name height") };
const char* const FrameCaptions[]
    = { N_("Frame X pos"), N_("Frame Y pos"), N_("Frame width"), N_("Frame height") };

QString& FieldOf(TStringRect& r, int field)
{
    switch (field % 4) {
    case 0:
        return r.FLeft;
    case 1:
        return r.FTop;
    case 2:
        return r.FWidth;
    default:
        return r.FHeight;
    }
}

QString FieldOf(const TStringRect& r, int field)
{
    return FieldOf(const_cast<TStringRect&>(r), field);
}

QComboBox* AlignmentBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const auto& [caption, value] : TextAlignmentChoices())
        box->addItem(caption, value);
    return box;
}

QPushButton* SmallButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setMaximumWidth(28);
    return button;
}

} // namespace

// ---- formula help --------------------------------------------------------------------------

TfrmFormulaExplanation::TfrmFormulaExplanation(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFormulaExplanation"));
    setWindowTitle(_("Formula Explanation"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    FText = new QTextBrowser(this);
    FText->setObjectName(QStringLiteral("reExplanation"));
    box->addWidget(FText);
    QFile file(HelpFileName());
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            Delphi::Format(_("The file \"%s\" cannot be opened"), { file.fileName() }));
    ReadRtf(file.readAll(), *FText->document());
    resize(480, 420);
}

QString TfrmFormulaExplanation::HelpFileName()
{
    const QDir locale(GetLocaleDirectory());
    const QString translated = locale.filePath(_("formula_explanation_en.rtf"));
    if (QFile::exists(translated))
        return translated;
    return locale.filePath(QStringLiteral("formula_explanation_en.rtf"));
}

TfrmFormulaExplanation* TfrmFormulaExplanation::Popup(QPoint position, QWidget* parent)
{
    auto* form = new TfrmFormulaExplanation(parent);
    QRect area(position, form->size());
    if (const QScreen* screen = QGuiApplication::screenAt(position))
        area.moveTo(std::min(area.left(), screen->availableGeometry().right() - area.width()),
            std::min(area.top(), screen->availableGeometry().bottom() - area.height()));
    form->move(area.topLeft());
    form->show();
    return form;
}

// ---- editor -------------------------------------------------------------------------------

TfrmLayoutTemplateEditor::TfrmLayoutTemplateEditor(QWidget* parent)
    : QDialog(parent)
    , FLayoutTemplate(std::make_unique<TLayoutTemplate>())
    , FExampleSemioSheet(CreateExampleSemioSheet())
{
    setObjectName(QStringLiteral("frmLayoutTemplateEditor"));
    setWindowTitle(_("Layout Template Editor"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumSize(735, 590);
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* panels = new QToolBox(this);
    panels->setObjectName(QStringLiteral("Panels"));
    panels->setMinimumWidth(380);
    body->addWidget(panels);
    auto* previewPanel = new QWidget(this);
    previewPanel->setLayout(new QVBoxLayout);
    previewPanel->layout()->setContentsMargins(0, 0, 0, 0);
    body->addWidget(previewPanel, 1);
    FPrintPreview = CreateTemplatePreview(previewPanel);

    const auto help = [this](QWidget* owner, QLayout* layout, const char* name) {
        QPushButton* button = SmallButton(owner, name, QStringLiteral("?"));
        button->setToolTip(_("Explanation of the possible values"));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [button] {
            try {
                TfrmFormulaExplanation::Popup(
                    QCursor::pos() + QPoint(button->width(), 0), button->window());
            } catch (const Exception& e) {
                ShowMessageDlg(e.Message(), mtError, { mbOK }, 0);
            }
        });
    };

    // Properties
    {
        auto* w = new QWidget(panels);
        auto* form = new QFormLayout(w);
        const auto edit = [&](const char* name, const QString& caption) {
            auto* e = new QLineEdit(w);
            e->setObjectName(QString::fromLatin1(name));
            form->addRow(caption, e);
            connect(e, &QLineEdit::editingFinished, this,
                &TfrmLayoutTemplateEditor::PreviewWhenVisible);
            return e;
        };
        FName = edit("edtName", _("Name"));
        FDescription = edit("edtDescription", _("Description"));
        FUnits = new QComboBox(w);
        FUnits->setObjectName(QStringLiteral("cbUnits"));
        FUnits->addItem(_("Millimeters"), int(tuMM));
        FUnits->addItem(_("Inches"), int(tuInch));
        form->addRow(_("Units"), FUnits);
        FColumns = edit("edtColumns", _("Columns"));
        FRows = edit("edtRows", _("Rows"));
        FMargeX = edit("edtMargeX", _("Margin X"));
        FMargeY = edit("edtMargeY", _("Margin Y"));
        FOrientation = new QComboBox(w);
        FOrientation->setObjectName(QStringLiteral("cbOrientation"));
        FOrientation->addItems({ _("Portrait"), _("Landscape") });
        form->addRow(_("Page Orientation"), FOrientation);
        FNamesInSymbol = new QCheckBox(_("Semio titles in semio space"), w);
        FNamesInSymbol->setObjectName(QStringLiteral("chkNamesInSymbol"));
        FIgnoreBorder = new QCheckBox(_("Ignore Border"), w);
        FIgnoreBorder->setObjectName(QStringLiteral("chkIgnoreBorder"));
        form->addRow(FNamesInSymbol);
        form->addRow(FIgnoreBorder);
        for (QComboBox* box : { FUnits, FOrientation })
            connect(
                box, &QComboBox::activated, this, &TfrmLayoutTemplateEditor::PreviewWhenVisible);
        for (QCheckBox* box : { FNamesInSymbol, FIgnoreBorder })
            connect(box, &QCheckBox::toggled, this, &TfrmLayoutTemplateEditor::PreviewWhenVisible);
        panels->addItem(w, _("Properties"));
    }
    // Text positions
    {
        auto* w = new QWidget(panels);
        auto* grid = new QGridLayout(w);
        const auto textGroup = [&](int row, const QString& what, const char* prefix,
                                   std::array<QLineEdit*, 3>& edits, QComboBox*& alignment,
                                   QLineEdit*& angle) {
            const QString captions[] = { _("X pos"), _("Y pos"), _("Height") };
            for (int i = 0; i < 3; ++i) {
                grid->addWidget(new QLabel(what + u' ' + captions[i], w), row + i, 0);
                edits[std::size_t(i)] = FormulaEdit(w, prefix);
                edits[std::size_t(i)]->setObjectName(
                    QString::fromLatin1(prefix) + QString::number(i));
                grid->addWidget(edits[std::size_t(i)], row + i, 1);
                connect(edits[std::size_t(i)], &QLineEdit::editingFinished, this,
                    &TfrmLayoutTemplateEditor::PreviewWhenVisible);
            }
            auto* helpRow = new QHBoxLayout;
            help(w, helpRow, "btnHelpText");
            grid->addLayout(helpRow, row, 2);
            grid->addWidget(new QLabel(what + u' ' + _("Alignment"), w), row + 3, 0);
            alignment = AlignmentBox(w, prefix);
            alignment->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Alignment"));
            grid->addWidget(alignment, row + 3, 1);
            grid->addWidget(new QLabel(what + u' ' + _("Angle"), w), row + 4, 0);
            angle = new QLineEdit(w);
            angle->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Angle"));
            grid->addWidget(angle, row + 4, 1);
            connect(alignment, &QComboBox::activated, this,
                &TfrmLayoutTemplateEditor::PreviewWhenVisible);
            connect(angle, &QLineEdit::editingFinished, this,
                &TfrmLayoutTemplateEditor::PreviewWhenVisible);
        };
        textGroup(0, _("Title"), "edtTitle", FTitle, FTitleAlignment, FTitleAngle);
        textGroup(
            5, _("Copyright"), "edtCopyright", FCopyright, FCopyrightAlignment, FCopyrightAngle);
        panels->addItem(w, _("Text Positions"));
    }
    // Semios
    {
        auto* w = new QWidget(panels);
        auto* box = new QVBoxLayout(w);
        FSymbols = new QListWidget(w);
        FSymbols->setObjectName(QStringLiteral("lbSymbols"));
        FSymbols->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* up = new QAction(_("Move Up"), FSymbols);
        up->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
        auto* down = new QAction(_("Move Down"), FSymbols);
        down->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
        FSymbols->addAction(up);
        FSymbols->addAction(down);
        connect(up, &QAction::triggered, this, [this] { MoveSymbol(-1); });
        connect(down, &QAction::triggered, this, [this] { MoveSymbol(1); });
        connect(FSymbols, &QListWidget::currentRowChanged, this, [this, up, down](int row) {
            if (!FLoading)
                SelectSymbol(row);
            up->setEnabled(row > 0);
            down->setEnabled(row >= 0 && row < FSymbols->count() - 1);
        });
        box->addWidget(FSymbols, 1);
        auto* grid = new QGridLayout;
        for (int i = 0; i < 8; ++i) {
            grid->addWidget(new QLabel(_(SlotCaptions[i]), w), i, 0);
            FSymbolEdits[std::size_t(i)] = FormulaEdit(w, "edtSymbol");
            FSymbolEdits[std::size_t(i)]->setObjectName(QStringLiteral("edtSymbol%1").arg(i));
            grid->addWidget(FSymbolEdits[std::size_t(i)], i, 1);
            QPushButton* all = SmallButton(w, "btnCopyAll", QStringLiteral("C"));
            all->setObjectName(QStringLiteral("btnCopyAll%1").arg(i));
            all->setToolTip(_("Copy this value to all symbols"));
            grid->addWidget(all, i, 2);
            connect(
                all, &QPushButton::clicked, this, [this, i] { CopyToAllSymbols(TSlotField(i)); });
        }
        auto* helpRow = new QHBoxLayout;
        help(w, helpRow, "btnHelpSymbols");
        grid->addLayout(helpRow, 0, 3);
        box->addLayout(grid);
        panels->addItem(w, _("Semios"));
    }
    // Frames
    {
        auto* w = new QWidget(panels);
        auto* box = new QVBoxLayout(w);
        FFrames = new QListWidget(w);
        FFrames->setObjectName(QStringLiteral("lbFrames"));
        connect(FFrames, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!FLoading)
                SelectFrame(row);
        });
        box->addWidget(FFrames, 1);
        auto* grid = new QGridLayout;
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(new QLabel(_(FrameCaptions[i]), w), i, 0);
            FFrameEdits[std::size_t(i)] = FormulaEdit(w, "edtFrame");
            FFrameEdits[std::size_t(i)]->setObjectName(QStringLiteral("edtFrame%1").arg(i));
            grid->addWidget(FFrameEdits[std::size_t(i)], i, 1);
        }
        auto* helpRow = new QHBoxLayout;
        help(w, helpRow, "btnHelpFrames");
        grid->addLayout(helpRow, 0, 2);
        box->addLayout(grid);
        auto* row = new QHBoxLayout;
        auto* add = new QPushButton(_("Add"), w);
        add->setObjectName(QStringLiteral("btnAddFrame"));
        add->setAutoDefault(false);
        FDeleteFrame = new QPushButton(_("Delete"), w);
        FDeleteFrame->setObjectName(QStringLiteral("btnDeleteFrame"));
        FDeleteFrame->setAutoDefault(false);
        row->addWidget(add);
        row->addWidget(FDeleteFrame);
        row->addStretch();
        box->addLayout(row);
        connect(add, &QPushButton::clicked, this, &TfrmLayoutTemplateEditor::AddFrame);
        connect(FDeleteFrame, &QPushButton::clicked, this, &TfrmLayoutTemplateEditor::DeleteFrame);
        panels->addItem(w, _("Frames"));
    }
    // Example sheet
    {
        auto* w = new QWidget(panels);
        auto* box = new QVBoxLayout(w);
        FPrintTitle = new QCheckBox(_("Print Title"), w);
        FPrintTitle->setObjectName(QStringLiteral("chkPrintTitle"));
        FPrintTitle->setChecked(true);
        FPrintSemioTitles = new QCheckBox(_("Print Semio Titles"), w);
        FPrintSemioTitles->setObjectName(QStringLiteral("chkPrintSemioTitles"));
        FPrintSemioTitles->setChecked(true);
        box->addWidget(FPrintTitle);
        box->addWidget(FPrintSemioTitles);
        box->addStretch();
        for (QCheckBox* c : { FPrintTitle, FPrintSemioTitles })
            connect(c, &QCheckBox::toggled, this, &TfrmLayoutTemplateEditor::PreviewWhenVisible);
        panels->addItem(w, _("Example Semio Sheet"));
    }
    panels->setCurrentIndex(0);

    auto* buttons = new QHBoxLayout;
    auto* update = new QPushButton(_("Update Preview"), this);
    update->setObjectName(QStringLiteral("btnUpdatePreview"));
    update->setAutoDefault(false);
    auto* printer = new QPushButton(_("Printer Setup..."), this);
    printer->setObjectName(QStringLiteral("btnPrinterSetup"));
    printer->setAutoDefault(false);
    auto* close = new QPushButton(_("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    buttons->addWidget(update);
    buttons->addWidget(printer);
    buttons->addStretch();
    buttons->addWidget(close);
    main->addLayout(buttons);
    connect(update, &QPushButton::clicked, this, &TfrmLayoutTemplateEditor::CreatePreview);
    connect(printer, &QPushButton::clicked, this, &TfrmLayoutTemplateEditor::PrinterSetup);
    connect(close, &QPushButton::clicked, this, &TfrmLayoutTemplateEditor::CloseEditor);
    connect(FColumns, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            FormToTemplate();
    });
    FDeleteFrame->setEnabled(false);
    resize(1000, 680);
}

TfrmLayoutTemplateEditor::~TfrmLayoutTemplateEditor() = default;

QLineEdit* TfrmLayoutTemplateEditor::FormulaEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->installEventFilter(this);
    return edit;
}

bool TfrmLayoutTemplateEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible())
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            if (!TestFormulaEdit(*edit))
                QMetaObject::invokeMethod(
                    edit, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

bool TfrmLayoutTemplateEditor::TestFormulaEdit(QLineEdit& edit)
{
    if (edit.text().trimmed().isEmpty())
        edit.setText(QStringLiteral("0"));
    ShowFormula(edit, edit.text());
    return edit.property("formulaValid").toBool();
}

void TfrmLayoutTemplateEditor::ShowFormula(QLineEdit& edit, const QString& formula)
{
    if (edit.text() != formula)
        edit.setText(formula);
    const bool valid = IsValidLayoutFormula(formula);
    edit.setProperty("formulaValid", valid);
    edit.setStyleSheet(valid ? QStringLiteral("QLineEdit { background: #c8f0c8; }")
                             : QStringLiteral("QLineEdit { background: #f5b5b5; }"));
    edit.setToolTip(valid ? formula : _("Error in Formula"));
}

void TfrmLayoutTemplateEditor::SetLayoutTemplate(const TLayoutTemplate& layoutTemplate)
{
    FLayoutTemplate->Assign(layoutTemplate);
    FCurrentSymbolIndex = -1;
    FCurrentFrameIndex = -1;
    TemplateToForm();
}

void TfrmLayoutTemplateEditor::TemplateToForm()
{
    const TLayoutTemplate& t = *FLayoutTemplate;
    FLoading = true;
    FName->setText(t.DisplayName());
    FDescription->setText(t.Description());
    FUnits->setCurrentIndex(t.Units() == tuInch ? 1 : 0);
    FColumns->setText(QString::number(t.Columns()));
    FRows->setText(QString::number(t.Rows()));
    FMargeX->setText(Delphi::FloatToStr(t.MargeX()));
    FMargeY->setText(Delphi::FloatToStr(t.MargeY()));
    FOrientation->setCurrentIndex(t.Orientation() == poLandscape ? 1 : 0);
    FNamesInSymbol->setChecked(t.SemioNamesInSymbolSpace());
    FIgnoreBorder->setChecked(t.IgnoreBorder());
    const auto text = [this](const TStringTextInfo& info, std::array<QLineEdit*, 3>& edits,
                          QComboBox* alignment, QLineEdit* angle) {
        ShowFormula(*edits[0], info.FLeft);
        ShowFormula(*edits[1], info.FTop);
        ShowFormula(*edits[2], info.FHeight);
        alignment->setCurrentIndex(std::max(alignment->findData(int(info.FAlignment)), 0));
        angle->setText(QString::number(info.FAngle));
    };
    text(t.TitleText(), FTitle, FTitleAlignment, FTitleAngle);
    text(t.CopyrightText(), FCopyright, FCopyrightAlignment, FCopyrightAngle);
    FLoading = false;
    FillSymbolList();
    FillFrameList();
}

void TfrmLayoutTemplateEditor::FillSymbolList()
{
    FLoading = true;
    FSymbols->clear();
    for (int i = 0; i < FLayoutTemplate->SymbolCount(); ++i)
        FSymbols->addItem(Delphi::Format(_("Symbol %d"), { i + 1 }));
    FLoading = false;
}

QString TfrmLayoutTemplateEditor::FrameLine(int index) const
{
    QString values;
    try {
        values = StringRectToString(FLayoutTemplate->GetFrameRect(index));
    } catch (const Exception&) {
        values = _("Error in Formula");
    }
    return Delphi::Format(_("Frame %d - %s"), { index + 1, values });
}

void TfrmLayoutTemplateEditor::FillFrameList()
{
    FLoading = true;
    FFrames->clear();
    for (int i = 0; i < FLayoutTemplate->FrameCount(); ++i)
        FFrames->addItem(FrameLine(i));
    FLoading = false;
}

void TfrmLayoutTemplateEditor::WriteSymbolBack()
{
    const int i = FCurrentSymbolIndex;
    if (i < 0 || i >= FLayoutTemplate->SymbolCount())
        return;
    TStringRect symbol = FLayoutTemplate->GetSymbolRect(i);
    TStringRect name = FLayoutTemplate->GetSymbolTextRect(i);
    for (int f = 0; f < 8; ++f) {
        QLineEdit& edit = *FSymbolEdits[std::size_t(f)];
        ShowFormula(edit, edit.text()); // stored as typed, valid or not
        FieldOf(f < 4 ? symbol : name, f) = edit.text();
    }
    FLayoutTemplate->SetSymbolRect(i, symbol);
    FLayoutTemplate->SetSymbolTextRect(i, name);
    if (QListWidgetItem* item = FSymbols->item(i))
        item->setText(Delphi::Format(_("Symbol %d"), { i + 1 }));
}

void TfrmLayoutTemplateEditor::WriteFrameBack()
{
    const int i = FCurrentFrameIndex;
    if (i < 0 || i >= FLayoutTemplate->FrameCount())
        return;
    TStringRect frame = FLayoutTemplate->GetFrameRect(i);
    for (int f = 0; f < 4; ++f) {
        QLineEdit& edit = *FFrameEdits[std::size_t(f)];
        ShowFormula(edit, edit.text());
        FieldOf(frame, f) = edit.text();
    }
    FLayoutTemplate->SetFrameRect(i, frame);
    if (QListWidgetItem* item = FFrames->item(i))
        item->setText(FrameLine(i));
}

void TfrmLayoutTemplateEditor::SelectSymbol(int index)
{
    if (index >= FLayoutTemplate->SymbolCount())
        index = -1;
    if (index != FCurrentSymbolIndex && FCurrentSymbolIndex != -1)
        WriteSymbolBack();
    FCurrentSymbolIndex = index;
    if (index != -1) {
        const TStringRect& symbol = FLayoutTemplate->GetSymbolRect(index);
        const TStringRect& name = FLayoutTemplate->GetSymbolTextRect(index);
        for (int f = 0; f < 8; ++f)
            ShowFormula(*FSymbolEdits[std::size_t(f)], FieldOf(f < 4 ? symbol : name, f));
    }
    FLoading = true;
    FSymbols->setCurrentRow(index);
    FLoading = false;
}

void TfrmLayoutTemplateEditor::SelectFrame(int index)
{
    if (index >= FLayoutTemplate->FrameCount())
        index = -1;
    if (index != FCurrentFrameIndex && FCurrentFrameIndex != -1)
        WriteFrameBack();
    FCurrentFrameIndex = index;
    if (index != -1) {
        const TStringRect& frame = FLayoutTemplate->GetFrameRect(index);
        for (int f = 0; f < 4; ++f)
            ShowFormula(*FFrameEdits[std::size_t(f)], FieldOf(frame, f));
    }
    FLoading = true;
    FFrames->setCurrentRow(index);
    FLoading = false;
    FDeleteFrame->setEnabled(index != -1);
}

void TfrmLayoutTemplateEditor::FormToTemplate()
{
    const int symbol = FCurrentSymbolIndex;
    const int frame = FCurrentFrameIndex;
    SelectSymbol(-1);
    SelectFrame(-1);
    TLayoutTemplate& t = *FLayoutTemplate;
    const auto reselect = [&] {
        FillSymbolList();
        FillFrameList();
        if (t.SymbolCount() > 0)
            SelectSymbol(symbol >= 0 && symbol < t.SymbolCount() ? symbol : 0);
        if (frame >= 0 && t.FrameCount() > 0)
            SelectFrame(std::min(frame, t.FrameCount() - 1));
    };
    try {
        t.SetDisplayName(FName->text());
        t.SetDescription(FDescription->text());
        t.SetUnits(FUnits->currentIndex() == 1 ? tuInch : tuMM);
        int columns = t.Columns();
        int rows = t.Rows();
        (void)Delphi::TryStrToInt(Delphi::Trim(FColumns->text()), columns);
        (void)Delphi::TryStrToInt(Delphi::Trim(FRows->text()), rows);
        // A template never gets more places than a template file may hold.
        if (columns >= 1 && rows >= 1 && qint64(columns) * rows <= LayoutTemplateMaxSlots) {
            t.SetColumns(columns);
            t.SetRows(rows);
        }
        FColumns->setText(QString::number(t.Columns()));
        FRows->setText(QString::number(t.Rows()));
        double marge = 0;
        if (Delphi::TryStrToFloat(FMargeX->text(), marge))
            t.SetMargeX(marge);
        if (Delphi::TryStrToFloat(FMargeY->text(), marge))
            t.SetMargeY(marge);
        t.SetOrientation(FOrientation->currentIndex() == 1 ? poLandscape : poPortrait);
        t.SetSemioNamesInSymbolSpace(FNamesInSymbol->isChecked());
        t.SetIgnoreBorder(FIgnoreBorder->isChecked());
        const auto text = [this](TStringTextInfo info, std::array<QLineEdit*, 3>& edits,
                              QComboBox* alignment, QLineEdit* angle) {
            QString* fields[] = { &info.FLeft, &info.FTop, &info.FHeight };
            for (std::size_t i = 0; i < 3; ++i) {
                ShowFormula(*edits[i], edits[i]->text());
                if (edits[i]->property("formulaValid").toBool())
                    *fields[i] = edits[i]->text();
            }
            info.SetAlignment(TAlignment(alignment->currentData().toInt()));
            int degrees = info.FAngle;
            (void)Delphi::TryStrToInt(Delphi::Trim(angle->text()), degrees);
            info.SetAngle(degrees);
            angle->setText(QString::number(info.FAngle));
            return info;
        };
        t.SetTitleText(text(t.TitleText(), FTitle, FTitleAlignment, FTitleAngle));
        t.SetCopyrightText(
            text(t.CopyrightText(), FCopyright, FCopyrightAlignment, FCopyrightAngle));
        t.SetSymbolCount(t.Columns() * t.Rows());
        SetExampleSemioCount(*FExampleSemioSheet, t.SymbolCount());
    } catch (...) {
        reselect();
        throw;
    }
    reselect();
}

void TfrmLayoutTemplateEditor::CreatePreview()
{
    FormToTemplate();
    int value = 1;
    FExampleSemioSheet->SetColumnCount(
        Delphi::TryStrToInt(Delphi::Trim(FColumns->text()), value) ? value : 1);
    value = 1;
    FExampleSemioSheet->SetRowCount(
        Delphi::TryStrToInt(Delphi::Trim(FRows->text()), value) ? value : 1);
    FExampleSemioSheet->SetPrintTitle(FPrintTitle->isChecked());
    FExampleSemioSheet->SetPrintSemioNames(FPrintSemioTitles->isChecked() ? pnBelowSymbol : pnNone);
    try {
        PrintIntoPreview(*FPrintPreview, *FExampleSemioSheet, PrinterSettingsInstance().PaperType(),
            FLayoutTemplate->Orientation(), FLayoutTemplate.get());
    } catch (const Exception&) {
        // A formula that cannot be evaluated shows red in its edit; the preview stays empty.
        ShowEmptyPreviewPage(*FPrintPreview, PrinterSettingsInstance().PaperType());
    }
}

void TfrmLayoutTemplateEditor::PreviewWhenVisible()
{
    if (isVisible() && !FLoading)
        CreatePreview();
}

void TfrmLayoutTemplateEditor::CopyToAllSymbols(TSlotField field)
{
    QLineEdit& edit = *FSymbolEdits[std::size_t(field)];
    ShowFormula(edit, edit.text());
    for (int i = 0; i < FLayoutTemplate->SymbolCount(); ++i) {
        const bool name = field >= sfNameLeft;
        TStringRect r
            = name ? FLayoutTemplate->GetSymbolTextRect(i) : FLayoutTemplate->GetSymbolRect(i);
        FieldOf(r, int(field)) = edit.text();
        if (name)
            FLayoutTemplate->SetSymbolTextRect(i, r);
        else
            FLayoutTemplate->SetSymbolRect(i, r);
    }
    CreatePreview();
}

void TfrmLayoutTemplateEditor::MoveSymbol(int delta)
{
    const int from = FCurrentSymbolIndex;
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= FLayoutTemplate->SymbolCount())
        return;
    SelectSymbol(-1);
    const TStringRect symbol = FLayoutTemplate->GetSymbolRect(from);
    const TStringRect name = FLayoutTemplate->GetSymbolTextRect(from);
    FLayoutTemplate->SetSymbolRect(from, FLayoutTemplate->GetSymbolRect(to));
    FLayoutTemplate->SetSymbolTextRect(from, FLayoutTemplate->GetSymbolTextRect(to));
    FLayoutTemplate->SetSymbolRect(to, symbol);
    FLayoutTemplate->SetSymbolTextRect(to, name);
    FillSymbolList();
    SelectSymbol(to);
}

void TfrmLayoutTemplateEditor::AddFrame()
{
    SelectFrame(-1);
    if (FLayoutTemplate->FrameCount() == 0)
        FLayoutTemplate->AddFrame(MakeStringRect(QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("2+ColCnt*35"), QStringLiteral("10+RowCnt*35")));
    else
        FLayoutTemplate->AddFrame(FLayoutTemplate->GetFrameRect(FLayoutTemplate->FrameCount() - 1));
    FLayoutTemplate->UpdateArgs();
    FillFrameList();
    SelectFrame(FLayoutTemplate->FrameCount() - 1);
}

void TfrmLayoutTemplateEditor::DeleteFrame()
{
    const int index = FCurrentFrameIndex;
    if (index < 0)
        return;
    SelectFrame(-1);
    FLayoutTemplate->DeleteFrame(index);
    FillFrameList();
    SelectFrame(std::min(index, FLayoutTemplate->FrameCount() - 1));
}

void TfrmLayoutTemplateEditor::PrinterSetup()
{
    TPageSetup setup;
    setup.Paper = PrinterSettingsInstance().PaperType();
    setup.Orientation = FLayoutTemplate->Orientation();
    setup.ShowMargins = false;
    if (!ExecutePageSetup(this, setup))
        return;
    PrinterSettingsInstance().SetPaperType(setup.Paper);
    PrinterSettingsInstance().SetOrientation(setup.Orientation);
    FLayoutTemplate->SetOrientation(setup.Orientation);
    FOrientation->setCurrentIndex(setup.Orientation == poLandscape ? 1 : 0);
    CreatePreview();
}

void TfrmLayoutTemplateEditor::CloseEditor()
{
    switch (AskYesNoCancel(_("Do you want to keep the changes?"))) {
    case 2:
        FormToTemplate();
        if (FLayoutTemplate->Internalcheck()) {
            done(QDialog::Accepted);
            return;
        }
        if (FLayoutTemplate->DisplayName().isEmpty())
            ShowMessageDlg(
                _("Please enter a name for this layout template."), mtWarning, { mbOK }, 0);
        return;
    case 1:
        done(QDialog::Rejected);
        return;
    default:
        return;
    }
}

void TfrmLayoutTemplateEditor::reject()
{
    CloseEditor();
}

void TfrmLayoutTemplateEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CreatePreview();
}

bool ExecuteLayoutTemplateEditor(TLayoutTemplate& layoutTemplate, QWidget* parent)
{
    TfrmLayoutTemplateEditor form(parent ? parent : QApplication::activeWindow());
    form.SetLayoutTemplate(layoutTemplate);
    if (ExecDialog(form) != QDialog::Accepted)
        return false;
    layoutTemplate.Assign(form.LayoutTemplate());
    return true;
}
