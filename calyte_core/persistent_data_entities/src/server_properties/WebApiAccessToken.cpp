/*
 * Writes one token as a positional argument list and reads it back by index: user id at 0,
 * reserved value at 1, digest at 2. Append order and read indexes must change together; swapping
 * only the two Int64 appends would exchange their values without an error.
 */
#include "WebApiAccessToken.h"

#include "ArgList.h"

#include <QDebug>

WebApiAccessToken::WebApiAccessToken(qint64 userId, qint64 reservedValue,
                                     const QByteArray& tokenDataHash)
    : m_isNull(false)
    , m_userId(userId)
    , m_reservedValue(reservedValue)
    , m_tokenDataHash(tokenDataHash)
{
}

QByteArray WebApiAccessToken::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendInt64(m_userId);
    args.appendInt64(m_reservedValue);
    args.appendByteArray(m_tokenDataHash);
    return args.data();
}

WebApiAccessToken WebApiAccessToken::fromByteArray(const QByteArray& data)
{
    ArgList args;
    qint64 userId = 0;
    qint64 reservedValue = 0;
    QByteArray tokenDataHash;
    // The checks short-circuit, so the first item that fails ends the read and no partly filled
    // token is returned.
    if (!ArgList::fromByteArray(data, &args) || !args.getInt64(0, &userId)
        || !args.getInt64(1, &reservedValue) || !args.getByteArray(2, &tokenDataHash)) {
        qCritical() << "Wrong args";
        return WebApiAccessToken();
    }
    return WebApiAccessToken(userId, reservedValue, tokenDataHash);
}
