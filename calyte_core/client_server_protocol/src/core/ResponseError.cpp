/*
 * Turns a response's error state into bytes and back. toByteArray() writes nothing for code 0, and
 * fromByteArray() maps empty input back to the default object, so success needs no payload. Other
 * codes travel with their text, in an order both methods must share.
 */
#include "ResponseError.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "DecodingLog.h"
#include "StringUtil.h"
#include "ToStringHelper.h"

#include <QDebug>

namespace client_server_protocol {

ResponseError::ResponseError(const QString& errorText)
    : m_errorCode(1)
    , m_errorText(errorText)
{
}

ResponseError::ResponseError(qint8 errorCode, const QString& errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

QByteArray ResponseError::toByteArray() const
{
    if (m_errorCode == 0)
        return QByteArray();
    ArgList args;
    args.appendInt8(m_errorCode);
    args.appendString(m_errorText);
    return args.data();
}

ResponseError ResponseError::fromByteArray(const QByteArray& serializedResponseError)
{
    if (serializedResponseError.isEmpty())
        return ResponseError();
    ArgList args;
    if (!ArgList::fromByteArray(serializedResponseError, &args)) {
        // Static, so one limiter covers all calls instead of starting afresh on each.
        static LogRateLimiter limiter(QStringLiteral("Unreadable response errors"));
        if (limiter.allow())
            qCritical() << "Invalid serializedResponseError";
        return ResponseError();
    }
    ArgReader it(args);
    // One hasError() check covers both reads, so neither value may be used before it.
    const qint8 errorCode = it.nextInt8();
    const QString errorText = it.nextString();
    if (it.hasError()) {
        if (DecodingLog::allowsWrongArgs())
            qCritical() << QString(QStringLiteral("Wrong args; it=") + it.toString());
        return ResponseError();
    }
    return ResponseError(errorCode, errorText);
}

QString ResponseError::toString() const
{
    // Q_FUNC_INFO gives the enclosing function's signature, so the class name comes out right only
    // inside a member.
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(QString::fromUtf8(Q_FUNC_INFO)));
    helper.append(QStringLiteral("m_errorCode"), QString::number(m_errorCode));
    helper.append(QStringLiteral("m_errorText"), m_errorText);
    return helper.toString();
}

}  // namespace client_server_protocol
