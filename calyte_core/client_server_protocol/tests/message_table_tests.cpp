/*
 * Compares the message type table with the classes that implement it. A macro walk over the type
 * list yields one record per built class, with its number, name, null-message factory and type
 * info, and the tests loop over these records or over the table values. They decode from bare type
 * bytes, clone, re-encode and build error responses, and read the captured log to tell a refused
 * body from a type that no class handles.
 */
#include "LogCapture.h"
#include "MessageRoundTrip.h"
#include "NetworkMessage.h"
#include "NetworkMessageClasses.h"
#include "TestUtil.h"

#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

using namespace client_server_protocol;
using message_test::AnyRequest;
using test_support::LogCapture;

namespace {

// Gives the type number as two bytes, low byte first, with no arguments after it; 300 (0x012C)
// becomes 2C 01.
QByteArray typeBytes(int value)
{
    QByteArray bytes;
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    return bytes;
}

QString unhandledLine(int value)
{
    return QStringLiteral("Unhandled case: \"%1\"").arg(value);
}

// value and name come from the type list, not from the class, so the tests can compare them with
// what an instance reports about itself.
struct BuiltClass
{
    int value;
    QString name;
    std::function<NetworkMessage*()> makeNull;
    const std::type_info* typeInfo;
};

// The classes that the type list marks as built, each with a factory of its null message.
QList<BuiltClass> builtClasses()
{
    QList<BuiltClass> classes;
#define CALYTE_TEST_BUILT(value, name) \
    classes.append({value, QStringLiteral(#name), [] { return static_cast<NetworkMessage*>(new name()); }, &typeid(name)});
// Expands to a record only for entries whose state marks them as built; new name() must not be
// compiled for a type without a class.
#define CALYTE_TEST_ENTRY(value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_BUILT(CALYTE_TEST_BUILT, value, name, classState)
    CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_TEST_ENTRY)
#undef CALYTE_TEST_ENTRY
#undef CALYTE_TEST_BUILT
    return classes;
}


// The request types that are answered with an error response when refused.
const QSet<int> kRequestsWithErrorResponse{
    1,   3,   7,   9,   74,  78,  137, 157, 159, 172, 174, 176, 178, 180, 182, 184, 186, 188, 190, 192,
    194, 198, 200, 202, 210, 223, 225, 227, 229, 232, 234, 238, 241, 245, 248, 251, 254, 259, 261, 264,
    266, 268, 270, 272, 274, 276, 278, 280, 282, 284, 288, 295, 298, 300, 302, 308, 372, 381, 419};

}  // namespace

// Sends only the type bytes, so a class may refuse the missing body. That still counts as handled:
// the log must then hold the refusal naming this type, and must not hold the unhandled-case line.
TEST(MessageTableTest, EveryTypeDecodesThroughItsOwnClass)
{
    QHash<int, BuiltClass> built;
    for (const BuiltClass& c : builtClasses())
        built.insert(c.value, c);

    QStringList missing;
    for (short value : NetworkMessageType::all()) {
        if (value == NetworkMessageType::Unknown || value == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark)
            continue;
        const QString name = NetworkMessageType::fromInt(value).name();
        // A new capture for each type keeps an earlier type's lines from satisfying the checks
        // below.
        LogCapture log;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(typeBytes(value)));
        const bool unhandled = log.messages(QtCriticalMsg).contains(unhandledLine(value));
        // Types without a class are collected and the loop goes on, so one failure message at the
        // end can list them all.
        if (!built.contains(value)) {
            EXPECT_TRUE(unhandled) << name.toStdString();
            EXPECT_EQ(decoded, nullptr);
            missing.append(name);
            continue;
        }
        EXPECT_FALSE(unhandled) << name.toStdString();
        if (decoded != nullptr) {
            // typeid on a reference to a polymorphic object gives its dynamic type, so decoding
            // into some other message class fails here.
            const NetworkMessage& object = *decoded;
            EXPECT_EQ(typeid(object), *built.value(value).typeInfo) << name.toStdString();
            EXPECT_EQ(decoded->type().value(), value);
        } else {
            EXPECT_TRUE(log.messages(QtCriticalMsg).contains(QStringLiteral("Cannot create %1 from QByteArray").arg(name)))
                << name.toStdString();
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "Message types without a class: " << missing.join(QStringLiteral(", ")).toStdString();
    // 324 is the 326 table values less Unknown and the compressed-data mark, the two skipped
    // above.
    EXPECT_EQ(built.size(), 324);
}

TEST(MessageTableTest, EveryBuiltClassCarriesItsTypeCopiesAndRoundTrips)
{
    for (const BuiltClass& c : builtClasses()) {
        const std::unique_ptr<NetworkMessage> message(c.makeNull());
        const std::string name = c.name.toStdString();
        EXPECT_EQ(message->type().value(), c.value) << name;
        EXPECT_EQ(message->type().name(), c.name);
        EXPECT_TRUE(message->isNull()) << name;
        // The kind an instance reports has to agree with its name's ending, so a class derived
        // from the wrong base is caught.
        EXPECT_EQ(message->isRequest(), c.name.endsWith(QLatin1String("Request"))) << name;
        EXPECT_EQ(message->isResponse(), c.name.endsWith(QLatin1String("Response"))) << name;

        const std::unique_ptr<NetworkMessage> copy(message->clone());
        ASSERT_NE(copy, nullptr) << name;
        const NetworkMessage& copied = *copy;
        EXPECT_EQ(typeid(copied), *c.typeInfo) << name;
        EXPECT_EQ(copy->type(), message->type());
        EXPECT_TRUE(copy->isNull()) << name;
        EXPECT_EQ(copy->toByteArray(false), message->toByteArray(false)) << name;
        EXPECT_EQ(copy->toString(), message->toString()) << name;

        // Decoding the envelope of the null message lands in the same class or is refused by it.
        LogCapture log;
        const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(message->toByteArray(false)));
        if (decoded != nullptr) {
            const NetworkMessage& object = *decoded;
            EXPECT_EQ(typeid(object), *c.typeInfo) << name;
        } else {
            EXPECT_TRUE(log.messages(QtCriticalMsg).contains(QStringLiteral("Cannot create %1 from QByteArray").arg(c.name)));
        }
    }
}

TEST(MessageTableTest, CloneRefusesTypesWithoutAClass)
{
    struct Case
    {
        int value;
        QString line;
    };
    const Case cases[] = {
        {0, QStringLiteral("Unknown is unexpected")},
        {0x7F00, QStringLiteral("NetworkMessageWithCompressedArgsDataMark is unexpected")},
        {5, unhandledLine(5)},
        {-1, unhandledLine(-1)},
    };
    for (const Case& c : cases) {
        // AnyRequest takes the cast number as it is, while fromInt would turn 5 or -1 into Unknown
        // and the unhandled branch would not be reached.
        const AnyRequest message(static_cast<NetworkMessageType::Value>(c.value), 1);
        LogCapture log;
        EXPECT_EQ(std::unique_ptr<NetworkMessage>(message.clone()), nullptr);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.line});
    }
}

TEST(MessageTableTest, CopiesShareTheirPayloadAndOutliveTheSource)
{
    const QByteArray key(32, 'k');
    auto source = std::make_unique<UdpCryptKeyChangedEvent>(key);
    QList<std::shared_ptr<NetworkMessage>> copies;
    for (int i = 0; i < 3; ++i)
        copies.append(std::shared_ptr<NetworkMessage>(source->clone()));
    const QByteArray shared = static_cast<const UdpCryptKeyChangedEvent&>(*copies.first()).udpCryptKey();
    // Equal data pointers show that the clone shares the QByteArray buffer instead of copying 32
    // bytes.
    EXPECT_EQ(shared.constData(), key.constData());
    // The copies must stay readable once the source is gone; each holds its own reference to the
    // counted buffer.
    source.reset();
    for (const auto& copy : copies)
        EXPECT_EQ(static_cast<const UdpCryptKeyChangedEvent&>(*copy).udpCryptKey(), key);

    const TypingStateBroadcast typing(1, 2, true, 3, 4);
    const std::unique_ptr<NetworkMessage> typingCopy(typing.clone());
    EXPECT_EQ(typingCopy->toArgs().data(), typing.toArgs().data());
}

// Requests in the set must yield a response that carries the request's id and the given error; the
// other requests must yield null, and neither outcome may log.
TEST(MessageTableTest, EveryRefusableRequestIsAnsweredByItsErrorResponse)
{
    const ResponseError error(QStringLiteral("abc"));
    QSet<int> builtValues;
    for (const BuiltClass& c : builtClasses())
        builtValues.insert(c.value);

    QStringList missing;
    int requests = 0;
    for (short value : NetworkMessageType::all()) {
        const QString name = NetworkMessageType::fromInt(value).name();
        if (!name.endsWith(QLatin1String("Request")))
            continue;
        ++requests;
        const AnyRequest request(NetworkMessageType::fromInt(value), 17);
        LogCapture log;
        const QSharedPointer<Response> response = NetworkMessage::createErrorResponse(request, error);
        EXPECT_EQ(log.count(), 0);
        if (!kRequestsWithErrorResponse.contains(value)) {
            EXPECT_TRUE(response.isNull()) << name.toStdString();
            continue;
        }
        // A response number is the request number plus one, for example 1 gives 2;
        // InitConnectionRequest is the exception, as 78 pairs with 6.
        const int responseValue = value == NetworkMessageType::InitConnectionRequest ? 6 : value + 1;
        if (!builtValues.contains(responseValue)) {
            EXPECT_TRUE(response.isNull()) << name.toStdString();
            missing.append(NetworkMessageType::fromInt(responseValue).name());
            continue;
        }
        ASSERT_FALSE(response.isNull()) << name.toStdString();
        EXPECT_EQ(response->type().value(), responseValue);
        EXPECT_FALSE(response->isNull());
        EXPECT_EQ(response->requestId(), 17);
        EXPECT_EQ(response->error(), error);
    }
    EXPECT_TRUE(missing.isEmpty()) << "Error responses without a class: " << missing.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(requests, 137);
}
