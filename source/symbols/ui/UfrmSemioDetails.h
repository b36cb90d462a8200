#pragma once

// The tool window that shows one semio: its picture, stored file name, title, the size of its
// picture file and its categories. For a catalogue semio the title can be edited, which gives
// the semio the user's own name. One window serves the whole program (SemioDetailsForm).

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// What the window needs of the semio catalogue.
class ISemioDetailsCatalogue
{
public:
    virtual ~ISemioDetailsCatalogue() = default;
    // -1 when the number is not in the catalogue.
    [[nodiscard]] virtual int IndexOfId(std::int32_t nr) const = 0;
    [[nodiscard]] virtual std::int32_t NrAt(int index) const = 0;
    [[nodiscard]] virtual QString Title(int index) const = 0;
    [[nodiscard]] virtual QString FileName(int index) const = 0;
    [[nodiscard]] virtual QString FullFileName(int index) const = 0;
    // The names of the categories holding the number.
    [[nodiscard]] virtual QStringList Categories(std::int32_t nr) const = 0;
    // Stores the user's own title (an empty text brings back the catalogue's name) and tells
    // every listener.
    virtual void ChangeCustomTranslationTitle(std::int32_t nr, const QString& title) = 0;
};

class TSemios;

// The program's catalogue and categories (KeyWordsInstance) behind the window.
class TSemiosDetailsCatalogue : public ISemioDetailsCatalogue
{
public:
    explicit TSemiosDetailsCatalogue(TSemios& semios)
        : FSemios(semios)
    { }
    [[nodiscard]] int IndexOfId(std::int32_t nr) const override;
    [[nodiscard]] std::int32_t NrAt(int index) const override;
    [[nodiscard]] QString Title(int index) const override;
    [[nodiscard]] QString FileName(int index) const override;
    [[nodiscard]] QString FullFileName(int index) const override;
    [[nodiscard]] QStringList Categories(std::int32_t nr) const override;
    void ChangeCustomTranslationTitle(std::int32_t nr, const QString& title) override;

private:
    TSemios& FSemios;
};

class TfrmSemioDetails : public QDialog
{
    Q_OBJECT
public:
    static constexpr int SemioBitmapSize = 283;

    explicit TfrmSemioDetails(ISemioDetailsCatalogue& catalogue, QWidget* parent = nullptr);
    ~TfrmSemioDetails() override;

    // A catalogue semio; a number not in the catalogue changes nothing.
    void ShowSemio(std::int32_t iNr);
    // A picture from outside the catalogue (photos and other special items): read-only.
    void ShowSemio(const QImage& Bitmap, const QString& strTitle, const QString& strFileName);
    // A catalogue title changed: the shown semio follows.
    void ChangeEvent(std::int32_t iNr);

    [[nodiscard]] bool Editable() const { return FEditable; }
    void SetEditable(bool value);
    [[nodiscard]] int CurrentIndex() const { return FCurrentIndex; }
    void SetCurrentIndex(int value);
    // Stores a pending title edit.
    void StoreTitle();

    QLabel* imgSemio = nullptr;
    QLineEdit* edtFileName = nullptr;
    QLabel* lblSemioNameOrTitle = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtWidth = nullptr;
    QLineEdit* edtHeight = nullptr;
    QPlainTextEdit* mmoCategories = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCatalogueSemio(int index);
    void SetPicture(const QImage& image);

    ISemioDetailsCatalogue& FCatalogue;
    bool FEditable = true;
    int FCurrentIndex = -1;
};

// The catalogue the program's one details window uses; set before SemioDetailsForm.
void SetSemioDetailsCatalogue(ISemioDetailsCatalogue* catalogue);
// The window, made on first use.
[[nodiscard]] TfrmSemioDetails& SemioDetailsForm();
[[nodiscard]] bool SemioDetailsFormVisible();
void FreeSemioDetailsForm();
