#pragma once

#include <QString>
#include <QUrl>

// The service account of an organisation's own Firebase project, from its custom Android push
// options.
class FirebaseCredentials
{
public:
    // The null record.
    FirebaseCredentials() = default;
    // The token URI is parsed in tolerant mode. The private key is PEM text whose line breaks may
    // be written as backslash and "n".
    FirebaseCredentials(const QString& projectId, const QString& privateKeyId, const QString& privateKey,
                        const QString& clientEmail, const QString& tokenUri);

    bool isNull() const { return m_isNull; }
    const QString& projectId() const { return m_projectId; }
    const QString& privateKeyId() const { return m_privateKeyId; }
    const QString& privateKey() const { return m_privateKey; }
    const QString& clientEmail() const { return m_clientEmail; }
    const QUrl& tokenUri() const { return m_tokenUri; }

private:
    bool m_isNull = true;
    QString m_projectId;
    QString m_privateKeyId;
    QString m_privateKey;
    QString m_clientEmail;
    QUrl m_tokenUri;
};
