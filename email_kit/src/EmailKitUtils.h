#pragma once

#include <QDateTime>
#include <QString>

namespace email_kit_impl {

// Header texts of composed mails.
class Utils
{
public:
    // One RFC 2047 encoded word of the UTF-8 bytes in base64, "=?UTF-8?B?...?=", for every text,
    // plain ASCII and the empty text included, however long.
    static QString toBase64EscapedString(const QString& text);
    // The RFC 5322 date in the date-time's own offset: "Tue, 5 Mar 2024 09:07:03 +0100".
    static QString toMailDateFormatString(const QDateTime& dateTime);
};

}  // namespace email_kit_impl
