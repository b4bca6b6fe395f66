/*
 * Sorts Qt's socket errors into a few causes, decides from the cause whether a reconnection makes
 * sense, and translates it into the error that the client reports.
 */
#include "SmtpSocketError.h"

namespace email_kit_impl {

// An error built from a code is not null, whichever code it is; only the default constructor gives
// the null error.
SmtpSocketError::SmtpSocketError(const Code& code)
    : m_isNull(false)
    , m_code(code)
{
}

SmtpSocketError SmtpSocketError::createFrom(const QAbstractSocket::SocketError& socketError)
{
    switch (socketError) {
    case QAbstractSocket::UnknownSocketError:
        // QAbstractSocket reports this value while no error has occurred, so it maps to the null
        // error.
        return SmtpSocketError();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::OperationError:
    case QAbstractSocket::TemporaryError:
        return SmtpSocketError(TransientSocketError);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SmtpSocketError(EncryptionError);
    default:
        // HostNotFoundError, for one, lands here and is not retried.
        return SmtpSocketError(UnexpectedSocketError);
    }
}

bool SmtpSocketError::isRecoverable() const
{
    return m_code == NoSocketError || m_code == TransientSocketError;
}

SmtpClientError SmtpSocketError::toSmtpClientError() const
{
    switch (m_code) {
    case NoSocketError:
        return SmtpClientError::NoError;
    case TransientSocketError:
    // Clients see a TLS failure as a connection error too, although only the transient one is
    // retried.
    case EncryptionError:
        return SmtpClientError::ConnectionError;
    case SessionError:
        return SmtpClientError::SmtpServerError;
    case AuthenticationError:
        return SmtpClientError::AuthError;
    case UnexpectedSocketError:
        break;
    }
    return SmtpClientError::InconsistentStateError;
}

}  // namespace email_kit_impl
