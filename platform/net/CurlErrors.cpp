/*
 * Folds libcurl's many result codes into the few kinds of ENetError that callers tell apart.
 */
#include "platform/net/CurlErrors.h"

#include <curl/curl.h>

namespace ox::net {

ENetError::TKind NetErrorKind(int curlCode)
{
    switch (CURLcode(curlCode)) {
    case CURLE_OPERATION_TIMEDOUT:
        return ENetError::TKind::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
        return ENetError::TKind::Tls;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return ENetError::TKind::Connection;
    case CURLE_ABORTED_BY_CALLBACK:
        return ENetError::TKind::Cancelled;
    // Takes every code not listed above, CURLE_OK included, so call this only once a transfer has
    // failed. A new libcurl code lands here too.
    default:
        return ENetError::TKind::Protocol;
    }
}

} // namespace ox::net
