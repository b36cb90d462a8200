#pragma once

// The search of the Openclipart site: "/search/json/?query=..&amount=..[&page=..]&sort=favorites"
// below the clip-art host (InternetServices().ClipartBaseUrl), answered with JSON that lists
// one page of hits and tells how many there are.

#include "source/online/UClipart.h"

class TOpenClipartRequest : public TClipartRequest
{
public:
    // The most pages and hits of one page that an answer is taken with.
    static constexpr int MaxPages = 999;
    static constexpr int MaxHitsPerPage = 500;

    [[nodiscard]] QString GetURL(const QString& encodedQuery, int amount, int page) override;
    // An answer that is not JSON or whose "msg" is not "success" leaves no hits; hits that
    // cannot be read are dropped.
    void ParseResult(const QString& answer) override;
    void ClearResults() override;

    [[nodiscard]] int InfoResults() const { return FInfoResults; }
    [[nodiscard]] int InfoPages() const { return FInfoPages; }
    [[nodiscard]] int InfoCurrentPage() const { return FInfoCurrentPage; }

private:
    int FInfoResults = 0;
    int FInfoPages = 0;
    int FInfoCurrentPage = 0;
};
