#include "platform/base/UException.h"

Exception::Exception(QString message)
    : FMessage(std::move(message))
    , FUtf8(FMessage.toStdString())
{ }

Exception::~Exception() = default;

EAbort::EAbort()
    : Exception(QStringLiteral("Operation aborted"))
{ }
