/*
 * Builds a non-null configuration from server address and credentials; both security settings keep
 * their in-class defaults.
 */
#include "SmtpClientConfig.h"

const QString SmtpClientConfig::ClassName = QStringLiteral("SmtpClientConfig");

SmtpClientConfig::SmtpClientConfig(const QString& host, quint16 port, const QString& userName,
                                   const QString& password)
    : m_host(host)
    , m_port(port)
    , m_userName(userName)
    , m_password(password)
{
}
