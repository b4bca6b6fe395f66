#pragma once

#include "CalyteServerHealth.h"
#include "MessageBody.h"
#include "ServerHealthSerializer.h"

namespace client_server_protocol {

namespace message_body::wire {

// The health record in the serializer's form; a form that does not decode leaves the record null
// for the response to refuse.
struct HealthOrNull
{
    static constexpr int width = 1;
    static void write(ArgList* args, const CalyteServerHealth& value)
    {
        args->appendByteArray(ServerHealthSerializer::toByteArray(value));
    }
    static bool read(ArgReader* reader, CalyteServerHealth* value)
    {
        const QByteArray bytes = reader->nextByteArray();
        if (!reader->hasError())
            ServerHealthSerializer::fromByteArray(bytes, value);
        return true;
    }
};

}  // namespace message_body::wire

// The server's health sample, version, accepted protocol versions, uptime and counts of
// connections and sessions. No error item and no error form. The uptime and the two counts are
// read only from a body of at least eight items; a health record that is empty or does not decode
// makes the body bad.
class ServerHealthResponse : public ResponseOf<ServerHealthResponse, ErrorItem::Absent>
{
public:
    ServerHealthResponse() = default;
    ServerHealthResponse(int requestId, const CalyteServerHealth& health, const QString& version,
                         qint16 minProtocolVersion, qint16 maxProtocolVersion, qint64 uptimeInMillis,
                         int numberOfTcpConnections, int numberOfUserSessions)
        : ResponseOf(requestId, ResponseError())
        , m_calyteServerHealth(health)
        , m_calyteServerVersion(version)
        , m_calyteServerMinProtocolVersion(minProtocolVersion)
        , m_calyteServerMaxProtocolVersion(maxProtocolVersion)
        , m_calyteServerUptimeInMillis(uptimeInMillis)
        , m_numberOfTcpConnections(numberOfTcpConnections)
        , m_numberOfUserSessions(numberOfUserSessions)
    {
    }

    const CalyteServerHealth& calyteServerHealth() const { return m_calyteServerHealth; }
    const QString& calyteServerVersion() const { return m_calyteServerVersion; }
    qint16 calyteServerMinProtocolVersion() const { return m_calyteServerMinProtocolVersion; }
    qint16 calyteServerMaxProtocolVersion() const { return m_calyteServerMaxProtocolVersion; }
    qint64 calyteServerUptimeInMillis() const { return m_calyteServerUptimeInMillis; }
    qint32 numberOfTcpConnections() const { return m_numberOfTcpConnections; }
    qint32 numberOfUserSessions() const { return m_numberOfUserSessions; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(HealthOrNull, m_calyteServerHealth), CALYTE_ITEM(m_calyteServerVersion),
                           CALYTE_ITEM(m_calyteServerMinProtocolVersion), CALYTE_ITEM(m_calyteServerMaxProtocolVersion),
                           CALYTE_ITEM(m_calyteServerUptimeInMillis).whenListHasAtLeast(kListSizeWithCounts),
                           CALYTE_ITEM(m_numberOfTcpConnections).whenListHasAtLeast(kListSizeWithCounts),
                           CALYTE_ITEM(m_numberOfUserSessions).whenListHasAtLeast(kListSizeWithCounts));
    }

    static ServerHealthResponse fromArgs(const ArgList& args);

private:
    static constexpr qint64 kListSizeWithCounts = 8;

    CalyteServerHealth m_calyteServerHealth;
    QString m_calyteServerVersion;
    qint16 m_calyteServerMinProtocolVersion = 0;
    qint16 m_calyteServerMaxProtocolVersion = 0;
    qint64 m_calyteServerUptimeInMillis = 0;
    qint32 m_numberOfTcpConnections = 0;
    qint32 m_numberOfUserSessions = 0;
};

}  // namespace client_server_protocol
