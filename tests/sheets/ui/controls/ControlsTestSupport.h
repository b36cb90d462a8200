/*
 * Gives each test built on it its own settings user and colour sources through the global setters,
 * and clears both again afterwards so that they don't carry over to the next test.
 */
#pragma once

// In-memory user settings (colour history) and fixed colour sources for the control tests.

#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/UHTMLContent.h"

#include <gtest/gtest.h>

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto user = std::make_unique<TSettingsUser>();
        // Taken before the move, which leaves user null.
        FUser = user.get();
        SetSettingsUserInstance(std::move(user));
        SetColorSectionSources({ [] { return std::vector<std::pair<QString, TColor32>> {}; },
            [this] { return FUser->GetColorHistory(); } });
    }
    void TearDown() override
    {
        SetColorSectionSources({});
        SetSettingsUserInstance(nullptr);
    }

    TSettingsUser* FUser = nullptr;
};
