#pragma once

// Clip art found online: one hit of a search (TClipart) with its thumbnail and full-size
// picture, the list of one page of hits, and the paged search request whose site-specific
// parts (the address of a page, reading the answer) a subclass fills in (UOpenClipart.h).
//
// Texts of a hit come from the site and are kept as plain text; whoever shows them shows them
// as plain text.

#include "source/online/UUtilsInternet.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TClipart
{
public:
    int Id = 0;
    QString Title;
    QString Description;
    QString URLThumb;
    QString URLFull;
    // Null images until the pictures arrive (or when they could not be read).
    QImage Thumb;
    QImage Image;
    bool ThumbNeeded = false;
    bool ThumbReady = false;
    bool ImageNeeded = false;
    bool ImageReady = false;

    // A full copy: texts, flags and both pictures.
    [[nodiscard]] std::unique_ptr<TClipart> Clone() const;
};

// An owning list of clip arts.
class TCliparts : public std::vector<std::unique_ptr<TClipart>>
{
public:
    // The last entry with that id; nullptr when none.
    [[nodiscard]] TClipart* GetId(int id) const;
};

class TClipartRequest
{
public:
    TClipartRequest();
    virtual ~TClipartRequest();
    TClipartRequest(const TClipartRequest&) = delete;
    TClipartRequest& operator=(const TClipartRequest&) = delete;

    // One page of hits for the query (page < 1: the site's first page without a page
    // parameter). False when the site could not be reached; LastError() then tells why.
    bool GetPage(const QString& query, int amount, int page);
    [[nodiscard]] const QString& LastError() const { return FLastError; }

    // The address of a page; the query is URL-encoded already.
    [[nodiscard]] virtual QString GetURL(const QString& encodedQuery, int amount, int page) = 0;
    // Reads an answer into the hits (which are empty before).
    virtual void ParseResult(const QString& answer) = 0;
    virtual void ClearResults();

    [[nodiscard]] TCliparts& Cliparts() { return FCliparts; }
    [[nodiscard]] const TCliparts& Cliparts() const { return FCliparts; }
    [[nodiscard]] TTransferOptions& Options() { return FOptions; }

protected:
    TCliparts FCliparts;

private:
    TTransferOptions FOptions;
    QString FLastError;
};
