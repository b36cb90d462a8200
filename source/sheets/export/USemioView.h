#pragma once

// The viewer document of one printed page: the semio view items with the viewer's page
// settings (flow grid, spacing, organisation, background), written as compact JSON in a
// ".semioview" file of UTF-16 little-endian text without byte-order mark. Reading also takes
// files that start with one.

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
    [[nodiscard]] nlohmann::ordered_json AsJSonObject() const;
    // Missing keys keep their values; an unknown organisation text gives poFixed.
    void SetAsJSonObject(const nlohmann::ordered_json* json);

    [[nodiscard]] QString AsJSon() const;
    // Raises EConvertError for text that is not a JSON object.
    void SetAsJSon(const QString& text);

    void SaveToFile(const QString& fileName) const;
    void LoadFromFile(const QString& fileName);
};

[[nodiscard]] QString ItemOrganizationToText(TSemioViewItemOrganization value);
