#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

// An access token of a push service with the time it stops being valid. The token bytes never
// appear in any text, only their size.
class PushToken
{
public:
    // The null token.
    PushToken() = default;
    // Not null, whatever the bytes are.
    PushToken(const QByteArray& accessToken, const QDateTime& expiresAt);

    bool isNull() const { return m_isNull; }
    // As it goes after "Bearer " in a push request.
    const QByteArray& accessToken() const { return m_accessToken; }
    const QDateTime& expiresAt() const { return m_expiresAt; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_accessToken;
    QDateTime m_expiresAt;
};

Q_DECLARE_METATYPE(PushToken)
