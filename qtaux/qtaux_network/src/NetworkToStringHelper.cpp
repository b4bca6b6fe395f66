/*
 * Turns TLS errors into log text in layers: a list is built from single errors, and each of those
 * from its enumerator name and message.
 */
#include "NetworkToStringHelper.h"

#include "ToStringHelper.h"

#include <QMetaEnum>
#include <QStringList>

QString NetworkToStringHelper::name(QSslError::SslError error)
{
    // valueToKey returns null for a value the enumeration lacks, which must not reach fromLatin1
    // if the number is to be shown.
    const char* key = QMetaEnum::fromType<QSslError::SslError>().valueToKey(int(error));
    return key != nullptr ? QString::fromLatin1(key) : QString::number(int(error));
}

QString NetworkToStringHelper::toString(const QSslError& error)
{
    ToStringHelper helper(QStringLiteral("QSslError"));
    helper.append(QStringLiteral("error"), name(error.error()));
    helper.append(QStringLiteral("errorString"), error.errorString());
    return helper.toString();
}

QString NetworkToStringHelper::toString(const QList<QSslError>& errors)
{
    QStringList texts;
    texts.reserve(errors.size());
    for (const QSslError& error : errors)
        texts.append(toString(error));
    // An empty list gives "{}", as joining no texts adds nothing.
    return QLatin1Char('{') + texts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
