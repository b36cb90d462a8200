/*
 * Runs a search as a fixed sequence: old hits and error text go first, the subclass builds the
 * address, the answer is downloaded as text, and the subclass turns it into hits.
 */
#include "source/online/UClipart.h"

std::unique_ptr<TClipart> TClipart::Clone() const
{
    return std::make_unique<TClipart>(*this);
}

TClipart* TCliparts::GetId(int id) const
{
    // Searched from the back, so of two entries with the same id the one added later wins.
    for (auto it = rbegin(); it != rend(); ++it)
        if ((*it)->Id == id)
            return it->get();
    return nullptr;
}

TClipartRequest::TClipartRequest()
{
    FOptions.ConnectTimeoutMs = 10000;
    FOptions.IdleTimeoutMs = 20000;
    FOptions.MaxBodySize = qint64(8) << 20;
}

TClipartRequest::~TClipartRequest() = default;

void TClipartRequest::ClearResults()
{
    FCliparts.clear();
}

bool TClipartRequest::GetPage(const QString& query, int amount, int page)
{
    ClearResults();
    FLastError.clear();
    const QString url = GetURL(UrlEncodeAnsi(query), amount, page);
    QString answer;
    try {
        answer = DownloadToString(url, TStreamEncoding::Utf8, FOptions);
    } catch (const Exception& e) {
        FLastError = e.Message();
        return false;
    }
    ParseResult(answer);
    return true;
}
