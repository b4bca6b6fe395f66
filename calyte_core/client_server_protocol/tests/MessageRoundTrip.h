#pragma once

// What the tests of every message family share: the round trip of samples through both envelope
// forms and the copy, a builder of bodies, and the runners of the per-family tables of edge-case
// bodies and texts.

#include "LogCapture.h"
#include "NetworkMessage.h"
#include "NetworkMessageClasses.h"
#include "TestUtil.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace message_test {

using client_server_protocol::NetworkMessage;

// A sample written plain and compressed decodes into its own class with the same body and text,
// without a log line, and its copy is of the same class with the same body and text.
template <typename Message>
void expectRoundTrip(const Message& sample)
{
    SCOPED_TRACE(sample.toString().toStdString());
    const QByteArray body = sample.toArgs().data();
    for (const bool isCompressionAccepted : {false, true}) {
        test_support::LogCapture log;
        const std::unique_ptr<NetworkMessage> decoded(
            NetworkMessage::createFromByteArray(sample.toByteArray(isCompressionAccepted)));
        ASSERT_NE(decoded, nullptr) << log.messages().join(QLatin1Char('\n')).toStdString();
        const NetworkMessage& decodedMessage = *decoded;
        ASSERT_EQ(typeid(decodedMessage), typeid(Message));
        EXPECT_FALSE(decoded->isNull());
        EXPECT_EQ(decoded->toArgs().data(), body);
        EXPECT_EQ(decoded->toString(), sample.toString());
        EXPECT_EQ(log.messages(), QStringList());
    }
    const std::unique_ptr<NetworkMessage> copy(sample.clone());
    ASSERT_NE(copy, nullptr);
    const NetworkMessage& copiedMessage = *copy;
    ASSERT_EQ(typeid(copiedMessage), typeid(Message));
    EXPECT_EQ(copy->toArgs().data(), body);
    EXPECT_EQ(copy->toString(), sample.toString());
}

template <typename... Messages>
void expectRoundTrips(const Messages&... samples)
{
    (expectRoundTrip(samples), ...);
}

// A body, item by item: Body().int32(1).string("a").
class Body
{
public:
    Body& boolean(bool value) { return add([=](ArgList* a) { a->appendBool(value); }); }
    Body& int8(qint8 value) { return add([=](ArgList* a) { a->appendInt8(value); }); }
    Body& int16(qint16 value) { return add([=](ArgList* a) { a->appendInt16(value); }); }
    Body& uint16(quint16 value) { return add([=](ArgList* a) { a->appendUInt16(value); }); }
    Body& int32(qint32 value) { return add([=](ArgList* a) { a->appendInt32(value); }); }
    Body& uint32(quint32 value) { return add([=](ArgList* a) { a->appendUInt32(value); }); }
    Body& int64(qint64 value) { return add([=](ArgList* a) { a->appendInt64(value); }); }
    Body& bytes(const QByteArray& value) { return add([=](ArgList* a) { a->appendByteArray(value); }); }
    Body& string(const QString& value) { return add([=](ArgList* a) { a->appendString(value); }); }
    Body& stringList(const QList<QString>& value) { return add([=](ArgList* a) { a->appendStringList(value); }); }
    Body& int16List(const QList<qint16>& value) { return add([=](ArgList* a) { a->appendInt16List(value); }); }
    Body& int64List(const QList<qint64>& value) { return add([=](ArgList* a) { a->appendInt64List(value); }); }

    operator ArgList() const { return m_args; }

private:
    Body& add(const std::function<void(ArgList*)>& append)
    {
        append(&m_args);
        return *this;
    }

    ArgList m_args;
};

// Stands in for a request of any type; createErrorResponse reads only the type and the id.
class AnyRequest : public client_server_protocol::Request
{
public:
    using Request::Request;
    ArgList toArgs() const override { return ArgList(); }
};

// The log line of a body that cannot be read, with the list's text.
inline QString wrongArgs(const QString& listText)
{
    return QStringLiteral("Wrong args: \"%1\"").arg(listText);
}

// One body of a family's edge-case table: whether it reads as the null object, what the read
// message holds (check, may be empty) and every log line the reading writes, in order.
template <typename Message>
struct BodyCase
{
    const char* what;
    ArgList body;
    bool isNull;
    std::function<void(const Message&)> check;
    QStringList log;
};

template <typename Message>
void expectBodyCases(const std::vector<BodyCase<Message>>& cases)
{
    for (const BodyCase<Message>& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::LogCapture log;
        const Message message = Message::fromArgs(c.body);
        EXPECT_EQ(message.isNull(), c.isNull);
        EXPECT_EQ(message.type(), Message().type());
        if (c.check)
            c.check(message);
        EXPECT_EQ(log.messages(), c.log);
    }
}

// What NetworkMessage::createErrorResponse builds for a refused request of this type: the
// response, or null for a type without an error response.
inline QSharedPointer<client_server_protocol::Response> errorResponseTo(client_server_protocol::NetworkMessageType type,
                                                                         int requestId,
                                                                         const client_server_protocol::ResponseError& error)
{
    return NetworkMessage::createErrorResponse(AnyRequest(type, requestId), error);
}

// The error response that createErrorResponse builds for a refused request of this type: not
// null, with the request's id and the error, and this body. A request of unanswered gets none.
struct ErrorResponseCase
{
    client_server_protocol::NetworkMessageType request;
    ArgList body;
};

inline void expectErrorResponses(const client_server_protocol::ResponseError& error,
                                 const std::vector<ErrorResponseCase>& cases,
                                 const std::vector<client_server_protocol::NetworkMessageType::Value>& unanswered = {})
{
    for (const auto type : unanswered) {
        SCOPED_TRACE(client_server_protocol::NetworkMessageType(type).name().toStdString());
        EXPECT_TRUE(errorResponseTo(type, 17, error).isNull());
    }
    for (const ErrorResponseCase& c : cases) {
        SCOPED_TRACE(c.request.name().toStdString());
        const QSharedPointer<client_server_protocol::Response> response = errorResponseTo(c.request, 17, error);
        ASSERT_FALSE(response.isNull());
        EXPECT_FALSE(response->isNull());
        EXPECT_EQ(response->requestId(), 17);
        EXPECT_EQ(response->error(), error);
        EXPECT_EQ(response->toArgs().data(), c.body.data());
    }
}

// A body as written (toArgs()) against the items it must hold, compared as hex.
struct WrittenCase
{
    ArgList written;
    ArgList expected;
};

inline void expectWrittenBodies(const std::vector<WrittenCase>& cases)
{
    for (const WrittenCase& c : cases)
        EXPECT_EQ(test_support::toHex(c.written.data()), test_support::toHex(c.expected.data()));
}

struct TextCase
{
    QString text;
    QString expected;
};

inline void expectTexts(const std::vector<TextCase>& cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

}  // namespace message_test
