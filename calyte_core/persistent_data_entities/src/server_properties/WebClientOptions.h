#pragma once

#include <QByteArray>
#include <QString>

// Whether the JSON Web API and the browser client are served. Stored as a server property.
class WebClientOptions
{
public:
    // The null record.
    WebClientOptions() = default;

    // Web API and browser client on; used when no property is stored.
    static const WebClientOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    bool isWebApiEnabled() const { return m_isWebApiEnabled; }
    bool isWebClientEnabled() const { return m_isWebClientEnabled; }

    // Empty for the null record, else two Bools.
    QByteArray toByteArray() const;
    // Empty data gives the null record silently; unreadable data the null record after a
    // critical log line.
    static WebClientOptions fromByteArray(const QByteArray& data);

    QString toString() const;

private:
    WebClientOptions(bool isWebApiEnabled, bool isWebClientEnabled);

    bool m_isNull = true;
    bool m_isWebApiEnabled = false;
    bool m_isWebClientEnabled = false;
};
