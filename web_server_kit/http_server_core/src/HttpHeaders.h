#pragma once

#include "HttpHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>

// An ordered header list: insertion order is output order, names compare without regard to
// case, values are never altered, and one name may occur several times.
class HttpHeaders
{
public:
    // Removes every header of the name, then adds the new one at the end.
    void append(const QString& name, const QString& value);
    // Adds at the end, keeping earlier headers of the name ("Set-Cookie").
    void appendWithoutRewrite(const QString& name, const QString& value);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // The first value of the name; a null string when there is none.
    QString headerValue(const QString& name) const;
    // Every value of the name, in order.
    QStringList headerValues(const QString& name) const;

    // Base-10 "Content-Length"; -1 when absent, empty or no number.
    qint64 contentLength() const;
    QString contentType() const { return headerValue(QStringLiteral("Content-Type")); }
    QString contentDisposition() const { return headerValue(QStringLiteral("Content-Disposition")); }
    QString cookie() const { return headerValue(QStringLiteral("Cookie")); }
    QString connection() const { return headerValue(QStringLiteral("Connection")); }

    // The boundary of a "multipart/form-data;" content type: everything after its first "=",
    // unchanged; null for any other content type.
    QByteArray multipartBoundary() const;
    bool isMultipart() const { return !multipartBoundary().isNull(); }

    // "name: value\r\n" for each header; the blank line that ends a block is the writer's.
    QByteArray toByteArray() const;

    const QList<HttpHeader>& list() const { return m_headers; }
    bool isEmpty() const { return m_headers.isEmpty(); }
    qsizetype size() const { return m_headers.size(); }

    bool operator==(const HttpHeaders& other) const { return m_headers == other.m_headers; }

private:
    static bool sameName(const QString& a, const QString& b);

    QList<HttpHeader> m_headers;
};
