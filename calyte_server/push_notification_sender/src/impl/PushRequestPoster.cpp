/*
 * Posts JSON bodies through one shared network access manager and handles each reply by signal, so
 * the caller never waits for an answer. A successful reply is dropped unread; a failed one is
 * logged with its error and body, after the device token found in the request's path has been
 * masked.
 */
#include "PushRequestPoster.h"

#include "NetworkToStringHelper.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace push_notification_sender_impl {

const QString& PushRequestPoster::apnsDevicePath()
{
    static const QString path = QStringLiteral("/3/device/");
    return path;
}

PushRequestPoster* PushRequestPoster::global()
{
    // Lives until the process ends: deleting its HTTP client while the application object goes
    // would race the client's own thread, which may still be closing connections.
    static PushRequestPoster* const poster = new PushRequestPoster();
    return poster;
}

PushRequestPoster::PushRequestPoster()
    : m_networkAccessManager(new QNetworkAccessManager(this))
{
    // Replies delete themselves after finished, so the handler must read what it needs before it
    // returns and keep no pointer to them.
    m_networkAccessManager->setAutoDeleteReplies(true);
}

void PushRequestPoster::post(const QNetworkRequest& request, const QJsonObject& json)
{
    QNetworkReply* reply = m_networkAccessManager->post(request, QJsonDocument(json).toJson(QJsonDocument::Indented));
    // Connecting after the post is early enough, since the reply's signals come from the event
    // loop later.
    connect(reply, &QNetworkReply::sslErrors, this, &PushRequestPoster::onSslErrors);
    connect(reply, &QNetworkReply::finished, this, &PushRequestPoster::onNetworkReplyFinished);
}

void PushRequestPoster::onSslErrors(const QList<QSslError>& errors)
{
    // Not ignored: the request fails and its end is logged once more.
    qCritical().noquote() << NetworkToStringHelper::toString(errors);
}

void PushRequestPoster::onNetworkReplyFinished()
{
    // The reply is known only through sender(), so this slot works only when a reply's signal
    // invokes it, not when called directly.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr || reply->error() == QNetworkReply::NoError)
        return;
    const QUrl url = reply->request().url();
    qWarning() << "Cannot send push notification:" << withoutDeviceToken(reply->errorString(), url) << ";"
               << withoutDeviceToken(QString::fromUtf8(reply->readAll()), url);
}

QString PushRequestPoster::withoutDeviceToken(const QString& text, const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    // Addresses with another path carry no token in this place, so their text is returned as it
    // is.
    if (!path.startsWith(apnsDevicePath()))
        return text;
    const QString encodedToken = path.mid(apnsDevicePath().size());
    const QString token = QUrl::fromPercentEncoding(encodedToken.toUtf8());
    // Replacing an empty string would insert the marker between all characters of the text.
    if (token.isEmpty())
        return text;
    const QString size = QStringLiteral("<deviceToken.size()=%1>").arg(token.size());
    QString result = text;
    // The text may quote the token as sent or decoded, so both forms are masked: for the path
    // "/3/device/ab%2Bc" both "ab%2Bc" and "ab+c" become "<deviceToken.size()=4>".
    result.replace(encodedToken, size);
    result.replace(token, size);
    return result;
}

}  // namespace push_notification_sender_impl
