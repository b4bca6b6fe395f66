/*
 * Checks how SmtpSocketError classifies Qt socket errors and how an SmtpSocket starts to connect.
 * The first test sends a table of socket errors through createFrom(), then builds the session,
 * authentication and null cases directly. The second counts stateChanged emissions on a live
 * socket, so it has to let waitFor() run before it expects any.
 */
#include "SmtpSocket.h"
#include "SmtpSocketError.h"
#include "SmtpTestSupport.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using email_kit_impl::SmtpSocket;
using email_kit_impl::SmtpSocketError;

TEST(SmtpSocketErrorTest, MapsSocketErrorsAndClientErrors)
{
    struct Case
    {
        QAbstractSocket::SocketError socketError;
        bool isNull;
        SmtpSocketError::Code code;
        bool recoverable;
        SmtpClientError clientError;
    };
    // Refused, closed and temporary failures may be retried; TLS failures may not, though clients
    // see ConnectionError for both. UnknownSocketError must come out as the null error.
    const QList<Case> cases{
        {QAbstractSocket::UnknownSocketError, true, SmtpSocketError::NoSocketError, true, SmtpClientError::NoError},
        {QAbstractSocket::ConnectionRefusedError, false, SmtpSocketError::TransientSocketError, true,
         SmtpClientError::ConnectionError},
        {QAbstractSocket::RemoteHostClosedError, false, SmtpSocketError::TransientSocketError, true,
         SmtpClientError::ConnectionError},
        {QAbstractSocket::TemporaryError, false, SmtpSocketError::TransientSocketError, true,
         SmtpClientError::ConnectionError},
        {QAbstractSocket::SslHandshakeFailedError, false, SmtpSocketError::EncryptionError, false,
         SmtpClientError::ConnectionError},
        {QAbstractSocket::SslInvalidUserDataError, false, SmtpSocketError::EncryptionError, false,
         SmtpClientError::ConnectionError},
        {QAbstractSocket::HostNotFoundError, false, SmtpSocketError::UnexpectedSocketError, false,
         SmtpClientError::InconsistentStateError},
        {QAbstractSocket::ProxyProtocolError, false, SmtpSocketError::UnexpectedSocketError, false,
         SmtpClientError::InconsistentStateError},
    };
    for (const Case& c : cases) {
        // Puts the enum's number into a failure message, so the row can be found: 0 is
        // ConnectionRefusedError.
        SCOPED_TRACE(int(c.socketError));
        const SmtpSocketError error = SmtpSocketError::createFrom(c.socketError);
        EXPECT_EQ(error.isNull(), c.isNull);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.isRecoverable(), c.recoverable);
        EXPECT_EQ(error.toSmtpClientError(), c.clientError);
    }
    EXPECT_EQ(SmtpSocketError(SmtpSocketError::SessionError).toSmtpClientError(), SmtpClientError::SmtpServerError);
    EXPECT_EQ(SmtpSocketError(SmtpSocketError::AuthenticationError).toSmtpClientError(), SmtpClientError::AuthError);
    // Being null does not follow from the code: the first row also has NoSocketError, yet is null.
    EXPECT_FALSE(SmtpSocketError(SmtpSocketError::NoSocketError).isNull());
    EXPECT_TRUE(SmtpSocketError().isNull());
}

TEST(SmtpSocketTest, ConnectsOnTheNextPassOfTheEventLoop)
{
    // Declared before the socket, whose destructor still reports its last change to them.
    int changes = 0;
    // Starts as the value the later check rejects, so a signal that never came cannot pass.
    SmtpSocket::State firstState = SmtpSocket::Unconnected;
    SmtpSocket socket(clientConfig(1, QStringLiteral("pw")), nullptr, fastTimings());
    QObject::connect(&socket, &SmtpSocket::stateChanged, [&] {
        // The old count is compared, so only the first emission records a state.
        if (changes++ == 0)
            firstState = socket.state();
    });
    // No events have been processed since construction, so connecting must not have begun.
    EXPECT_EQ(socket.state(), SmtpSocket::Unconnected);
    EXPECT_EQ(socket.sslSocket(), nullptr);
    EXPECT_TRUE(test_support::waitFor([&] { return changes > 0; }, 2000));
    // The refusal from port 1 may already have come within the same wait.
    EXPECT_NE(firstState, SmtpSocket::Unconnected);
    // Asking for the state it is in changes nothing.
    const int before = changes;
    socket.setState(socket.state());
    EXPECT_EQ(changes, before);
}
