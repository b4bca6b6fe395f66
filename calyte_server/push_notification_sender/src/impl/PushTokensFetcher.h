#pragma once

#include "PushTokens.h"

#include <QObject>

class QNetworkReply;

namespace push_notification_sender_impl {

// Asks the push-token service for the current APNs and FCM access tokens, reports them once
// through done() and deletes itself, at the latest when its time-out has passed. Construct it
// with its owner as parent, connect done(), call startAndDeleteLater() once and do not touch it
// afterwards.
class PushTokensFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMillis = 1500;

    explicit PushTokensFetcher(QObject* parent);

    // Set before the start (tests).
    void setTimeoutMillis(int milliseconds) { m_timeoutMillis = milliseconds; }

    void startAndDeleteLater();

signals:
    // Only for a reply without transport or HTTP error; either token may be null.
    void done(const PushTokens& pushTokens);

private:
    void onTokensReplyFinished(QNetworkReply* reply);
    static void logUnreachable(const QUrl& url);

    int m_timeoutMillis;
};

}  // namespace push_notification_sender_impl
