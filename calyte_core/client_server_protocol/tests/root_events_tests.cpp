/*
 * Pins the numeric type, wire bytes, text form and argument reading of four server events: typing
 * state, required data sync, server error and changed UDP crypt key. Bodies are written as hex
 * strings, parsed into an ArgList and handed to a message's fromArgs; the writing direction goes
 * through toArgs and is compared as hex text. A refused body yields a null message and a critical
 * log line, so the reading tests keep a LogCapture alive around the calls they check.
 */
#include "DataSyncRequiredEvent.h"
#include "LogCapture.h"
#include "ServerErrorEvent.h"
#include "TestUtil.h"
#include "TypingStateBroadcast.h"
#include "UdpCryptKeyChangedEvent.h"

#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::hex;
using test_support::LogCapture;
using test_support::toHex;

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, because the latter returns without a value and would not
// compile in a function returning an ArgList. A bad literal is reported with its text and the test
// goes on.
ArgList argsOf(const char* bytes)
{
    ArgList args;
    EXPECT_TRUE(ArgList::fromByteArray(hex(bytes), &args)) << bytes;
    return args;
}

// An Int64 element is the tag 08 and eight little-endian bytes, which makes -1 eight FF bytes.
constexpr const char* kUser1 = "08 01 00 00 00 00 00 00 00";
constexpr const char* kRoom2 = "08 02 00 00 00 00 00 00 00";
constexpr const char* kMinusOne = "08 FF FF FF FF FF FF FF FF";

QByteArray joined(std::initializer_list<const char*> parts)
{
    QByteArray bytes;
    for (const char* part : parts)
        bytes += hex(part);
    return bytes;
}

}  // namespace

TEST(RootEventsTest, TypesKindsAndBodies)
{
    const TypingStateBroadcast typing(1, 2, true, -1, -1);
    EXPECT_EQ(typing.type().value(), 52);
    // The order on the wire is user, room, typing flag, edited message id, extra id. The two ids
    // are written even when they are -1, although the reader accepts a body that ends before them.
    EXPECT_EQ(toHex(typing.toArgs().data()), toHex(joined({kUser1, kRoom2, "01 01", kMinusOne, kMinusOne})));
    EXPECT_EQ(DataSyncRequiredEvent(false).type().value(), 69);
    EXPECT_TRUE(DataSyncRequiredEvent(false).toArgs().data().isEmpty());
    EXPECT_EQ(ServerErrorEvent(QStringLiteral("abc")).type().value(), 70);
    // Tag 1A marks a string: a four-byte little-endian length, here 3, then the text. The key
    // event below has the same layout under tag 18, which marks raw bytes.
    EXPECT_EQ(toHex(ServerErrorEvent(QStringLiteral("abc")).toArgs().data()), "1A 03 00 00 00 61 62 63");
    EXPECT_EQ(UdpCryptKeyChangedEvent(QByteArray("k")).type().value(), 153);
    EXPECT_EQ(toHex(UdpCryptKeyChangedEvent(QByteArray("k")).toArgs().data()), "18 01 00 00 00 6B");
    for (const NetworkMessage* m : std::initializer_list<const NetworkMessage*>{
             &typing, &ServerErrorEvent::PermissionDenied}) {
        EXPECT_FALSE(m->isRequest());
        EXPECT_FALSE(m->isResponse());
    }
}

TEST(RootEventsTest, TextForms)
{
    struct Case
    {
        QString text;
        const char* expected;
    };
    // The first row passes an extraId of 77 that its expected text lacks: toString leaves that
    // field out. The key event shows the length of its key, not the bytes. The bool given to
    // DataSyncRequiredEvent makes the event null when true.
    const Case cases[] = {
        {TypingStateBroadcast(1, 2, true, -1, 77).toString(),
         "TypingStateBroadcast[m_userId=1, m_roomId=2, m_isTyping=true, m_editingTextMessageId=-1]"},
        {TypingStateBroadcast().toString(), "TypingStateBroadcast[Null]"},
        {DataSyncRequiredEvent(false).toString(), "DataSyncRequiredEvent[]"},
        {DataSyncRequiredEvent(true).toString(), "DataSyncRequiredEvent[Null]"},
        {ServerErrorEvent::PermissionDenied.toString(), "ServerErrorEvent[m_explanation=Permission denied.]"},
        {ServerErrorEvent().toString(), "ServerErrorEvent[Null]"},
        {UdpCryptKeyChangedEvent(QByteArray(32, 'K')).toString(), "UdpCryptKeyChangedEvent[m_udpCryptKey.size()=32]"},
        {UdpCryptKeyChangedEvent().toString(), "UdpCryptKeyChangedEvent[Null]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, QString::fromLatin1(c.expected));
}

TEST(RootEventsTest, PermissionDeniedConstant)
{
    EXPECT_FALSE(ServerErrorEvent::PermissionDenied.isNull());
    EXPECT_EQ(ServerErrorEvent::PermissionDenied.type().value(), 70);
    EXPECT_EQ(ServerErrorEvent::PermissionDenied.explanation(), QStringLiteral("Permission denied."));
}

TEST(RootEventsTest, TypingStateBroadcastReadsOptionalTrailingElements)
{
    struct Case
    {
        QByteArray body;
        bool valid;
        qint64 editingTextMessageId;
        qint64 extraId;
    };
    const char* three = "08 01 00 00 00 00 00 00 00 08 02 00 00 00 00 00 00 00 01 01";
    const char* id9 = "08 09 00 00 00 00 00 00 00";
    // Three elements are required; the fourth and fifth default to -1 when absent. An optional
    // element that is present must still be an Int64: a string in fourth place or a bool in fifth
    // refuses the whole body. A sixth element is ignored whatever its type.
    const Case cases[] = {
        {joined({three}), true, -1, -1},
        {joined({three, id9}), true, 9, -1},
        {joined({three, id9, id9}), true, 9, 9},
        {joined({three, id9, id9, "1A 00 00 00 00"}), true, 9, 9},
        {joined({three, "1A 00 00 00 00"}), false, 0, 0},
        {joined({three, id9, "01 00"}), false, 0, 0},
        {joined({kUser1, kRoom2, "02 01"}), false, 0, 0},
        {joined({kUser1, kRoom2}), false, 0, 0},
        {QByteArray(), false, 0, 0},
    };
    for (const Case& c : cases) {
        ArgList args;
        ASSERT_TRUE(ArgList::fromByteArray(c.body, &args));
        // Opened after the body is parsed and anew for each row, so the counts below belong to one
        // fromArgs call.
        LogCapture log;
        const TypingStateBroadcast message = TypingStateBroadcast::fromArgs(args);
        EXPECT_EQ(message.isNull(), !c.valid) << toHex(c.body).toStdString();
        if (c.valid) {
            EXPECT_EQ(message.userId(), 1);
            EXPECT_EQ(message.roomId(), 2);
            EXPECT_TRUE(message.isTyping());
            EXPECT_EQ(message.editingTextMessageId(), c.editingTextMessageId);
            EXPECT_EQ(message.extraId(), c.extraId);
            EXPECT_EQ(log.count(), 0);
        } else {
            // A null message reports an extraId of 0, while an accepted body without that element
            // reports -1.
            EXPECT_EQ(message.userId(), 0);
            EXPECT_EQ(message.editingTextMessageId(), -1);
            EXPECT_EQ(message.extraId(), 0);
            EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Wrong args: \"") + args.toString() + "\""});
        }
    }
}

TEST(RootEventsTest, SingleElementEventsRequireTheirElementType)
{
    {
        LogCapture log;
        // The Int32 behind the string is surplus and ignored. It logs nothing either: the single
        // line expected below comes from the refused body.
        EXPECT_EQ(ServerErrorEvent::fromArgs(argsOf("1A 03 00 00 00 61 62 63 06 01 00 00 00")).explanation(),
                  QStringLiteral("abc"));
        const ArgList int32 = argsOf("06 01 00 00 00");
        const ServerErrorEvent refused = ServerErrorEvent::fromArgs(int32);
        EXPECT_TRUE(refused.isNull());
        EXPECT_TRUE(refused.explanation().isEmpty());
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("Wrong args: \"") + int32.toString() + "\""});
    }
    {
        LogCapture log;
        EXPECT_EQ(UdpCryptKeyChangedEvent::fromArgs(argsOf("18 01 00 00 00 6B")).udpCryptKey(), QByteArray("k"));
        // The payload is the one accepted above; just the tag differs, string instead of raw
        // bytes, and that is enough to refuse it.
        EXPECT_TRUE(UdpCryptKeyChangedEvent::fromArgs(argsOf("1A 01 00 00 00 6B")).isNull());
        EXPECT_TRUE(UdpCryptKeyChangedEvent::fromArgs(ArgList()).isNull());
        EXPECT_EQ(log.messages(QtCriticalMsg).size(), 2);
    }
    {
        LogCapture log;
        // This event has no elements of its own, so a stray Int32 and an empty list are both
        // accepted without a log line.
        EXPECT_FALSE(DataSyncRequiredEvent::fromArgs(argsOf("06 01 00 00 00")).isNull());
        EXPECT_FALSE(DataSyncRequiredEvent::fromArgs(ArgList()).isNull());
        EXPECT_EQ(log.count(), 0);
    }
}
