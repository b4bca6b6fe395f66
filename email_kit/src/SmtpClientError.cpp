/*
 * Turns the outcome of a mail into text for logs and callers. The table serves name(), a switch
 * serves description(), and the debug operator prints through name(). The numbers cross the API,
 * so both functions also answer for a number outside the enum.
 */
#include "SmtpClientError.h"

#include "EnumerationTable.h"

namespace {

// A new value needs a row here and a case in description().
constexpr auto kTable = makeEnumerationTable<SmtpClientError::Value>({
    {SmtpClientError::NoError, "NoError"},
    {SmtpClientError::ConnectionError, "ConnectionError"},
    {SmtpClientError::AuthError, "AuthError"},
    {SmtpClientError::SmtpServerError, "SmtpServerError"},
    {SmtpClientError::InconsistentStateError, "InconsistentStateError"},
});

// Queued connections carry the error of mailMessageSendingFinished.
const int kMetaTypeId = qRegisterMetaType<SmtpClientError>("SmtpClientError");

}  // namespace

QString SmtpClientError::name() const
{
    if (const char* known = kTable.name(m_value))
        return QString::fromLatin1(known);
    qCritical() << "Unexpected SmtpClientError::m_value:" << static_cast<int>(m_value);
    return QStringLiteral("Unknown(%1)").arg(static_cast<int>(m_value));
}

QString SmtpClientError::description() const
{
    // Without a default label the compiler can warn about a value that has no case. A 9 falls
    // through to "Unhandled case: 9".
    switch (m_value) {
    case NoError:
        return QString();
    case ConnectionError:
        return QStringLiteral("Connection to SMTP server failed");
    case AuthError:
        return QStringLiteral("Authentication to SMTP server failed");
    case SmtpServerError:
        return QStringLiteral("SMTP server internal error occurred");
    case InconsistentStateError:
        return QStringLiteral("Inconsistent state error");
    }
    return QStringLiteral("Unhandled case: %1").arg(static_cast<int>(m_value));
}

QDebug operator<<(QDebug debug, const SmtpClientError& error)
{
    // Restores the caller's spacing and quoting when the function returns.
    const QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "SmtpClientError::" << error.name();
    return debug;
}
