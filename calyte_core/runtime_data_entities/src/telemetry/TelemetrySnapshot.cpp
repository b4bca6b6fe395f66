/*
 * Packs a telemetry sample into a field-map blob for sending, rebuilds it on the receiving side,
 * and renders it as diagnostic text.
 */
#include "TelemetrySnapshot.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace {

// Writer and reader share this key; changing it makes blobs written under the old key read as 0.
constexpr qint16 kTcpConnectionCountField = 0;

}  // namespace

QByteArray TelemetrySnapshot::toByteArray() const
{
    ArgMap map;
    map.insertInt32(kTcpConnectionCountField, m_tcpConnectionCount);
    return map.toByteArray();
}

TelemetrySnapshot TelemetrySnapshot::fromByteArray(const QByteArray& data)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(data, &map)) {
        qCritical() << "Wrong serializedTelemetrySnapshot format";
        return TelemetrySnapshot();
    }
    // A valid map without the counter gives 0, the same value as the default snapshot.
    return TelemetrySnapshot(map.getInt32(kTcpConnectionCountField, 0));
}

QString TelemetrySnapshot::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_tcpConnectionCount"), QString::number(m_tcpConnectionCount));
    return helper.toString();
}
