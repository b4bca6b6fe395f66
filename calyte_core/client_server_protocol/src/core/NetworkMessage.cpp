/*
 * Turns message objects into wire envelopes and back, copies them and builds error replies,
 * choosing the concrete class with switches expanded from the type list. On the way out,
 * toByteArray() asks the object for its arguments and frames them, plain or compressed. On the way
 * in, createFromByteArray() reads the type, restores the body, parses it into an ArgList and lets
 * decodeBody() pick the class whose fromArgs() builds the object. Copying and error replies
 * dispatch on the stored type in the same way, so that type has to match the real class. The
 * Request and Response bases add the request id, and Response also the error.
 */
#include "NetworkMessage.h"

#include "ArgsDataCompression.h"
#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"
#include "DecodingLog.h"
#include "NetworkMessageClasses.h"
#include "RequestIdSequence.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QCryptographicHash>
#include <QDebug>

namespace client_server_protocol {

using client_server_protocol_impl::ArgsDataCompression;

namespace {

constexpr qsizetype kMaxPlainBodySize = 256;
constexpr qsizetype kUserSessionIdHashSize = 16;

// T::fromArgs() reports a refused body through a null object, so the check comes before the heap
// copy: the caller gets either a non-null message that it owns or nullptr.
template <typename T>
NetworkMessage* decodeAs(const ArgList& args, const char* className)
{
    const T message = T::fromArgs(args);
    if (message.isNull()) {
        if (DecodingLog::allowsRefusedBody())
            qCritical() << "Cannot create" << className << "from QByteArray";
        return nullptr;
    }
    return new T(message);
}

// Expands to one case per Built entry. Entry 7, for example, becomes the case
// NetworkMessageType::LoginRequest, which returns decodeAs<LoginRequest>() with "LoginRequest" as
// the text for the log.
NetworkMessage* decodeBody(NetworkMessageType type, const ArgList& args)
{
    switch (type.value()) {
#define CALYTE_DECODE_CASE(value, name) \
    case NetworkMessageType::name:      \
        return decodeAs<name>(args, #name);
#define CALYTE_DECODE_ENTRY(value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_BUILT(CALYTE_DECODE_CASE, value, name, classState)
        CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_DECODE_ENTRY)
#undef CALYTE_DECODE_ENTRY
#undef CALYTE_DECODE_CASE
    default:
        // Takes the values without a message class. createFromByteArray() turns away Unknown and
        // the compression marker before it calls this function, so its own calls find a case
        // above.
        break;
    }
    if (DecodingLog::allowsTypeWithoutClass())
        qCritical() << "Unhandled case:" << QString::number(type.value());
    return nullptr;
}

}  // namespace

// --- NetworkMessage

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

bool NetworkMessage::isRequest() const
{
    return false;
}

bool NetworkMessage::isResponse() const
{
    return false;
}

QByteArray NetworkMessage::toByteArray(bool isCompressionAccepted) const
{
    const QByteArray body = toArgs().data();
    ByteArrayWriter writer;
    // The limit is strict: a body of 256 bytes goes out plain, one of 257 may be compressed. The
    // reader goes by the marker alone, so another limit here would not affect decoding.
    if (isCompressionAccepted && m_type.isCompressionWorthIt() && body.size() > kMaxPlainBodySize) {
        // The marker has to come first and the real type second, because createFromByteArray()
        // reads them in that order. Both numbers stay outside the compressed part, so the type is
        // known before the body is unpacked.
        writer.writeUInt16(quint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
        writer.writeUInt16(quint16(m_type.value()));
        writer.writeByteArray(ArgsDataCompression::compress(body));
    } else {
        writer.writeUInt16(quint16(m_type.value()));
        writer.writeByteArray(body);
    }
    return writer.data();
}

NetworkMessage* NetworkMessage::createFromByteArray(const QByteArray& serializedNetworkMessage)
{
    ByteArrayReader reader(&serializedNetworkMessage);
    quint16 typeValue = 0;
    if (!reader.readUInt16(&typeValue)) {
        if (DecodingLog::allowsMissingType())
            qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return nullptr;
    }
    const bool isCompressed = typeValue == quint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
    // The second number is read only after a marker, thanks to the short-circuit. It overwrites
    // typeValue, which is why isCompressed is kept in its own variable beforehand.
    if (isCompressed && !reader.readUInt16(&typeValue)) {
        if (DecodingLog::allowsMissingType())
            qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return nullptr;
    }
    // The unsigned number is widened to int, so 32768 to 65535 match no entry instead of turning
    // negative. A 0 on the wire also ends as Unknown, through its own entry in the list, and is
    // refused below.
    const NetworkMessageType type = NetworkMessageType::fromInt(typeValue);
    if (type == NetworkMessageType::Unknown) {
        if (DecodingLog::allowsUnknownType())
            qCritical() << "Unexpected typeValue=" << typeValue;
        return nullptr;
    }

    QByteArray body = reader.readRemaining();
    if (isCompressed) {
        QByteArray uncompressed;
        switch (ArgsDataCompression::uncompress(body, &uncompressed)) {
        case ArgsDataCompression::UncompressResult::Ok:
            body = uncompressed;
            break;
        // Damaged data does not end the decoding here: the message goes on with an empty body, and
        // ArgList and the class's fromArgs() decide whether that is acceptable.
        case ArgsDataCompression::UncompressResult::Damaged:
            body.clear();
            break;
        // Unlike a damaged body, one that is too large ends the decoding at once and is not
        // replaced by an empty one.
        case ArgsDataCompression::UncompressResult::TooLarge:
            return nullptr;
        }
    }

    // fromInt() accepts the marker because it is an entry of the list. It can be the type here
    // only when an envelope holds it twice in a row, since a single leading marker was consumed
    // above.
    if (type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark) {
        if (DecodingLog::allowsMisplacedCompressionMark())
            qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return nullptr;
    }
    ArgList args;
    if (!ArgList::fromByteArray(body, &args)) {
        if (DecodingLog::allowsUnparsableBody())
            qCritical() << "Cannot create args";
        return nullptr;
    }
    return decodeBody(type, args);
}

NetworkMessage* NetworkMessage::clone() const
{
    // The static_cast is not checked at run time. It is valid only because each concrete class
    // passes its own type to the base constructor; a class with another's type would be copied as
    // the wrong class.
    switch (m_type.value()) {
#define CALYTE_CLONE_CASE(value, name) \
    case NetworkMessageType::name:     \
        return new name(static_cast<const name&>(*this));
#define CALYTE_CLONE_ENTRY(value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_BUILT(CALYTE_CLONE_CASE, value, name, classState)
        CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_CLONE_ENTRY)
#undef CALYTE_CLONE_ENTRY
#undef CALYTE_CLONE_CASE
    case NetworkMessageType::Unknown:
        qCritical() << "Unknown is unexpected";
        return nullptr;
    case NetworkMessageType::NetworkMessageWithCompressedArgsDataMark:
        qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return nullptr;
    // Reached by a number outside the list, which is possible because the NetworkMessageType
    // constructor wraps its value unchecked.
    default:
        break;
    }
    qCritical() << "Unhandled case:" << QString::number(m_type.value());
    return nullptr;
}

// The parameters go unused when the list marks no error response as built.
QSharedPointer<Response> NetworkMessage::createErrorResponse([[maybe_unused]] const Request& refusedRequest,
                                                             [[maybe_unused]] const ResponseError& error)
{
    // The case labels are the answered requests, not the responses. A refused LoginRequest gives a
    // LoginResponse with the same request id, while PresenceStatusesRequest has no such entry and
    // gives a null pointer, which callers have to expect.
    switch (refusedRequest.type().value()) {
#define CALYTE_ERROR_RESPONSE_CASE(value, name, requestName) \
    case NetworkMessageType::requestName:                    \
        return QSharedPointer<Response>(new name(refusedRequest.requestId(), error));
#define CALYTE_ERROR_RESPONSE_ENTRY(value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_ERROR_FORM(CALYTE_ERROR_RESPONSE_CASE, value, name, classState, errorForm, request)
        CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_ERROR_RESPONSE_ENTRY)
#undef CALYTE_ERROR_RESPONSE_ENTRY
#undef CALYTE_ERROR_RESPONSE_CASE
    default:
        break;
    }
    return QSharedPointer<Response>();
}

QByteArray NetworkMessage::userSessionIdHash(const QByteArray& userSessionId)
{
    // SHA-1 yields 20 bytes, of which the first 16 are kept and the last 4 dropped.
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(kUserSessionIdHashSize);
}

// --- Request

Request::Request(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

// Being null is kept apart from the id: a request built here with id 0 is still not null.
Request::Request(NetworkMessageType type, int requestId)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
{
}

bool Request::isRequest() const
{
    return true;
}

QString Request::toString() const
{
    // Q_FUNC_INFO describes this very method, so a subclass that does not override toString() is
    // printed under the base class's name.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("m_requestId"), QString::number(m_requestId));
    return helper.toString();
}

int Request::nextRequestId()
{
    // One counter for the whole process, created on the first call. C++ makes that creation
    // thread-safe; the counting itself relies on RequestIdSequence::next().
    static client_server_protocol_impl::RequestIdSequence sequence;
    return sequence.next();
}

// --- Response

Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
    , m_requestId(0)
{
}

// A response that carries an error is still non-null: isNull() says whether the message was
// filled, error() how the request went.
Response::Response(NetworkMessageType type, int requestId, const ResponseError& error)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
    , m_error(error)
{
}

bool Response::isResponse() const
{
    return true;
}

QString Response::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("m_requestId"), QString::number(m_requestId));
    helper.append(QStringLiteral("m_error.toString()"), m_error.toString());
    return helper.toString();
}

}  // namespace client_server_protocol
