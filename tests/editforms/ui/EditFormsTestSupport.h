/*
 * Gives item-dialog tests a fixture that installs test versions of the user settings, the colour
 * sections and the dialog services before each test and takes them out again afterwards. Whatever
 * a dialog asks to have drawn lands in Rendered, so a test can check the item number, texts and
 * font. A derived fixture that overrides SetUp must call this one.
 */
#pragma once

// In-memory user settings, fixed colour sections and recording item-dialog services.

#include "source/editforms/ui/UItemDialogControls.h"

#include "source/db/USettingsDBUser.h"
#include "source/db/USettingsUser.h"
#include "source/sheets/UHtmlDocument.h"
#include "source/sheets/ui/controls/UHtmlDropdown.h"

#include <gtest/gtest.h>

#include <QDialog>

class ItemDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetSettingsUserInstance(std::make_unique<TSettingsUser>());
        SetColorSectionSources({ [] {
                                    return std::vector<std::pair<QString, TColor32>> {
                                        { QStringLiteral("Brand"), Color32(0x12, 0x34, 0x56) }
                                    };
                                },
            [] { return QStringList(); } });
        TItemDialogServices services;
        services.RenderItem
            = [this](int nr, const QString& text, const QString& textEx, const TFontData& font) {
                  Rendered.push_back({ nr, text, textEx, font.Name });
                  QImage image(10, 10, QImage::Format_ARGB32);
                  image.fill(Qt::red);
                  return image;
              };
        SetItemDialogServices(services);
    }
    void TearDown() override
    {
        // The installed service holds a pointer to this fixture, so it must be removed before the
        // fixture is destroyed.
        SetItemDialogServices({});
        SetColorSectionSources({});
        SetSettingsUserInstance(nullptr);
    }

    // Clicks the drop-down element with this attribute value, as the user would.
    static void Choose(QDialog& d, const char* control, const char* attribute, const char* value)
    {
        auto* dropdown = d.findChild<THtDropdown*>(QString::fromLatin1(control));
        // A failed ASSERT leaves only Choose; the calling test runs on.
        ASSERT_NE(dropdown, nullptr) << control;
        THtElement* element = dropdown->DropdownDocument().FindByAttribute(
            QString::fromLatin1(attribute), QString::fromUtf8(value));
        ASSERT_NE(element, nullptr) << value;
        // The element must be found first, since the click takes it by reference.
        dropdown->ClickDropdownElement(*element);
    }

    struct TRendered
    {
        int Nr;
        QString Text;
        QString TextEx;
        QString FontName;
    };
    std::vector<TRendered> Rendered;
};
