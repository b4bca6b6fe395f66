#include "PushRequestPoster.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <mutex>

namespace push_notification_sender_impl {

namespace {

PushRequestPoster* g_poster = nullptr;

void deleteGlobalPoster()
{
    delete g_poster;
    g_poster = nullptr;
}

// Stand-in for NetworkToStringHelper::toString of the server core, not built yet; the same text.
QString sslErrorsText(const QList<QSslError>& errors)
{
    const QMetaEnum names = QMetaEnum::fromType<QSslError::SslError>();
    QStringList texts;
    for (const QSslError& error : errors) {
        const char* name = names.valueToKey(error.error());
        texts.append(QStringLiteral("QSslError[error=%1, errorString=%2]")
                         .arg(name != nullptr ? QString::fromLatin1(name) : QString::number(error.error()),
                              error.errorString()));
    }
    return QLatin1Char('{') + texts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

const QString& PushRequestPoster::apnsDevicePath()
{
    static const QString path = QStringLiteral("/3/device/");
    return path;
}

PushRequestPoster* PushRequestPoster::global()
{
    static std::once_flag once;
    std::call_once(once, []() {
        g_poster = new PushRequestPoster();
        // Its HTTP client must go while the application object still stands.
        qAddPostRoutine(deleteGlobalPoster);
    });
    return g_poster;
}

PushRequestPoster::PushRequestPoster()
    : m_networkAccessManager(new QNetworkAccessManager(this))
{
    m_networkAccessManager->setAutoDeleteReplies(true);
}

void PushRequestPoster::post(const QNetworkRequest& request, const QJsonObject& json)
{
    QNetworkReply* reply = m_networkAccessManager->post(request, QJsonDocument(json).toJson(QJsonDocument::Indented));
    connect(reply, &QNetworkReply::sslErrors, this, &PushRequestPoster::onSslErrors);
    connect(reply, &QNetworkReply::finished, this, &PushRequestPoster::onNetworkReplyFinished);
}

void PushRequestPoster::onSslErrors(const QList<QSslError>& errors)
{
    // Not ignored: the request fails and its end is logged once more.
    qCritical().noquote() << sslErrorsText(errors);
}

void PushRequestPoster::onNetworkReplyFinished()
{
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
    if (!path.startsWith(apnsDevicePath()))
        return text;
    const QString encodedToken = path.mid(apnsDevicePath().size());
    const QString token = QUrl::fromPercentEncoding(encodedToken.toUtf8());
    if (token.isEmpty())
        return text;
    const QString size = QStringLiteral("<deviceToken.size()=%1>").arg(token.size());
    QString result = text;
    result.replace(encodedToken, size);
    result.replace(token, size);
    return result;
}

}  // namespace push_notification_sender_impl
