#pragma once

// The layout-template chooser: a clickable list of the page templates and the fixed
// templates, a choice of where semio titles go, and a preview of an example sheet laid out by
// the chosen template. A template's "more information" link opens only web addresses, after
// the user has seen and confirmed the address.

#include "source/foundation/graphics/UPrintSemioNames.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class TPrintPreview;
class TSemioSheet;

// Shows the chooser with the caller's id and title position; on OK writes both back.
bool ExecuteLayoutTemplateSelect(
    QString& layoutTemplateId, TPrintSemioNames& printSemioNames, QWidget* parent = nullptr);

class TfrmLayoutTemplateSelect : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLayoutTemplateSelect(QWidget* parent = nullptr);
    ~TfrmLayoutTemplateSelect() override;

    [[nodiscard]] const QString& LayoutTemplateID() const { return FLayoutTemplateID; }
    void SetLayoutTemplateID(const QString& id);
    [[nodiscard]] TPrintSemioNames PrintSemioNames() const { return FPrintSemioNames; }
    void SetPrintSemioNames(TPrintSemioNames value);

    // The list's markup: one entry per template, anchors "id:" and "more:" with the GUID.
    [[nodiscard]] QString ListHtml() const;
    // What a click on a list anchor does.
    void AnchorClicked(const QUrl& link);
    void Refresh();
    [[nodiscard]] TPrintPreview& PrintPreview() { return *FPrintPreview; }
    [[nodiscard]] TSemioSheet& ExampleSemioSheet() { return *FExampleSemioSheet; }

    // Opens a confirmed web address (default, and after nullptr: the desktop's browser).
    static void SetUrlOpener(std::function<void(const QUrl&)> opener);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreatePreview();

    QString FLayoutTemplateID;
    TPrintSemioNames FPrintSemioNames = pnBelowSymbol;
    std::unique_ptr<TSemioSheet> FExampleSemioSheet;
    TPrintPreview* FPrintPreview = nullptr;
    QTextBrowser* FList = nullptr;
    QLabel* FSelected = nullptr;
    QPushButton* FSelect = nullptr;
    QComboBox* FSemioNames = nullptr;
};
