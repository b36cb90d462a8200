/*
 * Exports a three-item sheet through ExportSemioViews and reads the files back from disk as JSON.
 * The sheet supplies the title and item texts, while the recorded pages say which item index lies
 * where. The returned paths follow page order, so files[0] belongs to the first page added.
 */
#include "source/sheets/export/USemioViewExport.h"

#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The document of a view file (UTF-16 without byte-order mark).
nlohmann::ordered_json ReadView(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // fromUtf16 counts 16-bit units, not bytes, hence the division by two.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    return nlohmann::ordered_json::parse(text.toStdString());
}

TEST(SemioView, ExportWritesOneDocumentPerRecordedPage)
{
    sheettest::ResetServices();
    exporttest::TRendererScope renderer;
    QTemporaryDir dir;
    TSemioSheet sheet;
    sheet.SetTitle(u"Day/../plan"_s);
    sheet.SetPrintSemioNames(pnAboveSymbol);
    exporttest::AddItems(sheet, 3);
    TOPSemioPages pages;
    pages.AddPage(200, 100).AddSemioInfo(0, TFloatRect { 10, 20, 30, 60 });
    TOPSemioPage& second = pages.AddPage(200, 100);
    second.AddSemioInfo(1, TFloatRect { 0, 0, 50, 100 });
    second.AddSemioInfo(2, TFloatRect { 25, 50, 50, 100 });
    const QStringList files = ExportSemioViews(sheet, pages, dir.path());
    ASSERT_EQ(files.size(), 2);
    // The slashes go but the dots stay, so the title cannot lead into another folder; page numbers
    // start at 1.
    EXPECT_EQ(QFileInfo(files[0]).fileName(), u"Day..plan - 1.semioview");
    EXPECT_EQ(QFileInfo(files[1]).fileName(), u"Day..plan - 2.semioview");
    const auto first = ReadView(files[0]);
    ASSERT_EQ(first["SemioViewItems"].size(), 1u);
    const auto& item = first["SemioViewItems"][0];
    // Locations are percentages: here 50 units across and 100 down make 100 %, so 10 / 50 gives
    // Left 20 and 60 / 100 gives Bottom 60.
    EXPECT_EQ(item["RelativeLocation"],
        nlohmann::ordered_json::parse(R"({"Left":20.0,"Right":60.0,"Top":20.0,"Bottom":60.0})"));
    EXPECT_EQ(item["Description"], "item1");
    EXPECT_EQ(item["DescriptionLocation"], "Above");
    EXPECT_FALSE(item["PNGString"].get<std::string>().empty());
    const auto two = ReadView(files[1]);
    ASSERT_EQ(two["SemioViewItems"].size(), 2u);
    EXPECT_EQ(two["SemioViewItems"][1]["RelativeLocation"],
        nlohmann::ordered_json::parse(R"({"Left":50.0,"Right":100.0,"Top":50.0,"Bottom":100.0})"));
    sheettest::ResetServices();
}

} // namespace
