#pragma once

// The interactive decider of a synchronisation: for a semiosheet, semio page, layout template
// or custom semio that differs between the two databases it shows both sides (title, last
// change, preview picture) and lets the user take one, skip it, or set a rule for every further
// conflict of that kind during the run. Users and settings are decided without asking. The
// custom-semio import uses the same dialog, relabelled by UseForImport.
//
// Preview pictures are drawn by the sheet rendering, which lies above this library: the
// program installs it with SetSyncPreviewProvider; without it no picture is shown.

#include "source/db/UDB_Synchronize.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;

// The preview of a record as it would be drawn in the program; a null picture when none.
using TSyncPreviewProvider = std::function<QImage(const TSyncRecord& record, QSize size)>;
// Installs the provider and returns the previous one; an empty provider shows no picture.
TSyncPreviewProvider SetSyncPreviewProvider(TSyncPreviewProvider provider);

class TfrmSyncComparer : public QDialog, public ISyncComparer
{
    Q_OBJECT

public:
    // The five choices of one kind (and of the last showing).
    struct TRuleFlags
    {
        bool IgnoreAll = false;
        bool SourceAlways = false;
        bool DestinationAlways = false;
        bool OldestAlways = false;
        bool NewestAlways = false;
        [[nodiscard]] bool Any() const
        {
            return IgnoreAll || SourceAlways || DestinationAlways || OldestAlways || NewestAlways;
        }
    };

    explicit TfrmSyncComparer(QWidget* parent = nullptr);
    ~TfrmSyncComparer() override;

    // ---- ISyncComparer ------------------------------------------------------------------
    void SetNames(const QString& strSourceName, const QString& strDestinationName) override;
    int CompareUsers(const TOXUserInfo& source, const TOXUserInfo& destination) override;
    int CompareLayoutTemplates(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSemioSheets(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSemioPages(const TSyncRecord& source, const TSyncRecord& destination) override;
    int CompareSettings(const TSettingInfo& source, const TSettingInfo& destination) override;
    int CompareCustomSemios(const TSyncRecord& source, const TSyncRecord& destination) override;
    void SetOverwriteSemioSheetInfo(TOverwriteOption option) override;
    [[nodiscard]] TOverwriteOption GetOverwriteSemioSheetInfo() const override;
    void SetOverwriteLayoutTemplateInfo(TOverwriteOption option) override;
    [[nodiscard]] TOverwriteOption GetOverwriteLayoutTemplateInfo() const override;
    void SetOverwriteCustomSemioInfo(TOverwriteOption option) override;
    [[nodiscard]] TOverwriteOption GetOverwriteCustomSemioInfo() const override;

    // Relabels the dialog for importing: "Existing" on the left, "Import" on the right.
    void UseForImport();

    [[nodiscard]] QLabel* SourceName() const { return lblSourceName; }
    [[nodiscard]] QLabel* DestinationName() const { return lblDestinationName; }
    [[nodiscard]] QLabel* SourceTitle() const { return lblSourceTitle; }
    [[nodiscard]] QLabel* DestinationTitle() const { return lblDestinationTitle; }

private:
    int Decide(const TSyncRecord& source, const TSyncRecord& destination, TRuleFlags& rule);
    // Shows the dialog when the kind has no standing rule; then decides from the rule.
    int GetUseFrom(TRuleFlags& rule);
    void FillPage(const TSyncRecord& source, const TSyncRecord& destination);
    void CloseWith(int result, bool TRuleFlags::*flag);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* lblSourceName;
    QLabel* lblDestinationName;
    QLabel* lblSourceTitle;
    QLabel* lblDestinationTitle;
    QLabel* lblSourceLastChange;
    QLabel* lblDestinationLastChange;
    QLabel* imgSource;
    QLabel* imgDestination;
    QPushButton* btnUseSource;
    QPushButton* btnUseDestination;
    QPushButton* btnUseSourceAlways;
    QPushButton* btnUseDestinationAlways;
    QPushButton* btnIgnore;
    QPushButton* btnIgnoreAll;
    QPushButton* btnUseNewestAlways;
    QPushButton* btnUseOldestAlways;

    TRuleFlags FForm;
    TRuleFlags FCustomSemio;
    TRuleFlags FSheet;
    TRuleFlags FLayout;
    TDateTime FSourceModifyDate = 0;
    TDateTime FDestinationModifyDate = 0;
    TOverwriteOption FOverwriteSemioSheetInfo = opAsk;
    TOverwriteOption FOverwriteLayoutTemplateInfo = opAsk;
    TOverwriteOption FOverwriteCustomSemioInfo = opAsk;
};
