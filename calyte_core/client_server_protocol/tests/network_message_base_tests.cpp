/*
 * Tests what messages share below the concrete classes: their kind, null state and text form, the
 * request id sequence, and the hash of a session id. Small subclasses with empty argument lists
 * make the base behaviour testable without a real message body. Request ids are drawn both from
 * the process-wide counter, under several threads, and from a local sequence object that can start
 * near the integer limit.
 */
#include "NetworkMessage.h"
#include "RequestIdSequence.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <vector>

using namespace client_server_protocol;
using test_support::hex;
using test_support::toHex;

namespace {

class SampleRequest : public Request
{
public:
    using Request::Request;
    ArgList toArgs() const override { return ArgList(); }
};

class SampleResponse : public Response
{
public:
    using Response::Response;
    ArgList toArgs() const override { return ArgList(); }
};

// Overrides toString as well, since it sits directly on NetworkMessage, while the two samples
// above inherit the text form of Request or Response.
class SampleEvent : public NetworkMessage
{
public:
    using NetworkMessage::NetworkMessage;
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return QString(); }
};

}  // namespace

// Constructing with a type alone gives a null message with id 0 and no error. An error made from
// text prints code 1, and a default one prints code 0.
TEST(NetworkMessageBaseTest, KindsAndTextForms)
{
    const SampleRequest request(NetworkMessageType::LoginRequest, 5);
    const SampleRequest nullRequest(NetworkMessageType::LoginRequest);
    const SampleResponse response(NetworkMessageType::LoginResponse, 7, ResponseError());
    const SampleResponse failed(NetworkMessageType::LoginResponse, 7, ResponseError(QStringLiteral("abc")));
    const SampleResponse nullResponse(NetworkMessageType::LoginResponse);
    const SampleEvent event(NetworkMessageType::NudgeEvent, false);

    EXPECT_TRUE(request.isRequest());
    EXPECT_FALSE(request.isResponse());
    EXPECT_FALSE(response.isRequest());
    EXPECT_TRUE(response.isResponse());
    EXPECT_FALSE(event.isRequest());
    EXPECT_FALSE(event.isResponse());

    EXPECT_FALSE(request.isNull());
    EXPECT_TRUE(nullRequest.isNull());
    EXPECT_EQ(nullRequest.requestId(), 0);
    EXPECT_TRUE(nullResponse.isNull());
    EXPECT_EQ(nullResponse.requestId(), 0);
    EXPECT_FALSE(nullResponse.error().hasError());
    EXPECT_EQ(failed.error(), ResponseError(QStringLiteral("abc")));

    EXPECT_EQ(request.toString(), QStringLiteral("Request[m_requestId=5]"));
    EXPECT_EQ(nullRequest.toString(), QStringLiteral("Request[Null]"));
    EXPECT_EQ(response.toString(),
              QStringLiteral("Response[m_requestId=7, m_error=ResponseError[m_errorCode=0, m_errorText=]]"));
    EXPECT_EQ(failed.toString(),
              QStringLiteral("Response[m_requestId=7, m_error=ResponseError[m_errorCode=1, m_errorText=abc]]"));
    EXPECT_EQ(nullResponse.toString(), QStringLiteral("Response[Null]"));
}

TEST(NetworkMessageBaseTest, RequestIdsStartAtOneAndNeverRepeatAcrossThreads)
{
    // The only test that draws from the process-wide sequence.
    ASSERT_EQ(Request::nextRequestId(), 1);
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    // One vector per thread, created before the threads start, so each writes only its own element
    // and no lock is needed.
    std::vector<std::vector<int>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            ids[t].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(Request::nextRequestId());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const std::vector<int>& part : ids)
        all.insert(all.end(), part.begin(), part.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), size_t(kThreads * kPerThread));
    // Threads interleave their draws, so the merged list is sorted first. 1 was drawn above, so 8
    // * 20000 draws must fill 2 to 160001 without gap or repeat, and the next id is 160002.
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], int(i) + 2);
    EXPECT_EQ(Request::nextRequestId(), kThreads * kPerThread + 2);
}

TEST(NetworkMessageBaseTest, RequestIdSequenceWrapsInTwosComplement)
{
    // Starting at 2147483646, the second call gives 2147483647 and the third -2147483648, so ids
    // turn negative after the wrap.
    client_server_protocol_impl::RequestIdSequence sequence(std::numeric_limits<qint32>::max() - 1);
    EXPECT_EQ(sequence.next(), std::numeric_limits<qint32>::max() - 1);
    EXPECT_EQ(sequence.next(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(sequence.next(), std::numeric_limits<qint32>::min());
    EXPECT_EQ(sequence.next(), std::numeric_limits<qint32>::min() + 1);
}

// SHA-1 gives 20 bytes and the first 16 are kept; for abc the tail 9cd0d89d is dropped.
TEST(NetworkMessageBaseTest, UserSessionIdHashIsTheHeadOfTheSha1Digest)
{
    struct Case
    {
        QByteArray sessionId;
        const char* hash;
    };
    const Case cases[] = {
        {QByteArray(), "da39a3ee5e6b4b0d3255bfef95601890"},
        {QByteArray("abc"), "a9993e364706816aba3e25717850c26c"},
        {QByteArray(32, '\0'), "de8a847bff8c343d69b853a215e6ee77"},
    };
    for (const Case& c : cases) {
        const QByteArray hash = NetworkMessage::userSessionIdHash(c.sessionId);
        EXPECT_EQ(hash.size(), 16);
        // Both sides pass through toHex, so the spacing and letter case of the literals do not
        // matter.
        EXPECT_EQ(toHex(hash), toHex(hex(c.hash)));
    }
}
