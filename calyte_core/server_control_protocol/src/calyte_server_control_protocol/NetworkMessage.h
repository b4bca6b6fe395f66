#pragma once

#include "ArgList.h"
#include "NetworkMessageType.h"

#include <QByteArray>
#include <QString>
#include <memory>

class ToStringHelper;

namespace calyte_server_control_protocol {

// The base of every control message: one message per frame payload, the int16 type
// (little-endian) followed by the body, the byte form of an ArgList. A message read from a bad
// body is null and keeps its type.
class NetworkMessage
{
public:
    NetworkMessage(NetworkMessageType type, bool isNull);
    virtual ~NetworkMessage() = default;

    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    QByteArray toByteArray() const;

    // The type of a received message, without reading its body; Unknown, logged, for fewer
    // than two bytes or a number that is no type.
    static NetworkMessageType type(const QByteArray& serializedNetworkMessage);
    // A message of the class its type names; none, after critical lines, for anything else.
    static std::unique_ptr<NetworkMessage> createFromByteArray(const QByteArray& serializedNetworkMessage);

protected:
    // The text under the type's name, beginning with the null flag, so that a null message
    // prints as Name[Null].
    ToStringHelper textHelper() const;

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

class Request : public NetworkMessage
{
public:
    // The null request, with request id 0.
    explicit Request(NetworkMessageType type);
    Request(NetworkMessageType type, qint32 requestId);

    qint32 requestId() const { return m_requestId; }

    // The ids of the requests the server sends: 1, 2, ... for the whole process.
    static qint32 nextRequestId();

private:
    qint32 m_requestId;
};

class Response : public NetworkMessage
{
public:
    // The null response, answering request id 0.
    explicit Response(NetworkMessageType type);
    Response(NetworkMessageType type, qint32 requestId);

    qint32 requestId() const { return m_requestId; }

private:
    qint32 m_requestId;
};

}  // namespace calyte_server_control_protocol
