// The metafile worker: draws the metafiles the program sends on its standard input and
// answers on its standard output (MetafileWorkerProtocol.h), one request after the other,
// until its input ends. The program runs it as a child process so that a picture that takes
// minutes, eats memory or crashes a library costs only this process.

#include "platform/base/UWorkerStdio.h"
#include "platform/graphics/MetafileWorkerProtocol.h"
#include "platform/graphics/worker/EmfPlayer.h"
#include "platform/graphics/worker/WmfPlayer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

using namespace metafileworker;
using namespace Qt::StringLiterals;

using namespace workerstdio;

namespace {

bool Answer(const TRequest& request)
{
    QString reason;
    if (request.Operation == TOperation::ScanWmf) {
        QRectF box;
        if (!ScanWmf(request.Data, box, reason))
            return WriteAll(EncodeFailure(reason));
        QByteArray out(AnswerMagic, 4);
        PutU32(out, 0);
        PutFrame(out, box);
        return WriteAll(out);
    }
    const int width = request.Size.width();
    const int height = request.Size.height();
    if (width <= 0 || height <= 0)
        return WriteAll(EncodeFailure(u"The picture has no pixels"_s));
    const QImage image = request.Operation == TOperation::DrawWmf
        ? DrawWmf(request.Data, request.Frame, width, height, reason)
        : DrawEmf(request.Data, width, height, reason);
    if (image.isNull() || image.size() != request.Size || image.format() != QImage::Format_ARGB32)
        return WriteAll(
            EncodeFailure(reason.isEmpty() ? u"The metafile cannot be drawn"_s : reason));
    QByteArray out(AnswerMagic, 4);
    PutU32(out, 0);
    PutU32(out, std::uint32_t(width));
    PutU32(out, std::uint32_t(height));
    if (!WriteAll(out))
        return false;
    for (int y = 0; y < height; ++y)
        if (!WriteAll(
                reinterpret_cast<const char*>(image.constScanLine(y)), std::size_t(width) * 4))
            return false;
    return true;
}

} // namespace

int main()
{
    LimitThisProcess(rlim_t(4) << 30);
    if (!WriteAll(ReadyMagic, sizeof ReadyMagic))
        ::_exit(0);
    for (;;) {
        char header[RequestHeaderBytes];
        if (!ReadExactly(header, sizeof header))
            break;
        std::uint32_t dataBytes = 0;
        std::optional<TRequest> request = DecodeRequestHeader(header, dataBytes);
        if (!request)
            break; // not our program on the other end
        request->Data.resize(qsizetype(dataBytes));
        if (!ReadExactly(request->Data.data(), dataBytes))
            break;
        if (!Answer(*request))
            break;
    }
    // Without the libraries' clean-up at exit: what they still hold goes with the process.
    std::fflush(stdout);
    ::_exit(0);
}
