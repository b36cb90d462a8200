/*
 * Turns copies of the catalogue's entries into finished search texts and a title order on a worker
 * thread, then hands both back to the catalogue. The constructor fills a TWork with the copies,
 * Make builds a TResult from them alone, and a call placed in the TSyncQueue passes that result to
 * Take. One index runs through it all: position i in the copies, the texts and the order is
 * catalogue entry i as it stood at copying time.
 */
#include "source/symbols/USemioSearchPreparation.h"

#include "source/foundation/threads/USyncQueue.h"
#include "source/symbols/USemioSearch.h"
#include "source/symbols/USemios.h"

#include <QDebug>

#include <exception>
#include <optional>
#include <vector>

// One entry of the catalogue as it was when the preparation was made.
struct TPreparedEntry
{
    QString Title;
    QString SearchText; // when made already
    std::optional<TSearchTitleParts> Parts; // when still to be made
};

struct TSemioSearchPreparation::TWork
{
    std::vector<TPreparedEntry> Entries;
};

struct TSemioSearchPreparation::TResult
{
    // Keeps the copies alive until Take has compared each entry's parts with the semio they came
    // from.
    std::shared_ptr<const TWork> Work;
    std::vector<QString> SearchTexts; // by entry
    TSemioSearchOrder Order;
};

namespace {

// The copied entries with their search texts, as the title order reads a catalogue.
class TPreparedSource : public ISemioSearchSource
{
public:
    TPreparedSource(const std::vector<TPreparedEntry>& entries, const std::vector<QString>& texts)
        : FEntries(entries)
        , FTexts(texts)
    { }
    [[nodiscard]] int Count() const override { return int(FEntries.size()); }
    [[nodiscard]] TSemioSearchEntry Entry(int index) const override
    {
        return { 0, FEntries[std::size_t(index)].Title, FTexts[std::size_t(index)] };
    }
    [[nodiscard]] int IndexOfId(std::int32_t /*nr*/) const override { return -1; }
    [[nodiscard]] bool FileExists(int /*index*/) const override { return false; }

private:
    // Borrowed, not copied: Make owns or holds both vectors for as long as the source is used.
    const std::vector<TPreparedEntry>& FEntries;
    const std::vector<QString>& FTexts;
};

} // namespace

TSemioSearchPreparation::TSemioSearchPreparation(TSemios& semios)
    : FSemios(semios)
    , FSelf(std::make_shared<TSemioSearchPreparation*>(this))
{
    auto work = std::make_shared<TWork>();
    work->Entries.reserve(std::size_t(semios.Count()));
    for (int i = 0; i < semios.Count(); ++i) {
        const TSemio& semio = semios.GetSemio(i);
        TPreparedEntry entry { semio.Title, QString(), semio.PendingSearchTitle() };
        // SearchTitle() would make a pending text here and now, which is the work meant for the
        // worker, so it is called only when nothing is pending.
        if (!entry.Parts)
            entry.SearchText = semio.SearchTitle();
        work->Entries.push_back(std::move(entry));
    }
    FWorker = std::jthread(
        [work, self = std::weak_ptr<TSemioSearchPreparation*>(FSelf)](const std::stop_token& stop) {
            std::shared_ptr<TResult> result;
            try {
                result = Make(*work, stop);
            } catch (const std::exception& e) {
                // The searches then make what they need themselves.
                qWarning().noquote() << "The search texts were not prepared:" << e.what();
            }
            if (stop.stop_requested())
                return;
            if (result)
                result->Work = work;
            TSyncQueue::Instance().Queue([self, result] {
                if (const auto alive = self.lock()) {
                    // The result is null when Make threw. FDone is set all the same, otherwise
                    // PreparingSearch would stay true for good.
                    if (result)
                        (*alive)->Take(*result);
                    (*alive)->FDone = true;
                }
            });
        });
}

TSemioSearchPreparation::~TSemioSearchPreparation()
{
    // Expires the weak pointer first, so a call that is already queued does nothing when it runs
    // later.
    FSelf.reset();
    FWorker.request_stop();
    if (FWorker.joinable())
        FWorker.join();
}

std::unique_ptr<TSemioSearchPreparation::TResult> TSemioSearchPreparation::Make(
    const TWork& work, const std::stop_token& stop)
{
    auto result = std::make_unique<TResult>();
    result->SearchTexts.reserve(work.Entries.size());
    for (const TPreparedEntry& entry : work.Entries) {
        // Asks for a stop at sizes 0, 1024, 2048 and so on, which keeps the check cheap.
        if ((result->SearchTexts.size() & 1023) == 0 && stop.stop_requested())
            return nullptr;
        result->SearchTexts.push_back(
            entry.Parts ? MakeSearchTitle(*entry.Parts) : entry.SearchText);
    }
    // The last look at the stop token: once sorting has begun, the destructor waits until Make is
    // through.
    if (stop.stop_requested())
        return nullptr;
    const TPreparedSource source(work.Entries, result->SearchTexts);
    result->Order.Refresh(source);
    // The order keeps each text checked, so the first search need not check it.
    for (int i = 0; i < source.Count(); ++i) {
        bool valid = false;
        (void)result->Order.CheckedSearchText(i, result->SearchTexts[std::size_t(i)], valid);
    }
    return result;
}

void TSemioSearchPreparation::Take(TResult& result)
{
    const std::vector<TPreparedEntry>& entries = result.Work->Entries;
    // The catalogue may have grown or shrunk since. With 10 copies and 12 entries now, the first
    // 10 are offered their texts, and the order is refused below because its count no longer fits.
    const int count = std::min(FSemios.Count(), int(entries.size()));
    for (int i = 0; i < count; ++i) {
        if (const TPreparedEntry& entry = entries[std::size_t(i)]; entry.Parts)
            (void)FSemios.GetSemio(i).TakeSearchTitle(
                *entry.Parts, result.SearchTexts[std::size_t(i)]);
    }
    // Adopting swaps the two orders, so result.Order must not be relied on afterwards.
    FSemios.AdoptSearchOrder(result.Order);
}
