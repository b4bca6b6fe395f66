/*
 * Exchanges a signed assertion for an access token in one HTTP POST driven by the event loop of
 * the object's thread. The start arms the time-out and sends the form; a time-out, a refused URI,
 * a network error and a parsed reply then all end in finalize(). There m_isFinished lets the first
 * outcome through and drops later ones, so done() is emitted at most once before the object
 * schedules its own deletion.
 */
#include "FcmPushTokenFetcher.h"

#include "GreenTimer.h"
#include "JsonReader.h"
#include "JsonWebToken.h"
#include "PrivateKey.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

using push_token_provider_impl::JsonWebToken;
using push_token_provider_impl::PrivateKey;

namespace {

// Covers the whole exchange, as the timer starts before the assertion is signed.
constexpr int kDefaultTimeoutMillis = 1500;
constexpr qint64 kAssertionLifetimeSeconds = 3600;

const QString& grantType()
{
    static const QString type = QStringLiteral("urn:ietf:params:oauth:grant-type:jwt-bearer");
    return type;
}

// createAssertion() joins these with blanks into one claim, the form in which OAuth takes a list
// of scopes.
const QStringList& scope()
{
    static const QStringList urls = {
        QStringLiteral("https://www.googleapis.com/auth/cloud-platform"),
        QStringLiteral("https://www.googleapis.com/auth/datastore"),
        QStringLiteral("https://www.googleapis.com/auth/devstorage.read_write"),
        QStringLiteral("https://www.googleapis.com/auth/firebase"),
        QStringLiteral("https://www.googleapis.com/auth/identitytoolkit"),
        QStringLiteral("https://www.googleapis.com/auth/userinfo.email"),
    };
    return urls;
}

}  // namespace

FcmPushTokenFetcher::FcmPushTokenFetcher(const FirebaseCredentials& credentials, QObject* parent)
    : QObject(parent)
    , m_credentials(credentials)
    , m_timeoutMillis(kDefaultTimeoutMillis)
    , m_isFinished(false)
{
}

// m_reply is null before the post and again once the reply is deleted, since QPointer clears
// itself. The reply belongs to the access manager, a child of this object, and so outlives this
// destructor body.
FcmPushTokenFetcher::~FcmPushTokenFetcher()
{
    // An unfinished reply is aborted while the children go; by then this object is no fetcher
    // any more, so its finished signal must not reach the slot.
    if (m_reply)
        m_reply->disconnect(this);
}

void FcmPushTokenFetcher::startAndDeleteLater()
{
    auto* timer = new GreenTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(m_timeoutMillis);
    // finalize() merely schedules the deletion of this object, so the timer still exists for the
    // line after it.
    connect(timer, &GreenTimer::timeout, this, [this, timer]() {
        finalize(PushToken(), QStringLiteral("Timeout"));
        timer->deleteLater();
    });
    timer->start();

    const QUrl& tokenUri = m_credentials.tokenUri();
    // The assertion is a bearer credential good for an hour: it never travels in the clear.
    if (tokenUri.scheme() != QLatin1String("https")) {
        const QString error = QStringLiteral("The token URI is not an https URL: ") + tokenUri.toString();
        // Queued, so that done() comes after this method has returned; with this object as context
        // the call is dropped if the object goes first.
        QMetaObject::invokeMethod(this, [this, error]() { finalize(PushToken(), error); }, Qt::QueuedConnection);
        return;
    }

    // An empty assertion keeps its "=", as in any form.
    const QByteArray body = "assertion=" + QUrl::toPercentEncoding(createAssertion())
                            + "&grant_type=" + QUrl::toPercentEncoding(grantType());

    QNetworkRequest request(tokenUri);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    auto* networkAccessManager = new QNetworkAccessManager(this);
    // The manager disposes of the reply after its finished signal, so the slot reads the body at
    // once and does not delete the reply.
    networkAccessManager->setAutoDeleteReplies(true);
    m_reply = networkAccessManager->post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &FcmPushTokenFetcher::onNetworkReplyFinished);
}

void FcmPushTokenFetcher::onNetworkReplyFinished()
{
    // sender() is set just while a signal is being delivered; a direct call of this slot would
    // find null.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply == nullptr) {
        finalize(PushToken(), QStringLiteral("QNetworkReply expected"));
        return;
    }
    // Qt also reports HTTP statuses such as 400 or 401 as errors, so the body of a refusal is not
    // parsed as a token.
    if (reply->error() != QNetworkReply::NoError) {
        finalize(PushToken(), reply->errorString());
        return;
    }
    QString errorText;
    const PushToken token = parseResponse(reply->readAll(), &errorText);
    finalize(token, errorText);
}

void FcmPushTokenFetcher::finalize(const PushToken& token, const QString& errorText)
{
    // A reply that finishes after the time-out, before the deletion, is not reported.
    if (m_isFinished)
        return;
    // Set before the signal, so that a slot running its own event loop cannot let a second outcome
    // in.
    m_isFinished = true;
    if (!errorText.isEmpty())
        qCritical() << errorText;
    emit done(token, errorText);
    // Comes after the signal and takes effect in the event loop, so directly connected slots still
    // see a live sender.
    deleteLater();
}

QString FcmPushTokenFetcher::createAssertion() const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    JsonWebToken token;
    token.setAlgorithm(JsonWebToken::RS256);
    token.setKeyId(m_credentials.privateKeyId());
    token.setIssuer(m_credentials.clientEmail());
    // The audience must name the token endpoint itself, which checks that the assertion was meant
    // for it.
    token.setAudience(m_credentials.tokenUri().toString());
    token.setIssuedAt(now);
    // Both times come from one clock reading: issued at 1000, the assertion expires at 4600.
    token.setExpirationTime(now + kAssertionLifetimeSeconds);
    token.setPayloadClaim(QStringLiteral("scope"), scope().join(QLatin1Char(' ')));

    // Service account files written into a single-line setting keep their line breaks escaped.
    QString pem = m_credentials.privateKey();
    // Replaces the two characters backslash and n by a real line break, which PEM needs; a key
    // that already has real breaks stays as it is.
    pem.replace(QLatin1String("\\n"), QLatin1String("\n"));
    PrivateKey key;
    // A key that does not load gives an empty assertion; the endpoint then refuses the grant.
    key.loadFromString(pem);
    return token.createToken(key);
}

PushToken FcmPushTokenFetcher::parseResponse(const QByteArray& body, QString* errorText)
{
    JsonReader reader(body);
    const qint64 expiresIn = reader.readInt64(QStringLiteral("expires_in"));
    // Both fields are read before the errors are checked, so the reader can collect problems of
    // either; a blank token counts as one.
    const QString accessToken = reader.readString(QStringLiteral("access_token"), JsonReader::NotBlank);
    if (reader.hasErrors()) {
        *errorText = reader.errors().toString();
        qCritical() << *errorText;
        return PushToken();
    }
    // The reply gives a duration, the token keeps a point in time: parsed at 1000 with expires_in
    // 3600, it expires at 4600 by the local clock.
    return PushToken(accessToken.toUtf8(),
                     QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + expiresIn, Qt::UTC));
}
