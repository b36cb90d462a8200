/*
 * Sends metafile requests to child processes and turns their answers into a frame or an image. Run
 * takes a worker from the pool, Exchange speaks the protocol with it under one deadline, and the
 * worker goes back to the pool only after a complete answer; after a time-out or a failure it is
 * stopped. The pool's mutex guards the limit, the program, the idle workers and the keys of
 * timed-out pictures. It is not held while a picture is drawn, so threads can draw side by side.
 */
#include "platform/graphics/MetafileWorker.h"

#include "platform/base/UChildProcess.h"
#include "platform/graphics/ImageCodec.h"

#include <QFileInfo>
#include <QSet>

#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace metafileworker;
using Clock = TChildClock;

namespace {

// Caps the idle list, not the number of workers running at once, which grows with the threads that
// draw.
constexpr int KeptWorkers = 2;
// How long a new worker may take to start (a loaded computer, the sanitizers of a test build);
// the time limit of a picture runs from then on.
constexpr std::chrono::seconds WorkerStartLimit { 20 };
const QString WorkerName = u"ordanix_metafile_worker"_s;

class TWorkerPool
{
public:
    ~TWorkerPool() = default; // the kept workers are stopped by their destructors

    std::chrono::milliseconds SetLimit(std::chrono::milliseconds limit)
    {
        const std::lock_guard lock(FMutex);
        return std::exchange(FLimit, limit);
    }
    std::chrono::milliseconds Limit()
    {
        const std::lock_guard lock(FMutex);
        return FLimit;
    }
    QString SetProgram(const QString& program)
    {
        const std::lock_guard lock(FMutex);
        FIdle.clear(); // workers of the old program
        return std::exchange(FProgram, program);
    }
    [[nodiscard]] int Started() const { return FStarted.load(); }

    bool TimedOutBefore(size_t key)
    {
        const std::lock_guard lock(FMutex);
        return FTimedOut.contains(key);
    }
    void RememberTimeOut(size_t key)
    {
        const std::lock_guard lock(FMutex);
        FTimedOut.insert(key);
    }

    // A kept worker, or a new one; reused tells which.
    TWorkerProcess Take(bool& reused)
    {
        {
            // Held just for the look at the idle list. Start calls Program, which locks the same
            // non-recursive mutex, so calling it under this lock would deadlock; a start may also
            // wait up to 20 seconds.
            const std::lock_guard lock(FMutex);
            if (!FIdle.empty()) {
                TWorkerProcess worker = std::move(FIdle.back());
                FIdle.pop_back();
                reused = true;
                return worker;
            }
        }
        reused = false;
        return Start();
    }

    void Give(TWorkerProcess worker)
    {
        const std::lock_guard lock(FMutex);
        // A worker over the cap is not stored and ends with the parameter. When three come back in
        // a row to an empty list, the third is ended.
        if (int(FIdle.size()) < KeptWorkers)
            FIdle.push_back(std::move(worker));
    }

private:
    QString Program()
    {
        const std::lock_guard lock(FMutex);
        return FindWorkerProgram(WorkerName, FProgram);
    }

    TWorkerProcess Start()
    {
        const QString program = Program();
        if (!QFileInfo(program).isExecutable())
            throw EImageError(u"The metafile worker \"%1\" is missing"_s.arg(program));
        // Counted before the start is tried, so a worker that fails to start counts too.
        ++FStarted;
        TWorkerProcess worker = StartWorkerProcess(program, ReadyMagic, WorkerStartLimit);
        if (!worker.Running())
            throw EImageError(u"The metafile worker \"%1\" cannot be started"_s.arg(program));
        return worker;
    }

    std::mutex FMutex;
    std::chrono::milliseconds FLimit = DefaultMetafileTimeLimit;
    QString FProgram;
    std::vector<TWorkerProcess> FIdle;
    // Hashes of the metafile bytes alone, without size or operation: a picture that timed out at
    // one size is refused at other sizes too, and a longer limit set later does not readmit it.
    QSet<size_t> FTimedOut;
    // Atomic, so the count can be read without the mutex.
    std::atomic<int> FStarted = 0;
};

TWorkerPool& Pool()
{
    static TWorkerPool pool;
    return pool;
}

// What one request got back.
struct TAnswer
{
    TIoResult Result = TIoResult::Failed;
    QString Reason; // the worker's, when it could not do it
    QRectF Frame;
    QImage Image;
};

// One request and its answer. Each send and receive gets the same deadline, so the limit covers
// the whole exchange and not each step. An early return can leave part of the answer unread, so a
// worker whose result is not Done must not be used again.
TAnswer Exchange(const TWorkerProcess& worker, const TRequest& request, Clock::time_point deadline)
{
    TAnswer answer;
    const int socket = worker.Socket();
    if ((answer.Result = SendAll(socket, EncodeRequest(request), deadline)) != TIoResult::Done)
        return answer;
    char head[8];
    if ((answer.Result = ReceiveExactly(socket, head, 8, deadline)) != TIoResult::Done)
        return answer;
    if (std::memcmp(head, AnswerMagic, 4) != 0) {
        answer.Result = TIoResult::Failed;
        return answer;
    }
    if (GetU32(head + 4) != 0) {
        char length[4];
        if ((answer.Result = ReceiveExactly(socket, length, 4, deadline)) != TIoResult::Done)
            return answer;
        // The cap equals the one in EncodeFailure, so a reason of full length is still read whole
        // and the next answer starts at its own magic.
        QByteArray text(qsizetype(std::min<std::uint32_t>(GetU32(length), 4096)), '\0');
        if ((answer.Result = ReceiveExactly(socket, text.data(), text.size(), deadline))
            != TIoResult::Done)
            return answer;
        answer.Reason = QString::fromUtf8(text);
        // A refusal is a complete exchange: the worker stays usable, and Run raises the reason.
        answer.Result = TIoResult::Done;
        return answer;
    }
    if (request.Operation == TOperation::ScanWmf) {
        char frame[32];
        if ((answer.Result = ReceiveExactly(socket, frame, 32, deadline)) == TIoResult::Done)
            answer.Frame = GetFrame(frame);
        return answer;
    }
    char size[8];
    if ((answer.Result = ReceiveExactly(socket, size, 8, deadline)) != TIoResult::Done)
        return answer;
    // The image below is allocated from the requested size, which DrawMetafileInWorker has
    // checked, and an answer of another size ends here before its pixels are read.
    if (QSize(int(GetU32(size)), int(GetU32(size + 4))) != request.Size) {
        answer.Result = TIoResult::Failed;
        return answer;
    }
    QImage image(request.Size, QImage::Format_ARGB32);
    // A QImage is null when its memory cannot be had. The pixels are then still unread, so this
    // counts as a failure and the worker is given up.
    if (image.isNull()) {
        answer.Result = TIoResult::Failed;
        return answer;
    }
    // An ARGB32 row has no padding, so it is received straight into its scan line: 400 bytes for a
    // width of 100.
    for (int y = 0; y < image.height(); ++y) {
        answer.Result = ReceiveExactly(socket, reinterpret_cast<char*>(image.scanLine(y)),
            qsizetype(image.width()) * 4, deadline);
        if (answer.Result != TIoResult::Done)
            return answer;
    }
    answer.Image = std::move(image);
    return answer;
}

TAnswer Run(const TRequest& request)
{
    TWorkerPool& pool = Pool();
    const size_t key = qHash(request.Data);
    if (pool.TimedOutBefore(key))
        throw EImageError(u"The metafile took too long to draw before"_s);
    // Two rounds at most. The second is reached when a kept worker failed in the first, and it
    // ends in an answer or an error whichever worker it got.
    for (bool retried = false;; retried = true) {
        bool reused = false;
        TWorkerProcess worker = pool.Take(reused);
        // Set after Take, so starting a worker costs the picture nothing, and set anew in each
        // round, so a retry has the full limit.
        const Clock::time_point deadline = Clock::now() + pool.Limit();
        TAnswer answer = Exchange(worker, request, deadline);
        switch (answer.Result) {
        case TIoResult::Done:
            // Given back before the reason is thrown, so a picture the worker refuses does not
            // cost a worker.
            pool.Give(std::move(worker));
            if (!answer.Reason.isEmpty())
                throw EImageError(answer.Reason);
            return answer;
        case TIoResult::TimedOut:
            worker.Stop();
            pool.RememberTimeOut(key);
            throw EImageError(u"The metafile took too long to draw"_s);
        case TIoResult::Failed:
            worker.Stop();
            // A kept worker may have ended since (the system took its memory): once more
            // with a new one. A new worker that fails was ended by the picture itself.
            if (reused && !retried)
                continue;
            throw EImageError(u"The metafile cannot be drawn"_s);
        }
    }
}

} // namespace

QRectF ScanWmfInWorker(const QByteArray& data)
{
    TRequest request;
    request.Operation = TOperation::ScanWmf;
    // A scan has no picture size. The default QSize is -1 x -1, which DecodeRequestHeader turns
    // down, so zero is set here.
    request.Size = QSize(0, 0);
    request.Data = data;
    return Run(request).Frame;
}

QImage DrawMetafileInWorker(
    TOperation operation, const QByteArray& data, const QRectF& frame, QSize size)
{
    // Checked first, so that a size it refuses takes no worker and sends no data.
    CheckDecodeSize(size.width(), size.height());
    TRequest request;
    request.Operation = operation;
    request.Data = data;
    request.Frame = frame;
    request.Size = size;
    return Run(request).Image;
}

void DrawWorkerPicture(TBitmap32& bitmap, const QRect& rect, const QImage& picture)
{
    if (picture.isNull() || picture.size() != rect.size())
        throw EImageError(u"The metafile cannot be drawn"_s);
    // Clipped to the bitmap, while the source is still indexed from rect's corner: with
    // rect.left() at -5, column 0 of the bitmap takes column 5 of the picture. Without an overlap
    // the rectangle is empty and the loops do not run.
    const QRect target = rect.intersected(bitmap.BoundsRect());
    for (int y = target.top(); y <= target.bottom(); ++y) {
        std::uint32_t* line = bitmap.ScanLine(y);
        const auto* source
            = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y - rect.top()));
        for (int x = target.left(); x <= target.right(); ++x) {
            const std::uint32_t pixel = source[x - rect.left()];
            const std::uint32_t alpha = pixel >> 24;
            if (alpha == 0)
                continue;
            if (alpha == 255) {
                line[x] = pixel;
                continue;
            }
            // Over the bitmap's own pixel.
            const std::uint32_t under = line[x];
            // Weighs one colour channel by the picture's alpha; adding 127 rounds to the nearest
            // value. With alpha 128, 200 over 100 gives (25600 + 12700 + 127) / 255 = 150.
            const auto mix = [&](int shift) {
                const std::uint32_t a = (pixel >> shift) & 0xFF;
                const std::uint32_t b = (under >> shift) & 0xFF;
                return ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
            };
            // An opaque bitmap stays opaque: alpha 128 over 255 gives 128 + 127 = 255.
            const std::uint32_t outAlpha = alpha + (under >> 24) * (255 - alpha) / 255;
            line[x] = (outAlpha << 24) | mix(16) | mix(8) | mix(0);
        }
    }
    bitmap.Changed();
}

std::chrono::milliseconds SetMetafileTimeLimit(std::chrono::milliseconds limit)
{
    return Pool().SetLimit(limit);
}

QString SetMetafileWorkerProgram(const QString& program)
{
    return Pool().SetProgram(program);
}

int MetafileWorkersStarted()
{
    return Pool().Started();
}
