#pragma once

// What the template tools' form tests share: the sheet output installed, plain user settings,
// the program's template lists and evaluator, and a way to count the example cells a preview
// page shows.

#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/layout/UCalcExpress.h"
#include "source/sheets/layout/ULayoutTemplates.h"
#include "source/sheets/output/USemioSheetOutput.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "platform/print/PrinterSettings.h"
#include "tests/sheets/SheetTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace templatetest {

class TemplateToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return false; };
        InstallSemioSheetOutput();
        PrinterSettingsInstance() = TPrinterSettings();
        CreateFormulaEvaluator();
        auto settings = std::make_unique<TSettingsUser>();
        Settings = settings.get();
        SetSettingsUserInstance(std::move(settings));
    }
    void TearDown() override
    {
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        FreeLayoutTemplateLists();
        SemioRenderServices() = TSemioRenderServices();
        sheettest::ResetServices();
        PrinterSettingsInstance() = TPrinterSettings();
    }

    TSettingsUser* Settings = nullptr;
};

// The fewest separate yellow runs any line (rows: false) or column (true) of the picture
// crosses, lines crossing none left out: the number of example cells across or down a grid.
inline int YellowRuns(const QImage& page, bool down)
{
    const auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 120; };
    int fewest = 0;
    const int lines = down ? page.width() : page.height();
    const int length = down ? page.height() : page.width();
    for (int l = 0; l < lines; ++l) {
        int runs = 0;
        bool inside = false;
        for (int p = 0; p < length; ++p) {
            const bool y = yellow(down ? page.pixel(l, p) : page.pixel(p, l));
            if (y && !inside)
                ++runs;
            inside = y;
        }
        if (runs > 0 && (fewest == 0 || runs < fewest))
            fewest = runs;
    }
    return fewest;
}

} // namespace templatetest
