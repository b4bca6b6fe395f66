#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// Texts of TLS errors for logs.
class NetworkToStringHelper
{
public:
    NetworkToStringHelper() = delete;

    // The enumerator's name as Qt spells it; a value outside the enumeration in decimal.
    static QString name(QSslError::SslError error);
    // QSslError[error=<name>, errorString=<text>]
    static QString toString(const QSslError& error);
    // {<error>, <error>}, each as toString() gives it.
    static QString toString(const QList<QSslError>& errors);
};
