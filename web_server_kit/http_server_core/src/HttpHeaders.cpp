/*
 * Keeps the headers in one list and answers lookups by walking it from the front. Adding with
 * replacement, removing and finding all decide through sameName() whether a header matches, so
 * they agree on what counts as the same name. The content length, the multipart boundary and the
 * output block are worked out from the list on each call, with nothing cached.
 */
#include "HttpHeaders.h"

bool HttpHeaders::sameName(const QString& a, const QString& b)
{
    // Names are ASCII tokens in practice: compared in place, without two lower-case copies per
    // comparison. A name with other characters is compared as before, lower-cased whole.
    const auto isAscii = [](const QString& s, qsizetype from) {
        for (qsizetype i = from; i < s.size(); ++i) {
            if (s.at(i).unicode() >= 0x80)
                return false;
        }
        return true;
    };
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t ca = a.at(i).unicode();
        const char16_t cb = b.at(i).unicode();
        // One such character on either side ends the walk in place, as its lower-case form needs
        // the Unicode rules.
        if (ca >= 0x80 || cb >= 0x80)
            return a.toLower() == b.toLower();
        if (lower(ca) != lower(cb))
            return false;
    }
    if (a.size() == b.size())
        return true;
    // Here the lengths differ and the shared part is equal ASCII. If the rest is ASCII too, the
    // names differ. Otherwise lower-casing may change a length (U+0130 becomes two characters), so
    // only the full comparison can tell.
    if (isAscii(a, common) && isAscii(b, common))
        return false;
    return a.toLower() == b.toLower();
}

void HttpHeaders::append(const QString& name, const QString& value)
{
    // A replaced header moves to the end instead of keeping its place: A, B followed by
    // append("a") gives B, a.
    remove(name);
    m_headers.append(HttpHeader(name, value));
}

void HttpHeaders::appendWithoutRewrite(const QString& name, const QString& value)
{
    m_headers.append(HttpHeader(name, value));
}

void HttpHeaders::remove(const QString& name)
{
    m_headers.removeIf([&name](const HttpHeader& header) { return sameName(header.name(), name); });
}

bool HttpHeaders::contains(const QString& name) const
{
    for (const HttpHeader& header : m_headers) {
        if (sameName(header.name(), name))
            return true;
    }
    return false;
}

QString HttpHeaders::headerValue(const QString& name) const
{
    for (const HttpHeader& header : m_headers) {
        if (sameName(header.name(), name))
            return header.value();
    }
    return QString();
}

QStringList HttpHeaders::headerValues(const QString& name) const
{
    QStringList values;
    for (const HttpHeader& header : m_headers) {
        if (sameName(header.name(), name))
            values.append(header.value());
    }
    return values;
}

qint64 HttpHeaders::contentLength() const
{
    bool ok = false;
    // A missing header gives a null string, which fails to parse like any malformed one. A
    // negative number does parse and is returned as it is.
    const qint64 length = headerValue(QStringLiteral("Content-Length")).toLongLong(&ok, 10);
    return ok ? length : -1;
}

QByteArray HttpHeaders::multipartBoundary() const
{
    const QString type = contentType();
    // The semicolon is part of the prefix, so a type without parameters is not taken for
    // multipart.
    if (type.isEmpty() || !type.startsWith(QLatin1String("multipart/form-data;"), Qt::CaseInsensitive))
        return QByteArray();
    // Searches the whole value, whichever parameter the sign belongs to. "multipart/form-data;
    // boundary=abc" gives abc; quotes or further parameters after it would stay in the result.
    const qsizetype equals = type.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QByteArray();
    QByteArray boundary = type.mid(equals + 1).toLatin1();
    // An empty boundary is still a boundary.
    if (boundary.isNull())
        boundary = QByteArray("");
    return boundary;
}

QByteArray HttpHeaders::toByteArray() const
{
    QByteArray bytes;
    for (const HttpHeader& header : m_headers) {
        bytes += header.name().toUtf8();
        bytes += ": ";
        bytes += header.value().toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
