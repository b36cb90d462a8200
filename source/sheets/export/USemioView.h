#pragma once

// The viewer document of one printed page: the semio view items with the viewer's page
// settings (flow grid, spacing, organisation, background), written as compact JSON in a
// ".semioview" file by the document base (UTF-16 little-endian text without byte-order mark).

#include "source/sheets/export/USemioViewExport.h"
#include "source/foundation/graphics/USemioViewBase.h"
#include "platform/print/PaperTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>

enum TSemioViewItemOrganization
{
    poFixed,
    poFlowLtoR,
    poFlowRtoL
};

class TSemioView : public TSemioViewBase
{
public:
    int FlowColumns = 4;
    int FlowRows = 4;
    int FlowSpace = 10;
    TSemioViewItemOrganization ItemOrganization = poFixed;
    // Kept in memory only.
    TPaperType PaperType = pA4;
    std::uint32_t BackgroundColor = 0xFFFFFFFFu; // ARGB

    // The base object followed by "FlowColumns", "FlowRows", "FlowSpace", "ItemOrganization"
    // and "BackgroundColor" (the 32 bits as an unsigned number).
    [[nodiscard]] nlohmann::ordered_json AsJSonObject() const override;
    // Missing keys keep their values; an unknown organisation text gives poFixed.
    void SetAsJSonObject(const nlohmann::ordered_json* json) override;

    [[nodiscard]] QString AsJSon() const;
    // Raises EConvertError for text that is not a JSON object.
    void SetAsJSon(const QString& text);
};

[[nodiscard]] QString ItemOrganizationToText(TSemioViewItemOrganization value);
