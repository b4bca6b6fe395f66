#pragma once

#include <QByteArray>
#include <QString>

// The operator's own Firebase project: its identity for Android clients and the credentials of
// the service account the server sends with.
class CustomPushOptionsForAndroid
{
public:
    // The null record.
    CustomPushOptionsForAndroid() = default;
    CustomPushOptionsForAndroid(const QString& projectId, const QString& applicationId,
                                const QString& apiKey, const QString& privateKeyId,
                                const QString& privateKey, const QString& clientEmail,
                                const QString& tokenUri);

    bool isNull() const { return m_isNull; }
    const QString& projectId() const { return m_projectId; }
    const QString& applicationId() const { return m_applicationId; }
    const QString& apiKey() const { return m_apiKey; }
    const QString& privateKeyId() const { return m_privateKeyId; }
    // The service account's private key, PEM text.
    const QString& privateKey() const { return m_privateKey; }
    const QString& clientEmail() const { return m_clientEmail; }
    const QString& tokenUri() const { return m_tokenUri; }

    // Empty for the null record, else seven Strings.
    QByteArray toByteArray() const;
    // Empty data gives the null record silently; unreadable data the null record after a
    // critical log line.
    static CustomPushOptionsForAndroid fromByteArray(const QByteArray& data);

    // The keys appear by their length only.
    QString toString() const;

    bool operator==(const CustomPushOptionsForAndroid& other) const;
    bool operator!=(const CustomPushOptionsForAndroid& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    QString m_projectId;
    QString m_applicationId;
    QString m_apiKey;
    QString m_privateKeyId;
    QString m_privateKey;
    QString m_clientEmail;
    QString m_tokenUri;
};
