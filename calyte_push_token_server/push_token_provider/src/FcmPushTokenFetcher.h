#pragma once

#include "FirebaseCredentials.h"
#include "PushToken.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;

// Gets the OAuth 2.0 access token of the FCM HTTP v1 API for a service account: posts a signed
// JWT assertion (RS256) as a JWT-bearer grant to the account's token URI, reports the token once
// through done() and deletes itself. Construct it with its owner as parent, connect done(), call
// startAndDeleteLater() once and do not touch it afterwards.
class FcmPushTokenFetcher : public QObject
{
    Q_OBJECT

public:
    FcmPushTokenFetcher(const FirebaseCredentials& credentials, QObject* parent);
    ~FcmPushTokenFetcher() override;

    // 1500 ms unless set before the start (tests).
    void setTimeoutMillis(int milliseconds) { m_timeoutMillis = milliseconds; }

    void startAndDeleteLater();

signals:
    // A valid token and an empty text, or a null token and the reason.
    void done(const PushToken& fcmPushToken, const QString& errorString);

private slots:
    void onNetworkReplyFinished();
    void finalize(const PushToken& token, const QString& errorText);

private:
    QString createAssertion() const;
    static PushToken parseResponse(const QByteArray& body, QString* errorText);

    FirebaseCredentials m_credentials;
    int m_timeoutMillis;
    bool m_isFinished;
    QPointer<QNetworkReply> m_reply;
};
