#pragma once

#include "SmtpClientError.h"

#include <QAbstractSocket>

namespace email_kit_impl {

// Why an SMTP connection ended, and whether the socket tries again.
class SmtpSocketError
{
public:
    enum Code : int {
        NoSocketError = 0,
        // Refused, closed by the server, timed out, network trouble: retried.
        TransientSocketError = 1,
        // TLS failure, or STARTTLS required but not offered.
        EncryptionError = 2,
        // An unexpected reply while the session is established.
        SessionError = 3,
        AuthenticationError = 4,
        // Host not found and the like.
        UnexpectedSocketError = 5,
    };

    // The null error: no error.
    SmtpSocketError() = default;
    SmtpSocketError(const Code& code);

    static SmtpSocketError createFrom(const QAbstractSocket::SocketError& socketError);

    bool isNull() const { return m_isNull; }
    Code code() const { return m_code; }
    // True for the null error and TransientSocketError.
    bool isRecoverable() const;
    SmtpClientError toSmtpClientError() const;

private:
    bool m_isNull = true;
    Code m_code = NoSocketError;
};

}  // namespace email_kit_impl
