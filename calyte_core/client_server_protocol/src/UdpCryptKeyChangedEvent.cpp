/*
 * Wraps the session's UDP key as a single ByteArray argument and unwraps it again. fromArgs()
 * reports a key it could not read as a null event, so a receiver has to look at isNull() before it
 * takes the key.
 */
#include "UdpCryptKeyChangedEvent.h"

#include "DecodingLog.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace client_server_protocol {

UdpCryptKeyChangedEvent::UdpCryptKeyChangedEvent()
    : NetworkMessage(NetworkMessageType::UdpCryptKeyChangedEvent, true)
{
}

UdpCryptKeyChangedEvent::UdpCryptKeyChangedEvent(const QByteArray& udpCryptKey)
    : NetworkMessage(NetworkMessageType::UdpCryptKeyChangedEvent, false)
    , m_udpCryptKey(udpCryptKey)
{
}

ArgList UdpCryptKeyChangedEvent::toArgs() const
{
    ArgList args;
    args.appendByteArray(m_udpCryptKey);
    return args;
}

QString UdpCryptKeyChangedEvent::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_isNull"), isNull());
    helper.append(QStringLiteral("m_udpCryptKey.size()"), QString::number(m_udpCryptKey.size()));
    return helper.toString();
}

UdpCryptKeyChangedEvent UdpCryptKeyChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray udpCryptKey;
    if (!args.getByteArray(0, &udpCryptKey)) {
        if (DecodingLog::allowsWrongArgs())
            qCritical() << "Wrong args:" << args.toString();
        return UdpCryptKeyChangedEvent();
    }
    // The size of the key is not examined here: whatever getByteArray() accepts becomes a non-null
    // event, so isNull() says nothing about the key's length.
    return UdpCryptKeyChangedEvent(udpCryptKey);
}

}  // namespace client_server_protocol
