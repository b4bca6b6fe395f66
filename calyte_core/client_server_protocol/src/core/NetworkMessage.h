#pragma once

#include "ArgList.h"
#include "NetworkMessageType.h"
#include "ResponseError.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace client_server_protocol {

class Request;
class Response;

// The base of every client-server message. Messages are values: concrete classes copy member by
// member, sharing their Qt buffers, and the m_type of every object names its concrete class.
class NetworkMessage
{
public:
    NetworkMessage(NetworkMessageType type, bool isNull);
    virtual ~NetworkMessage() = default;

    virtual bool isRequest() const;
    virtual bool isResponse() const;
    // The body.
    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    // The envelope: [0x7F00 marker,] type, body. The body is compressed only when the peer
    // accepts it, the type is worth it and the body is longer than 256 bytes.
    QByteArray toByteArray(bool isCompressionAccepted) const;
    // A new object of the class that the envelope's type names, owned by the caller; null, with
    // a logged reason, for an envelope that is refused.
    static NetworkMessage* createFromByteArray(const QByteArray& serializedNetworkMessage);

    // A heap copy of the concrete class, owned by the caller; null only for a type without a
    // message class.
    NetworkMessage* clone() const;
    // The response of the request's own family carrying the error, or null for a request type
    // that has no error response.
    static QSharedPointer<Response> createErrorResponse(const Request& request, const ResponseError& error);
    // The 16-byte public name of a user session: the head of the SHA-1 digest of its id.
    static QByteArray userSessionIdHash(const QByteArray& userSessionId);

protected:
    NetworkMessage(const NetworkMessage&) = default;
    NetworkMessage& operator=(const NetworkMessage&) = default;
    // For readers that fill a null object and then mark it read.
    void setIsNull(bool isNull) { m_isNull = isNull; }

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

// The base of every class whose name ends in "Request".
class Request : public NetworkMessage
{
public:
    // The null request.
    explicit Request(NetworkMessageType type);
    Request(NetworkMessageType type, int requestId);

    bool isRequest() const override;
    QString toString() const override;

    int requestId() const { return m_requestId; }

    // Process-wide numbering of the requests that the server builds itself: 1, 2, ... from any
    // thread without repeats until the 32-bit counter wraps.
    static int nextRequestId();

protected:
    Request(const Request&) = default;
    Request& operator=(const Request&) = default;
    void setRequestId(int requestId) { m_requestId = requestId; }

private:
    qint32 m_requestId;
};

// The base of every class whose name ends in "Response".
class Response : public NetworkMessage
{
public:
    // The null response: request id 0, no error.
    explicit Response(NetworkMessageType type);
    Response(NetworkMessageType type, int requestId, const ResponseError& error);

    bool isResponse() const override;
    QString toString() const override;

    int requestId() const { return m_requestId; }
    const ResponseError& error() const { return m_error; }

protected:
    Response(const Response&) = default;
    Response& operator=(const Response&) = default;
    void setRequestId(int requestId) { m_requestId = requestId; }
    void setError(const ResponseError& error) { m_error = error; }

private:
    qint32 m_requestId;
    ResponseError m_error;
};

}  // namespace client_server_protocol
