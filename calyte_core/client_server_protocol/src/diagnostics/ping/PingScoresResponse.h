#pragma once

#include "MessageBody.h"
#include "PingScore.h"

#include <QByteArray>
#include <QMultiMap>

namespace client_server_protocol {

// One score per connected session, by user id, in a raw form of 12-byte entries. No error item.
class PingScoresResponse : public ResponseOf<PingScoresResponse, ErrorItem::Absent>
{
public:
    PingScoresResponse() = default;
    PingScoresResponse(int requestId, const QMultiMap<long long, PingScore>& pingScores)
        : ResponseOf(requestId, ResponseError())
        , m_pingScores(pingScores)
    {
    }

    // The scores of one user id, latest inserted first.
    const QMultiMap<long long, PingScore>& pingScores() const { return m_pingScores; }

    // The message's wire form, which the raw form's writer would hide.
    using NetworkMessage::toByteArray;

    // Per entry: user id (8 bytes), latency, jitter (2 bytes each), little-endian, in the map's
    // order; no count or terminator.
    static QByteArray toByteArray(const QMultiMap<long long, PingScore>& pingScores);
    // Inserts the entries in turn, so one user's scores come back in the reverse of their byte
    // order; a tail shorter than an entry is ignored. Never fails.
    static QMultiMap<long long, PingScore> fromByteArray(const QByteArray& bytes);
    // For the declared item: reading never fails.
    static bool fromByteArray(const QByteArray& bytes, QMultiMap<long long, PingScore>* pingScores)
    {
        *pingScores = fromByteArray(bytes);
        return true;
    }

    static auto body() { return declareBody(CALYTE_ITEM_AS(Serialized<PingScoresResponse>, m_pingScores).notPrinted()); }

    // One item per score, labelled with its user id, in the raw form's order.
    QString toString() const override;

private:
    QMultiMap<long long, PingScore> m_pingScores;
};

}  // namespace client_server_protocol
