#pragma once

// Helpers of the sheet tests: a sheet with every item kind and every property set, and a
// small editor that keeps its items in a vector the way the editor window's list does.

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USheetDBRecords.h"

#include <QByteArray>
#include <QImage>

#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

// Readable failure messages: texts as UTF-8, long ones cut.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.left(200).toStdString() << (text.size() > 200 ? "...\"" : "\"");
}

namespace sheettest {

// A page as the page editor will keep it: the sheet base plus its page columns.
class TTestPage : public TSheetBase, public IStoredSemioPage
{
public:
    TSheetBase& Sheet() override { return *this; }
    TPrinterOrientation StoredOrientation() const override { return FOrientation; }
    void SetStoredOrientation(TPrinterOrientation value) override { FOrientation = value; }
    int PaperType() const override { return FPaperType; }
    void SetPaperType(int value) override { FPaperType = value; }
    int TemplateVersion() const override { return FTemplateVersion; }
    void SetTemplateVersion(int value) override { FTemplateVersion = value; }
    QByteArray PageMem() override { return FPageMem; }
    void SetPageMem(const QByteArray& value) override { FPageMem = value; }
    QImage PrintPNG() override { return FPrintPNG; }
    void SetPrintPNG(const QImage& value) override { FPrintPNG = value; }

    QString GetTableName() const override { return QStringLiteral("SEMIOPAGES_"); }
    void ReInitializeSemios() override { }
    void CheckFullLoad() override { }
    void CheckFullLoad(ISheetStore&) override { }
    void Save(bool) override { }
    void DoFavouritesAdd() override { }
    void AddSemio(int, const QString&, const QString&, const QString&, bool, bool) override { }
    void ShowForm() override { }
    void SaveToStrings(QStringList&) override { }
    void LoadFromStrings(const QStringList&) override { }

    TPrinterOrientation FOrientation = poPortrait;
    int FPaperType = 0;
    int FTemplateVersion = 0;
    QByteArray FPageMem;
    QImage FPrintPNG;
};

// Resets the sheet services to the defaults (advanced mode, so the stretch layout is kept).
void ResetServices();

// A sheet with every property changed from its default and one item of every kind.
void FillEverything(TSemioSheet& sheet);

// The sheet's text form, line by line.
[[nodiscard]] QStringList TextOf(TSemioSheet& sheet);

class TListEditor : public ISemioSheetEditor
{
public:
    struct TEntry
    {
        int Nr = 0;
        QString Name;
        QString ExtraInfo;
        QString ExtraInfoEx;
    };

    explicit TListEditor(TSemioSheet& sheet);

    void CloseForm() override;
    void DetachSheet() override { FSheet = nullptr; }
    void AddSemio(int nr, const QString& name, const QString& extraInfo, const QString& extraInfoEx,
        int insertPosition, bool overwrite) override;
    void SemioInfo(
        int index, int& nr, QString& name, QString& extraInfo, QString& extraInfoEx) override;
    void SemioInfoSet(int index, int nr, const QString& name, const QString& extraInfo,
        const QString& extraInfoEx) override;
    int SemioCount() override { return int(Items.size()); }
    void ClearList() override { Items.clear(); }
    void SemioSheetToForm() override { ++SheetToFormCalls; }
    void CreateAndDestroyColumns(int columnCount, bool) override { Columns = columnCount; }
    void ReInitializeSemios() override { ++ReInitializeCalls; }
    void ShowAndStart() override { Shown = true; }
    void Activate() override { ++Activations; }

    std::vector<TEntry> Items;
    int SheetToFormCalls = 0;
    int ReInitializeCalls = 0;
    int Activations = 0;
    int Columns = 0;
    bool Shown = false;

private:
    TSemioSheet* FSheet;
};

} // namespace sheettest
