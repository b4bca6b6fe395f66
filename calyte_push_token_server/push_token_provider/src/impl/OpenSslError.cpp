/*
 * Turns OpenSSL's oldest queued error into text that follows the caller's message.
 */
#include "OpenSslError.h"

#include <openssl/err.h>

namespace push_token_provider_impl {

QString OpenSslError::formatErrorString(const QString& message)
{
    char text[256];
    // ERR_get_error takes the error off the queue, so it has to run before the queue is cleared.
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    ERR_clear_error();
    return message + QStringLiteral("\n  ") + QString::fromLatin1(text);
}

}  // namespace push_token_provider_impl
