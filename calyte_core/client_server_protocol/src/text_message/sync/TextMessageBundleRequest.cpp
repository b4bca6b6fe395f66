/*
 * Turns a bundle request into text by hand, because the body declares its map as not printed.
 */
#include "TextMessageBundleRequest.h"

#include <QStringList>

namespace client_server_protocol {

QString TextMessageBundleRequest::toString() const
{
    QStringList entries;
    // QMap iterates in ascending key order, so the text is stable: 7 to 120 and 9 to 45 give
    // [7=120, 9=45], an empty map [].
    for (auto it = m_roomIdToMinTextMessageIdMap.cbegin(); it != m_roomIdToMinTextMessageIdMap.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char('=') + QString::number(it.value()));
    ToStringHelper helper(type().name());
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("requestId()"), QString::number(requestId()));
    helper.append(QStringLiteral("m_roomIdToMinTextMessageIdMap"),
                  QLatin1Char('[') + entries.join(QLatin1String(", ")) + QLatin1Char(']'));
    return helper.toString();
}

}  // namespace client_server_protocol
