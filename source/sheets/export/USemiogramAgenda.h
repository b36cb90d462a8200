#pragma once

// The day schedule for an outside agenda app: a zip file (".semiogramagenda") holding the
// description "agenda.json" and one PNG picture per item, in the order the items appear on the
// printed pages.

#include "source/sheets/export/UOPSemioPage.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TSemioSheet;

struct TSemioInfo
{
    int position = 0;
    QString filename;
    bool crossed = false;
    QString text;
    int number = 0;
    std::optional<QByteArray> png; // not part of the JSON

    [[nodiscard]] nlohmann::ordered_json AsJSonObject() const;
    // Integers 0 and texts empty when absent, crossed only for JSON true; nullptr does nothing.
    void SetAsJSonObject(const nlohmann::ordered_json* json);
};

struct TSemiogramInfo
{
    QString file_version;
    int current_semiogram = -1;
    int next_semiogram = 0;
    std::vector<std::unique_ptr<TSemioInfo>> semiograms_array;

    TSemiogramInfo() { Clear(); }
    void Add(std::unique_ptr<TSemioInfo> info) { semiograms_array.push_back(std::move(info)); }
    void Clear();
    [[nodiscard]] nlohmann::ordered_json AsJSonObject() const;
};

class TSemiogramAgenda
{
public:
    // Fills the document from the sheet and its recorded pages; a failure leaves the entries
    // filled before.
    void FillSemiogramInfo(TSemioSheet& sheet, const TOPSemioPages& pages);
    // The zip: "agenda.json" (UTF-8 without byte-order mark) first, then the pictures in order.
    void SaveToFile(const QString& fileName) const;
    [[nodiscard]] QString GetAsJSONString() const;
    [[nodiscard]] TSemiogramInfo& Info() { return FInfo; }

    // The title without the characters " * / : < > ? \ |, and shortened so that it stays a
    // usable file name; "Ordanix Semio Sheet" (translated) when nothing is left.
    [[nodiscard]] static QString GetValidFileName(const QString& title);

private:
    TSemiogramInfo FInfo;
};
