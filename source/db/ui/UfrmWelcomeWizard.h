#pragma once

// The first-run wizard: asks where a new database shall live (on this computer in one of three
// places, or on a database server) and gives back the connection.

#include "source/db/UOXConnectionInfo.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class TfrmWelcomeWizard : public QDialog
{
    Q_OBJECT

public:
    enum TPage
    {
        wpWelcome,
        wpLocalOrNetwork,
        wpLocalDatabaseLocation,
        wpLocalStorageCustomLocation,
        wpNetworkLocation,
        wpReady,
    };

    explicit TfrmWelcomeWizard(QWidget* parent = nullptr);
    ~TfrmWelcomeWizard() override;

    // Writing fills the pages; reading builds the connection from them (the name is the one
    // written).
    [[nodiscard]] TOXConnectionInfo ConnectionInfo() const;
    void SetConnectionInfo(const TOXConnectionInfo& value);

    [[nodiscard]] TPage ActivePage() const;
    [[nodiscard]] bool IsPageEnabled(TPage page) const;
    void Next();
    void Back();
    void Finish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage(TPage page);
    void UpdateButtons();
    void SelectCustomLocation();
    [[nodiscard]] QWidget* MakePage(const QString& title, const QString& subtitle);

    QStackedWidget* FPages;
    QButtonGroup* rgLocalOrNetwork;
    QButtonGroup* rgLocalDefaultOrCustomLocation;
    QLineEdit* edtLocalDatabaseCustomLocation;
    QLineEdit* edtHostName;
    QLineEdit* edtDatabaseName;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QLineEdit* edtPortNumber;
    QPlainTextEdit* mmoDetails;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnFinish;
    QPushButton* btnCancel;

    TOXConnectionInfo FConnectionInfo;
};

// Shows the wizard on the connection; true when finished with OK (the connection then holds
// the choice).
bool ShowWelcomeWizard(TOXConnectionInfo& connection);
