#pragma once

#include "LDAPFrame.h"
#include "LDAPMessage.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"
#include "SlapdTestServer.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <memory>

namespace ldap_impl {

// A plain TCP connection that speaks only through the codec: frames written by the request
// classes, answers cut and decoded as the client does.
class RawLdapConnection
{
public:
    bool connect(quint16 port)
    {
        m_socket.connectToHost(test_support::SlapdTestServer::host(), port);
        return m_socket.waitForConnected(5000);
    }

    // TLS from the first byte; the throw-away certificate of the test is not verified.
    bool connectEncrypted(quint16 port)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(test_support::SlapdTestServer::host(), port);
        return m_socket.waitForEncrypted(10000);
    }

    void send(const LDAPMessage& message)
    {
        m_socket.write(LDAPFrame::fromMessage(&message).toByteArray());
        m_socket.flush();
    }

    // The next message; null when none arrives in time or it cannot be decoded.
    std::unique_ptr<LDAPMessage> receive()
    {
        QDeadlineTimer deadline(10000);
        while (true) {
            bool isProtocolError = false;
            const LDAPFrame frame = LDAPFrame::fromByteArray(&m_buffer, &isProtocolError);
            if (isProtocolError)
                return nullptr;
            if (!frame.isNull())
                return std::unique_ptr<LDAPMessage>(LDAPMessage::createFromByteArray(frame.data()));
            if (deadline.hasExpired() || !m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                return nullptr;
            m_buffer.append(m_socket.readAll());
        }
    }

    template <typename Response>
    std::unique_ptr<Response> receiveAs()
    {
        std::unique_ptr<LDAPMessage> message = receive();
        if (dynamic_cast<Response*>(message.get()) == nullptr) {
            ADD_FAILURE() << "unexpected message of type " << (message ? int(message->type()) : -2);
            return nullptr;
        }
        return std::unique_ptr<Response>(static_cast<Response*>(message.release()));
    }

    LdapResultCode bind(int messageId, const QString& dn, const QString& password)
    {
        send(LDAPMessageBindRequest(messageId, dn, password));
        const std::unique_ptr<LDAPMessageBindResponse> response = receiveAs<LDAPMessageBindResponse>();
        if (!response)
            return LdapResultCode::Other;
        EXPECT_EQ(response->messageId(), messageId);
        return response->result().code();
    }

    // The entries of a search up to its SearchResultDone, whose result goes to *done.
    QList<LdapSearchResultEntry> search(int messageId, const LdapSearchConfig& config, LdapResult* done)
    {
        send(LDAPMessageSearchRequest(messageId, config));
        QList<LdapSearchResultEntry> entries;
        while (true) {
            const std::unique_ptr<LDAPMessage> message = receive();
            if (!message) {
                ADD_FAILURE() << "no SearchResultDone";
                return entries;
            }
            EXPECT_EQ(message->messageId(), messageId);
            if (const auto* entry = dynamic_cast<const LDAPMessageSearchResultEntry*>(message.get())) {
                entries.append(entry->entry());
                continue;
            }
            const auto* resultDone = dynamic_cast<const LDAPMessageSearchResultDone*>(message.get());
            EXPECT_NE(resultDone, nullptr);
            if (resultDone != nullptr)
                *done = resultDone->result();
            return entries;
        }
    }

    // Sends a request that is answered by one result of the given class.
    template <typename Response>
    LdapResult change(const LDAPMessage& request)
    {
        send(request);
        const std::unique_ptr<Response> response = receiveAs<Response>();
        if (!response)
            return LdapResult();
        EXPECT_EQ(response->messageId(), request.messageId());
        return response->result();
    }

private:
    QSslSocket m_socket;
    QByteArray m_buffer;
};

}  // namespace ldap_impl
