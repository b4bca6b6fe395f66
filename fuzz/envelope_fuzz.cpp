// The client-server envelope, plain and compressed: what decodes clones to its own class and
// re-encodes, plain and compressed, to bytes that decode to the same message.
#include "ArgsDataCompression.h"
#include "ByteArrayWriter.h"
#include "FuzzSupport.h"
#include "NetworkMessage.h"
#include "NetworkMessageClasses.h"

#include <memory>

using namespace client_server_protocol;

namespace {

QByteArray encode(const NetworkMessage& message, bool compressed)
{
    return message.toByteArray(compressed);
}

}  // namespace

QList<QByteArray> fuzzSeeds()
{
    const QString longText(400, QLatin1Char('e'));
    // Put together by hand in the order mark, real type, compressed arguments. The arguments come
    // from a text of 400 equal letters, which compresses well.
    ByteArrayWriter compressed;
    compressed.writeUInt16(quint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
    compressed.writeUInt16(quint16(NetworkMessageType::ServerErrorEvent));
    compressed.writeByteArray(
        client_server_protocol_impl::ArgsDataCompression::compress(ServerErrorEvent(longText).toArgs().data()));
    return {
        DataSyncRequiredEvent().toByteArray(false),
        ServerErrorEvent(QStringLiteral("explanation")).toByteArray(false),
        TypingStateBroadcast(1, 2, true, 3, 4).toByteArray(false),
        UdpCryptKeyChangedEvent(QByteArray(32, 'k')).toByteArray(false),
        compressed.data(),
    };
}

void fuzzOne(const QByteArray& data)
{
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(data));
    if (!message)
        return;
    // The clone is owned here. Comparing types catches a class that inherits clone from another
    // and so returns a message of the wrong type.
    const std::unique_ptr<NetworkMessage> copy(message->clone());
    fuzzCheck(copy != nullptr && copy->type() == message->type(), "a decoded message does not clone");
    // The uncompressed encoding is the reference for the clone and for both round trips below.
    const QByteArray plain = encode(*message, false);
    fuzzCheck(encode(*copy, false) == plain, "a clone encodes differently");
    (void)message->toString();
    // A message can decode and still be null. It has to clone and give a text, but no round trip
    // is asked of it.
    if (message->isNull())
        return;
    for (const bool compressed : {false, true}) {
        const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(encode(*message, compressed)));
        fuzzCheck(again != nullptr, "a re-encoded message does not decode");
        // Encoded without compression in both passes, so the contents are compared and not the
        // compressed bytes.
        fuzzCheck(encode(*again, false) == plain, "a re-encoded message decodes to another");
    }
}
