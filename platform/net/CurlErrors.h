#pragma once

// The kind of a network error from libcurl's result code, shared by the HTTP and SMTP
// clients (the code is taken as an int so that callers' headers need no libcurl).

#include "platform/net/HttpClient.h"

namespace ox::net {

[[nodiscard]] ENetError::TKind NetErrorKind(int curlCode);

} // namespace ox::net
