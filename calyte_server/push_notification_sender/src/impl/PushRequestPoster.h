#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QNetworkAccessManager;
class QNetworkRequest;
class QUrl;

namespace push_notification_sender_impl {

// Sends every push request of the process through one HTTP client, whose connection cache keeps
// the connections to the push services open between pushes, and logs what goes wrong. Nothing is
// retried and nothing is reported back. Main thread only.
class PushRequestPoster : public QObject
{
    Q_OBJECT

public:
    // The path of an APNs request up to its device token, which no log line shows.
    static const QString& apnsDevicePath();

    // Built on first use, deleted when the application object goes.
    static PushRequestPoster* global();

    // The request carries its address and every header; the body is the JSON, indented.
    void post(const QNetworkRequest& request, const QJsonObject& json);

private:
    PushRequestPoster();

    void onSslErrors(const QList<QSslError>& errors);
    void onNetworkReplyFinished();

    // The text with the APNs device token of the address replaced by its size.
    static QString withoutDeviceToken(const QString& text, const QUrl& url);

    QNetworkAccessManager* m_networkAccessManager;
};

}  // namespace push_notification_sender_impl
