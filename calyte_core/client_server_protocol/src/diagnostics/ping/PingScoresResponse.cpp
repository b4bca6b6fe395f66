/*
 * Packs ping scores into entries of fixed size and unpacks them again, so the raw form can do
 * without a count: the reader goes on until less than a whole entry is left. The printed text
 * walks the map itself, because the declared item is kept out of the text.
 */
#include "PingScoresResponse.h"

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"

namespace client_server_protocol {

namespace {

// 8 bytes of user id, 2 of latency and 2 of jitter; the writes and reads below must add up to it.
constexpr qint64 kEntrySize = 12;

}  // namespace

QByteArray PingScoresResponse::toByteArray(const QMultiMap<long long, PingScore>& pingScores)
{
    ByteArrayWriter writer;
    for (auto it = pingScores.cbegin(); it != pingScores.cend(); ++it) {
        writer.writeInt64(it.key());
        writer.writeInt16(it.value().latencyInMillis());
        writer.writeInt16(it.value().jitterInMillis());
    }
    return writer.data();
}

QMultiMap<long long, PingScore> PingScoresResponse::fromByteArray(const QByteArray& bytes)
{
    QMultiMap<long long, PingScore> pingScores;
    ByteArrayReader reader(&bytes);
    // Of 30 bytes, two entries are read and the last 6 bytes are left.
    while (reader.bytesLeft() >= kEntrySize) {
        const qint64 userId = reader.readInt64();
        const qint16 latencyInMillis = reader.readInt16();
        const qint16 jitterInMillis = reader.readInt16();
        pingScores.insert(userId, PingScore(latencyInMillis, jitterInMillis));
    }
    return pingScores;
}

QString PingScoresResponse::toString() const
{
    ToStringHelper helper(type().name(), Response::toString());
    for (auto it = m_pingScores.cbegin(); it != m_pingScores.cend(); ++it)
        helper.append(QString::number(it.key()), it.value().toString());
    return helper.toString();
}

}  // namespace client_server_protocol
