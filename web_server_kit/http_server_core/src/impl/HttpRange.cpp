/*
 * Turns a Range request value into a start position and writes the response headers for the rest
 * of the body; a value that can't be used leaves the range null.
 */
#include "HttpRange.h"

#include <QRegularExpression>

namespace http_server_core_impl {

HttpRange HttpRange::createFrom(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("bytes=(\\d+)-"));
    HttpRange range;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return range;
    bool ok = false;
    const qint64 first = match.captured(1).toLongLong(&ok, 10);
    // Digits that match the pattern can still overflow 64 bits; the range then stays null.
    if (!ok)
        return range;
    range.m_isNull = false;
    range.m_firstBytePosition = first;
    return range;
}

void HttpRange::addToHttpHeaders(HttpHeaders* headers, qint64 totalSize) const
{
    if (m_isNull)
        return;
    // The last position is inclusive: from 100 of 500 this gives "bytes 100-499/500" and a length
    // of 400.
    headers->append(QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3")
                                                        .arg(m_firstBytePosition)
                                                        .arg(totalSize - 1)
                                                        .arg(totalSize));
    headers->append(QStringLiteral("Content-Length"), QString::number(totalSize - m_firstBytePosition));
}

}  // namespace http_server_core_impl
