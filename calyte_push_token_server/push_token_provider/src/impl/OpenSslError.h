#pragma once

#include <QString>

namespace push_token_provider_impl {

class OpenSslError
{
public:
    OpenSslError() = delete;

    // The message, a line feed and two blanks, and OpenSSL's text of the oldest error in the
    // calling thread's queue. The queue is emptied, so that its other errors are not reported
    // later as those of another call.
    static QString formatErrorString(const QString& message);
};

}  // namespace push_token_provider_impl
