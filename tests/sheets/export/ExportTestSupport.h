#pragma once

// Helpers of the export tests: an item renderer that draws a plain square per item (none for
// the number 999, a 4000 x 3000 photo for the number 4000), sheets of n items, and reading a
// zip's entries.

#include "source/sheets/export/USemioSheetExport.h"
#include "source/sheets/USemioSheet.h"
#include "platform/archive/ZipArchive.h"

#include <QColor>
#include <QStringList>

#include <memory>

namespace exporttest {

inline constexpr int MissingNr = 999;
inline constexpr int PhotoNr = 4000;

class TRendererScope
{
public:
    TRendererScope()
    {
        SemioSheetExportServices().CreateSemio
            = [this](TSemioSheet&, int nr, const QString& extraInfo, const QString&, int shrink) {
                  ++Calls;
                  LastShrink = shrink;
                  LastExtraInfo = extraInfo;
                  if (nr == MissingNr)
                      return std::unique_ptr<TBitmap32>();
                  const int side = nr == PhotoNr ? 4000 : 40;
                  auto bitmap = std::make_unique<TBitmap32>(
                      side, nr == PhotoNr ? 3000 : 40, Color32(nr % 256, 80, 160));
                  return bitmap;
              };
    }
    ~TRendererScope() { SemioSheetExportServices().CreateSemio = nullptr; }
    TRendererScope(const TRendererScope&) = delete;
    TRendererScope& operator=(const TRendererScope&) = delete;

    int Calls = 0;
    int LastShrink = 0;
    QString LastExtraInfo;
};

// Items 1..n named "item1".. "itemN".
inline void AddItems(TSemioSheet& sheet, int n, int firstNr = 1)
{
    for (int i = 0; i < n; ++i)
        sheet.AddSemio(
            firstNr + i, QStringLiteral("item%1").arg(i + 1), QString(), QString(), true, false);
}

inline QStringList ZipEntryNames(const QString& file)
{
    ox::archive::ZipReader reader(file);
    QStringList names;
    for (const auto& entry : reader.Entries())
        names << entry.Name;
    return names;
}

inline QByteArray ZipEntry(const QString& file, const QString& name)
{
    ox::archive::ZipReader reader(file);
    const int index = reader.IndexOf(name);
    return index < 0 ? QByteArray() : reader.ExtractToBytes(index);
}

} // namespace exporttest
