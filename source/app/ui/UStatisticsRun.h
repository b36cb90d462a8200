#pragma once

// The usage statistics in the running program: the start log and the question of the main
// window's first show, Help > "Statistics..." and Develop > "Read Statistics", with the
// statistics dialog, the folder dialogs and the messages.

#include <memory>

class TfrmSemioSheets;
class TStatisticsCommands;
struct TMainWindowServices;

class TStatisticsRun
{
public:
    TStatisticsRun();
    ~TStatisticsRun();
    TStatisticsRun(const TStatisticsRun&) = delete;
    TStatisticsRun& operator=(const TStatisticsRun&) = delete;

    void InstallCommands(TMainWindowServices& services);
    void InstallController(TfrmSemioSheets& window);

private:
    std::unique_ptr<TStatisticsCommands> FCommands;
    TfrmSemioSheets* FWindow = nullptr;
};
