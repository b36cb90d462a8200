#pragma once

// What the browser's first searches need of a large catalogue, made on a worker thread once the
// program has started: the search texts the catalogue left to be made when first asked for
// (the names in every search language), and the title order with each search text checked.
//
// The catalogue's entries are read in the GUI thread when the preparation is made; the worker
// sees only those copies. Its results come back through the GUI thread's queue in one piece:
// a semio takes its text only when its text is still to be made from the same title and file
// name, and the catalogue takes the order only when the order it keeps does not fit its
// entries. Whatever changed in between (a new title, other search languages, a search that
// made its texts itself) therefore wins.

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <thread>

class TSemios;

class TSemioSearchPreparation
{
public:
    // Copies what the worker needs from the catalogue (GUI thread) and starts it.
    explicit TSemioSearchPreparation(TSemios& semios);
    // Stops the worker and waits for it; results not taken yet are dropped.
    ~TSemioSearchPreparation();
    TSemioSearchPreparation(const TSemioSearchPreparation&) = delete;
    TSemioSearchPreparation& operator=(const TSemioSearchPreparation&) = delete;

    // The worker's results were taken into the catalogue (or it gave up).
    [[nodiscard]] bool Done() const { return FDone; }

private:
    struct TWork;
    struct TResult;
    static std::unique_ptr<TResult> Make(const TWork& work, const std::stop_token& stop);
    void Take(TResult& result);

    TSemios& FSemios;
    bool FDone = false;
    // Expires when this object goes; a result still queued then finds nothing to give to.
    std::shared_ptr<TSemioSearchPreparation*> FSelf;
    std::jthread FWorker;
};
