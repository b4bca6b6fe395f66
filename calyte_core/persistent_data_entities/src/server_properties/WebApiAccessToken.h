#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One user's Web API access token, kept as the SHA-1 digest of the token data only.
class WebApiAccessToken
{
public:
    // The null token.
    WebApiAccessToken() = default;
    WebApiAccessToken(qint64 userId, qint64 reservedValue, const QByteArray& tokenDataHash);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    // Carried through the stored form unchanged; issued tokens hold -1.
    qint64 reservedValue() const { return m_reservedValue; }
    const QByteArray& tokenDataHash() const { return m_tokenDataHash; }

    // Empty for the null token, else Int64, Int64, ByteArray.
    QByteArray toByteArray() const;
    // The null token, after a critical log line, when the data cannot be read.
    static WebApiAccessToken fromByteArray(const QByteArray& data);

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_reservedValue = 0;
    QByteArray m_tokenDataHash;
};
