#pragma once

#include <QString>
#include <QUrl>

// Where the push subsystem's requests go: the push-token service, Apple's push service with the
// application id it wants as topic, and the FCM HTTP v1 API with its default project. The server
// reads the record once at start from the environment; tests set it in process. An unset
// address or topic sends nothing.
class PushServiceEndpoints
{
public:
    // The defaults: the documented hosts of Apple and Google; the push-token service, the
    // application id and the default project id unset.
    PushServiceEndpoints();

    // Base addresses: "https://host" with an optional port, empty when unset.
    const QUrl& pushTokenServiceUrl() const { return m_pushTokenServiceUrl; }
    const QUrl& apnsProductionUrl() const { return m_apnsProductionUrl; }
    const QUrl& apnsDevelopmentUrl() const { return m_apnsDevelopmentUrl; }
    const QString& apnsTopic() const { return m_apnsTopic; }
    const QUrl& fcmUrl() const { return m_fcmUrl; }
    const QString& fcmDefaultProjectId() const { return m_fcmDefaultProjectId; }

    // An address that is not a bare https base address is logged and left unset, so that no
    // token or version ever travels in the clear or to a path nobody chose.
    void setPushTokenServiceUrl(const QUrl& url);
    void setApnsProductionUrl(const QUrl& url);
    void setApnsDevelopmentUrl(const QUrl& url);
    void setApnsTopic(const QString& topic) { m_apnsTopic = topic.trimmed(); }
    void setFcmUrl(const QUrl& url);
    void setFcmDefaultProjectId(const QString& projectId) { m_fcmDefaultProjectId = projectId.trimmed(); }

    // The defaults, each replaced by its environment variable when that is set (also when it is
    // set empty, which unsets the value).
    static PushServiceEndpoints fromEnvironment();

    // One info line for each address or application id left unset, naming its variable; said
    // once at start, as nothing is sent for it afterwards.
    void logUnsetSettings() const;

    // The process-wide record; thread-safe.
    static PushServiceEndpoints current();
    static void setCurrent(const PushServiceEndpoints& endpoints);

private:
    static QUrl checkedBaseUrl(const QUrl& url, const char* name);

    QUrl m_pushTokenServiceUrl;
    QUrl m_apnsProductionUrl;
    QUrl m_apnsDevelopmentUrl;
    QString m_apnsTopic;
    QUrl m_fcmUrl;
    QString m_fcmDefaultProjectId;
};
