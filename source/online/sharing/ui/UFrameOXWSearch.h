#pragma once

// The criteria of an online search: words, order, language, the service's tags as a cloud to
// pick from, and the switches (only this database's sheets, all tags, all words; a
// developer build in developer mode also searches private and deleted sheets).

#include "source/online/sharing/UOXWTypes.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TIceTagCloud;

// What the frame asks of its window: fetch the tags again (the language changed).
class IFrameUpdate
{
public:
    virtual ~IFrameUpdate() = default;
    virtual void FrameUpdate() = 0;
};

class TFrameOXWSearch : public QWidget
{
public:
    // databaseId: this database's sharing identifier ("Only from me"); developer: the
    // program's developer mode.
    TFrameOXWSearch(const TGuoidString& databaseId, bool developer, QWidget* parent = nullptr);

    void SetOwner(IFrameUpdate* owner) { FOwner = owner; }
    [[nodiscard]] TOXWSearchInfo GetSearchInfo() const;
    // Selects the language; "en" when the code is not offered.
    void SetLanguage(const QString& code);
    [[nodiscard]] QString Language() const;
    void SetTags(const TOXWTags& tags);
    void Translate();
    void RecalcTagCloudSize();

    [[nodiscard]] QLineEdit* SearchText() const { return edtSearchText; }
    [[nodiscard]] QPushButton* SearchButton() const { return btnSearch; }
    [[nodiscard]] QComboBox* SearchOrder() const { return cbSearchOrder; }
    [[nodiscard]] QComboBox* LanguageBox() const { return cbLanguage; }
    [[nodiscard]] QCheckBox* OnlyMine() const { return chkOnlyMine; }
    [[nodiscard]] QCheckBox* AllTags() const { return chkAllTags; }
    [[nodiscard]] QCheckBox* AllWords() const { return chkAllWords; }
    [[nodiscard]] QCheckBox* IgnorePrivacy() const { return chkIgnorePrivacy; }
    [[nodiscard]] QCheckBox* IgnoreStatus() const { return chkIgnoreStatus; }
    [[nodiscard]] QPushButton* DeselectTags() const { return btnDeselectTags; }
    [[nodiscard]] TIceTagCloud* TagCloud() const { return FCloud; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TGuoidString FDatabaseId;
    bool FDeveloper;
    IFrameUpdate* FOwner = nullptr;
    QStringList FLanguageCodes;
    QLineEdit* edtSearchText;
    QPushButton* btnSearch;
    QComboBox* cbSearchOrder;
    QScrollArea* FScroll;
    TIceTagCloud* FCloud;
    QComboBox* cbLanguage;
    QCheckBox* chkOnlyMine;
    QCheckBox* chkAllTags;
    QCheckBox* chkAllWords;
    QCheckBox* chkIgnorePrivacy;
    QCheckBox* chkIgnoreStatus;
    QPushButton* btnDeselectTags;
};
