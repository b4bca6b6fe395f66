/*
 * Builds header texts that stay plain ASCII whatever the subject, name or system language, using
 * base64 and the C locale.
 */
#include "EmailKitUtils.h"

#include <QLocale>
#include <cstdlib>

namespace email_kit_impl {

namespace {

const QString Base64Template = QStringLiteral("=?UTF-8?B?%1?=");

}  // namespace

QString Utils::toBase64EscapedString(const QString& text)
{
    return Base64Template.arg(QString::fromLatin1(text.toUtf8().toBase64()));
}

QString Utils::toMailDateFormatString(const QDateTime& dateTime)
{
    const int offsetSeconds = dateTime.offsetFromUtc();
    // The sign is split off first so that division and remainder work on a positive number: -12600
    // seconds give 210 minutes, hence "-0330".
    const int absoluteMinutes = std::abs(offsetSeconds) / 60;
    const QChar zero = QLatin1Char('0');
    return QLocale::c().toString(dateTime, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")) + QLatin1Char(' ')
           + (offsetSeconds >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
           + QStringLiteral("%1").arg(absoluteMinutes / 60 % 24, 2, 10, zero)
           + QStringLiteral("%1").arg(absoluteMinutes % 60, 2, 10, zero);
}

}  // namespace email_kit_impl
