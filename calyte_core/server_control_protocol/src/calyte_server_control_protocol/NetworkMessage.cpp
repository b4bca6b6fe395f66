/*
 * Turns control messages into bytes and back. Writing puts a two-byte type in front of the list
 * that the subclass's toArgs() builds. Reading goes the other way: type() decodes the head, and
 * createFromByteArray() looks it up in kMessageClasses, parses the rest as an ArgList and hands
 * that to the matching class. Failures end in critical lines and a null pointer, so callers must
 * test the result.
 */
#include "NetworkMessage.h"

#include "CreateOrUpdateAdminAccountCommand.h"
#include "PingRequest.h"
#include "PingResponse.h"
#include "ServerErrorEvent.h"
#include "ServerInitialInfoRequest.h"
#include "ServerInitialInfoResponse.h"
#include "ToStringHelper.h"

#include <QDebug>
#include <QtEndian>

#include <atomic>

namespace calyte_server_control_protocol {

namespace {

constexpr qsizetype kTypeSize = 2;

// T::fromArgs() reports a bad body as a null message, which becomes a null pointer here, so
// createFromByteArray() never returns a message whose isNull() is true.
template <typename T>
std::unique_ptr<NetworkMessage> decodeAs(const ArgList& args)
{
    T message = T::fromArgs(args);
    if (message.isNull()) {
        qCritical().noquote() << "Cannot create" << message.type().name() << "from QByteArray";
        return nullptr;
    }
    return std::make_unique<T>(std::move(message));
}

struct MessageClass
{
    NetworkMessageType::Value type;
    std::unique_ptr<NetworkMessage> (*decode)(const ArgList&);
};

// A type without a row is refused on receipt even if NetworkMessageType knows its name, so a new
// message class has to be added here as well.
const MessageClass kMessageClasses[] = {
    {NetworkMessageType::ServerErrorEvent, &decodeAs<ServerErrorEvent>},
    {NetworkMessageType::PingRequest, &decodeAs<PingRequest>},
    {NetworkMessageType::PingResponse, &decodeAs<PingResponse>},
    {NetworkMessageType::ServerInitialInfoRequest, &decodeAs<ServerInitialInfoRequest>},
    {NetworkMessageType::ServerInitialInfoResponse, &decodeAs<ServerInitialInfoResponse>},
    {NetworkMessageType::CreateOrUpdateAdminAccountCommand, &decodeAs<CreateOrUpdateAdminAccountCommand>},
};

}  // namespace

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

QByteArray NetworkMessage::toByteArray() const
{
    char typeBytes[kTypeSize];
    // The byte order is fixed, whatever the host uses: PingRequest, 10, gives 0A 00.
    qToLittleEndian<qint16>(m_type.value(), typeBytes);
    QByteArray bytes(typeBytes, kTypeSize);
    bytes.append(toArgs().data());
    return bytes;
}

NetworkMessageType NetworkMessage::type(const QByteArray& serializedNetworkMessage)
{
    // Without this check the two-byte read below could run past the end of the data.
    if (serializedNetworkMessage.size() < kTypeSize) {
        qCritical().nospace() << "serializedNetworkMessage.length() too small: " << serializedNetworkMessage.size()
                              << ". Must be at least " << kTypeSize << ".";
        return NetworkMessageType::Unknown;
    }
    return NetworkMessageType::fromInt16Value(qFromLittleEndian<qint16>(serializedNetworkMessage.constData()));
}

std::unique_ptr<NetworkMessage> NetworkMessage::createFromByteArray(const QByteArray& serializedNetworkMessage)
{
    const NetworkMessageType type = NetworkMessage::type(serializedNetworkMessage);
    for (const MessageClass& messageClass : kMessageClasses) {
        if (messageClass.type != type.value())
            continue;
        ArgList args;
        if (!ArgList::fromByteArray(serializedNetworkMessage.mid(kTypeSize), &args)) {
            qCritical() << "Cannot create args";
            return nullptr;
        }
        return messageClass.decode(args);
    }
    // Unknown has no row and ends here too: a head of 99 is logged by fromInt(), becomes Unknown,
    // and this line then prints 0.
    qCritical() << "Unexpected NetworkMessage::NetworkMessageType:" << int(type.value());
    return nullptr;
}

ToStringHelper NetworkMessage::textHelper() const
{
    ToStringHelper helper(m_type.name());
    helper.append(QStringLiteral("isNull()"), m_isNull);
    return helper;
}

Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

Request::Request(NetworkMessageType type, qint32 requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

qint32 Request::nextRequestId()
{
    // Unsigned, so that the count wraps around instead of overflowing.
    static std::atomic<quint32> lastRequestId{0};
    // fetch_add() returns the old count, so adding 1 gives the first caller 1. After 2147483647
    // the ids go on from -2147483648. Relaxed order is enough, as no other data depends on the
    // count.
    return qint32(lastRequestId.fetch_add(1, std::memory_order_relaxed) + 1u);
}

Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

Response::Response(NetworkMessageType type, qint32 requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

}  // namespace calyte_server_control_protocol
