#include "PushTokensFetcher.h"

#include "GreenTimer.h"
#include "PushServiceEndpoints.h"
#include "PushTokenServerReply.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace push_notification_sender_impl {

namespace {

const QString& tokenServerPath()
{
    static const QString path = QStringLiteral("/pushtoken/api/v1/push_tokens");
    return path;
}

}  // namespace

PushTokensFetcher::PushTokensFetcher(QObject* parent)
    : QObject(parent)
    , m_timeoutMillis(kDefaultTimeoutMillis)
{
}

void PushTokensFetcher::startAndDeleteLater()
{
    // Whatever happens, the fetcher and any unfinished request are gone after the time-out; a
    // reply that finishes between the time-out and the deletion is not read.
    GreenTimer::singleShot(m_timeoutMillis, this, [this]() {
        for (QNetworkReply* reply : findChildren<QNetworkReply*>())
            reply->disconnect(this);
        deleteLater();
    });

    QUrl tokenServerUrl = PushServiceEndpoints::current().pushTokenServiceUrl();
    tokenServerUrl.setPath(tokenServerPath());

    // No service address is set: nothing leaves the process, and the start said so once.
    if (tokenServerUrl.host().isEmpty())
        return;

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("calyte-version"),
                       Version::fromString(QCoreApplication::applicationVersion()).toMajorMinorPatchBuildString());
    tokenServerUrl.setQuery(query);

    auto* networkAccessManager = new QNetworkAccessManager(this);
    networkAccessManager->setAutoDeleteReplies(true);
    QNetworkReply* reply = networkAccessManager->get(QNetworkRequest(tokenServerUrl));
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { onTokensReplyFinished(reply); });
}

void PushTokensFetcher::onTokensReplyFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        logUnreachable(reply->request().url());
        return;
    }
    const PushTokenServerReply serverReply = PushTokenServerReply::fromJson(reply->readAll());
    emit done(serverReply.pushTokens());
    qDebug() << "Push tokens received successfully from pushtoken server";
    deleteLater();
}

void PushTokensFetcher::logUnreachable(const QUrl& url)
{
    // The query holds the server's version; it is never logged.
    const QString address = url.toString().section(QLatin1Char('?'), 0, 0);
    qWarning().nospace().noquote() << "Can't access the pushtoken API at: " << '"' << address << '"'
                                   << ". Likely you need to open this address in the firewall."
                                   << " Push notifications for mobile clients will not work until this issue is "
                                      "resolved.";
}

}  // namespace push_notification_sender_impl
