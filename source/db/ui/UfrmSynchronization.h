#pragma once

// The synchronisation wizard: the user keeps the list of databases to synchronise with (the
// sync targets of the chosen mode, manual or automatic), sets the options of one and starts the
// run. The wizard is the run's progress receiver: it shows the reports in a progress window of
// its own, created at the first report of a run and freed when the run ends.

#include "source/db/UDB_Synchronize.h"
#include "source/foundation/threads/UThreadFeedback.h"

#include <QDialog>

#include <memory>

class IClock;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TFeedbackForm;

class TfrmSynchronization : public QDialog, public ISyncFeedback
{
    Q_OBJECT

public:
    enum TPage
    {
        wpSynchronization,
        wpManualSyncLocation,
        wpManualSyncSettings,
        wpManualSyncStart
    };

    // The clock is the progress window's (tests hand in a manual one).
    explicit TfrmSynchronization(
        TDB_Synchronize& db, QWidget* parent = nullptr, std::shared_ptr<IClock> clock = {});
    ~TfrmSynchronization() override;

    // ---- ISyncFeedback --------------------------------------------------------------------
    void SyncFeedbackStart(const QString& strMessage, int iMax) override;
    void SyncFeedbackPosition(int iPosition) override;
    void SyncFeedbackEnd() override;
    [[nodiscard]] TFeedbackForm* Feedback() const { return FFeedback; }

    // ---- the pages, as the buttons drive them ---------------------------------------------
    [[nodiscard]] TPage ActivePage() const;
    [[nodiscard]] bool ManualMode() const;
    void Next();
    void Back();
    void Finish();
    [[nodiscard]] TOXConnectionInfos& Targets() { return FManualSyncDestinations; }
    void SelectTarget(int index);
    [[nodiscard]] int SelectedTarget() const;
    // The "Last synchronisation" or result text of a row.
    [[nodiscard]] QString RowStatus(int index) const;

    // The summary of the start page for the options (exposed for the start page's text).
    [[nodiscard]] static QStringList RuleLines(const TSyncOptions& options);

    // Runs one synchronisation with the target's connection: a manual comparison or a
    // replication-log run; with the prompt, a wrong administrator password of the destination
    // is asked for (an empty answer ends with false). The options take the typed password.
    bool DoSynchronize(
        bool manualRun, const TOXConnectionInfo& connection, bool prompt, TSyncOptions& options);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] QWidget* MakePage(const QString& name, const QString& subtitle);
    void ShowPage(TPage page);
    void UpdateButtons();
    void EnterLocation();
    void FillList(const QString& selectName);
    void ShowSelected();
    void EnterSettings();
    void LeaveSettings();
    void EnterStart();
    void SaveList();
    void AddTarget();
    void EditTarget();
    void RemoveTarget();
    void ManualSynchronizeSelected();
    void SynchronizeAll();
    void MarkResult(int index, bool success, const QString& failure = QString());
    // Opens the destination silently; nullptr when it cannot be connected.
    [[nodiscard]] std::unique_ptr<TDB_Interface> OpenSilently(const TOXConnectionInfo& info);
    void RegisterAtDestination(const TOXConnectionInfo& info);
    void UnregisterAtDestination(const TOXConnectionInfo& info);

    TDB_Synchronize& FDB;
    std::shared_ptr<IClock> FClock;
    QStackedWidget* FPages;
    QLabel* lblTitle;
    QLabel* lblSubtitle;
    QButtonGroup* rgSynchronizationMethods;
    QTreeWidget* lvSyncTargets;
    QPlainTextEdit* mmoManualSyncLocationInfo;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnRemove;
    QPushButton* btnDBSelectionManualSync;
    QPushButton* btnSyncAll;
    QLineEdit* edtDestDBAdminPassword;
    QListWidget* lbManualSyncSettings;
    QButtonGroup* rgSheets;
    QButtonGroup* rgTemplates;
    QButtonGroup* rgCustomSemios;
    QPlainTextEdit* mmoManualSyncStart;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnFinish;
    QPushButton* btnClose;

    TFeedbackForm* FFeedback = nullptr; // owned by this window; none between runs
    TOXConnectionInfos FManualSyncDestinations;
    bool FListLoaded = false;
};

// Opens the wizard modally on the program's database (the sheet controller's command).
void ShowSynchronizationWizard(TDB_Synchronize& db, QWidget* owner);
