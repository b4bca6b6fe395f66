#pragma once

#include "NetworkMessage.h"

namespace client_server_protocol {

// The key with which the server and the client encipher the UDP datagrams of the session.
class UdpCryptKeyChangedEvent : public NetworkMessage
{
public:
    // The null event: no key.
    UdpCryptKeyChangedEvent();
    explicit UdpCryptKeyChangedEvent(const QByteArray& udpCryptKey);

    QByteArray udpCryptKey() const { return m_udpCryptKey; }

    ArgList toArgs() const override;
    // Shows the key by its size only.
    QString toString() const override;

    static UdpCryptKeyChangedEvent fromArgs(const ArgList& args);

private:
    QByteArray m_udpCryptKey;
};

}  // namespace client_server_protocol
