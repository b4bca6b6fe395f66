/*
 * Holds the base addresses, topic and default project that the push clients read for each request.
 * fromEnvironment starts from the constructor's defaults and passes each variable that is set to
 * its setter; the address setters go through checkedBaseUrl, which yields a bare https address or
 * an empty one. setCurrent publishes a record for the whole process, and current hands out copies
 * under the same mutex.
 */
#include "PushServiceEndpoints.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr char kPushTokenServiceVariable[] = "CALYTE_PUSH_TOKEN_SERVICE_URL";
constexpr char kApnsProductionVariable[] = "CALYTE_APNS_PRODUCTION_URL";
constexpr char kApnsDevelopmentVariable[] = "CALYTE_APNS_DEVELOPMENT_URL";
constexpr char kApnsTopicVariable[] = "CALYTE_APNS_TOPIC";
constexpr char kFcmVariable[] = "CALYTE_FCM_URL";
constexpr char kFcmProjectIdVariable[] = "CALYTE_FCM_PROJECT_ID";

QMutex& currentMutex()
{
    static QMutex mutex;
    return mutex;
}

PushServiceEndpoints& currentEndpoints()
{
    static PushServiceEndpoints endpoints;
    return endpoints;
}

}  // namespace

PushServiceEndpoints::PushServiceEndpoints()
    : m_apnsProductionUrl(QStringLiteral("https://api.push.apple.com"))
    , m_apnsDevelopmentUrl(QStringLiteral("https://api.sandbox.push.apple.com"))
    , m_fcmUrl(QStringLiteral("https://fcm.googleapis.com"))
{
}

void PushServiceEndpoints::setPushTokenServiceUrl(const QUrl& url)
{
    m_pushTokenServiceUrl = checkedBaseUrl(url, "push-token service");
}

void PushServiceEndpoints::setApnsProductionUrl(const QUrl& url)
{
    m_apnsProductionUrl = checkedBaseUrl(url, "APNs production");
}

void PushServiceEndpoints::setApnsDevelopmentUrl(const QUrl& url)
{
    m_apnsDevelopmentUrl = checkedBaseUrl(url, "APNs development");
}

void PushServiceEndpoints::setFcmUrl(const QUrl& url)
{
    m_fcmUrl = checkedBaseUrl(url, "FCM");
}

QUrl PushServiceEndpoints::checkedBaseUrl(const QUrl& url, const char* name)
{
    // Empty is the legitimate way to unset an address, so it passes without a warning.
    if (url.isEmpty())
        return QUrl();
    const bool isBase = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
                        && url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == QLatin1String("/"))
                        && !url.hasQuery() && !url.hasFragment();
    if (!isBase) {
        // toDisplayString leaves a password in the address out of the log.
        qWarning().nospace() << "The " << name << " address is not an https base address and stays unset: "
                             << url.toDisplayString();
        return QUrl();
    }
    QUrl base = url;
    // The clients set their own path on this base later.
    base.setPath(QString());
    return base;
}

PushServiceEndpoints PushServiceEndpoints::fromEnvironment()
{
    PushServiceEndpoints endpoints;
    const auto read = [](const char* variable, auto setter) {
        // Tests for presence, not content: a variable holding only blanks is trimmed to an empty
        // value and overrides the default.
        if (qEnvironmentVariableIsSet(variable))
            setter(qEnvironmentVariable(variable).trimmed());
    };
    read(kPushTokenServiceVariable, [&](const QString& value) { endpoints.setPushTokenServiceUrl(QUrl(value)); });
    read(kApnsProductionVariable, [&](const QString& value) { endpoints.setApnsProductionUrl(QUrl(value)); });
    read(kApnsDevelopmentVariable, [&](const QString& value) { endpoints.setApnsDevelopmentUrl(QUrl(value)); });
    read(kApnsTopicVariable, [&](const QString& value) { endpoints.setApnsTopic(value); });
    read(kFcmVariable, [&](const QString& value) { endpoints.setFcmUrl(QUrl(value)); });
    read(kFcmProjectIdVariable, [&](const QString& value) { endpoints.setFcmDefaultProjectId(value); });
    return endpoints;
}

void PushServiceEndpoints::logUnsetSettings() const
{
    // The default project id has no row, since FcmClient does without it while the custom Android
    // options are on.
    const struct
    {
        bool isUnset;
        const char* what;
        const char* variable;
    } settings[] = {
        {m_pushTokenServiceUrl.isEmpty(), "mobile push notifications", kPushTokenServiceVariable},
        {m_apnsProductionUrl.isEmpty(), "iOS push notifications", kApnsProductionVariable},
        {m_apnsDevelopmentUrl.isEmpty(), "iOS push notifications of development builds", kApnsDevelopmentVariable},
        {m_apnsTopic.isEmpty(), "iOS push notifications", kApnsTopicVariable},
        {m_fcmUrl.isEmpty(), "Android push notifications", kFcmVariable},
    };
    for (const auto& setting : settings) {
        if (setting.isUnset)
            qInfo().noquote().nospace() << setting.what << " are off: " << setting.variable << " is not set";
    }
}

PushServiceEndpoints PushServiceEndpoints::current()
{
    // The copy is made before the lock is released, so a caller keeps one consistent record even
    // if setCurrent runs meanwhile.
    QMutexLocker locker(&currentMutex());
    return currentEndpoints();
}

void PushServiceEndpoints::setCurrent(const PushServiceEndpoints& endpoints)
{
    QMutexLocker locker(&currentMutex());
    currentEndpoints() = endpoints;
}
