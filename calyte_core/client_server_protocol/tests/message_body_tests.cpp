/*
 * Exercises a message body declared with a secret record, a constant filler and an item that is
 * read only at one exact list length. A probe class supplies that body and borrows an existing
 * message type, so it can be serialised and printed like a real message. The test writes one
 * probe, checks its arguments and text, then feeds hand-built argument lists back through the
 * shared round-trip helper.
 */
#include "MessageRoundTrip.h"
#include "UserSessionDiagnosticSettings.h"

using namespace client_server_protocol;
using message_test::Body;
using message_test::wrongArgs;

namespace {

// Modifiers of the declared body that the family tests do not reach, on a stand-in class that
// borrows a type without a class of its own.
class BodyProbe;

}  // namespace

namespace client_server_protocol {
// Stands before the class definition because a specialisation must be declared before anything
// instantiates the template for this type.
template <>
struct MessageTypeOf<BodyProbe>
{
    static constexpr NetworkMessageType::Value type = NetworkMessageType::CameraSnapshotBroadcast;
};
}  // namespace client_server_protocol

namespace {

class BodyProbe : public NetworkMessageOf<BodyProbe>
{
public:
    BodyProbe() = default;
    BodyProbe(const UserSessionDiagnosticSettings& settings, qint64 exact)
        : NetworkMessageOf(NotNull())
        , m_settings(settings)
        , m_exact(exact)
    {
    }

    const UserSessionDiagnosticSettings& settings() const { return m_settings; }
    qint64 exact() const { return m_exact; }

    static auto body()
    {
        // On reading, m_exact comes from the list only when it has exactly three elements; with
        // two or four it becomes 7. The filler is written as -1, but a reader accepts another
        // Int32, such as 0.
        return declareBody(CALYTE_ITEM(m_settings).holdsSecret(), CALYTE_FILLER(Int32, -1),
                           CALYTE_ITEM(m_exact).whenListHasExactly(3, 7));
    }

private:
    UserSessionDiagnosticSettings m_settings;
    qint64 m_exact = 0;
};

}  // namespace

TEST(MessageBodyTest, FillerExactLengthAndRecordHoldingASecret)
{
    const UserSessionDiagnosticSettings settings = UserSessionDiagnosticSettings::fromByteArray(
        ArgList(Body().boolean(true).boolean(false).boolean(true)).data());
    const BodyProbe probe(settings, 5);
    const ArgList written = probe.toArgs();
    EXPECT_EQ(written.data(), ArgList(Body().bytes(settings.toByteArray()).int32(-1).int64(5)).data());
    EXPECT_EQ(probe.toString(), QStringLiteral("CameraSnapshotBroadcast[m_settings=") + settings.toString()
                                    + QStringLiteral(", m_exact=5]"));

    const QByteArray settingsBytes = settings.toByteArray();
    message_test::expectBodyCases<BodyProbe>({
        {"exactly three items", written, false,
         [&](const BodyProbe& m) {
             EXPECT_EQ(m.settings().toByteArray(), settingsBytes);
             EXPECT_EQ(m.exact(), 5);
         },
         {}},
        {"two items: the exact item absent", Body().bytes(settingsBytes).int32(0), false,
         [](const BodyProbe& m) { EXPECT_EQ(m.exact(), 7); }, {}},
        {"four items: the exact item not read", Body().bytes(settingsBytes).int32(0).string(QString()).int8(0), false,
         [](const BodyProbe& m) { EXPECT_EQ(m.exact(), 7); }, {}},
        {"a filler of the wrong type, the record by size", Body().bytes(settingsBytes).int64(0), true, nullptr,
         {wrongArgs(QStringLiteral("ArgList[ByteArray.size()=%1, Int64:0]").arg(settingsBytes.size()))}},
    });
}
