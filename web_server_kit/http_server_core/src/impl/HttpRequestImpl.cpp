/*
 * Fills a request from what was read and keeps account of the pool bytes its body uses. The target
 * and the cookie header are split into path, query and cookies when set, so the getters just
 * return stored values. Pool bytes are entered as they come and given back together in the
 * destructor.
 */
#include "HttpRequestImpl.h"

#include "HttpUnauthenticatedBodyPool.h"

#include <QTcpSocket>

namespace http_server_core_impl {

HttpRequestImpl::HttpRequestImpl(QTcpSocket* socket, QObject* parent)
    : HttpRequest(parent)
    , m_socket(socket)
{
}

HttpRequestImpl::~HttpRequestImpl()
{
    HttpUnauthenticatedBodyPool::give(m_source, m_pooledBytes);
}

bool HttpRequestImpl::takeBodyBytes(qint64 bytes, const HttpServerBodyLimits& limits)
{
    if (!m_isPooled || bytes <= 0)
        return true;
    if (!HttpUnauthenticatedBodyPool::take(m_source, bytes, limits))
        return false;
    // Counted after the pool has accepted them, so the destructor gives back exactly what was
    // entered.
    m_pooledBytes += bytes;
    return true;
}

void HttpRequestImpl::setUri(const QString& target)
{
    m_originalUrl = target;
    const QStringList pieces = target.split(QLatin1Char('?'));
    m_path = pieces.first();
    m_query = HttpRequestParams();
    if (pieces.size() < 2)
        return;
    QString queryText = pieces.at(1);
    // Plus signs become spaces before percent decoding, so an encoded "%2B" stays a plus.
    // "/a?x=1+2&y" gives path "/a" and x as "1 2"; y, having no equals sign, is dropped.
    queryText.replace(QLatin1Char('+'), QLatin1Char(' '));
    for (const QString& item : queryText.split(QLatin1Char('&'))) {
        const QStringList nameAndValue = item.split(QLatin1Char('='));
        if (nameAndValue.size() != 2)
            continue;
        const auto decode = [](const QString& text) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1())).trimmed();
        };
        m_query.append(HttpRequestParam(decode(nameAndValue.at(0)), decode(nameAndValue.at(1))));
    }
}

void HttpRequestImpl::setHttpHeaders(const HttpHeaders& headers)
{
    m_headers = headers;
    m_cookies.clear();
    for (const QString& piece : headers.cookie().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList nameAndValue = piece.split(QLatin1Char('='));
        if (nameAndValue.size() == 2)
            m_cookies.append(HttpCookie(nameAndValue.at(0).trimmed(), nameAndValue.at(1).trimmed()));
    }
}

void HttpRequestImpl::setBody(HttpRequestBody* body)
{
    // Setting the same body again must not delete it.
    if (m_body != nullptr && m_body != body)
        m_body->deleteLater();
    m_body = body;
    if (body != nullptr)
        body->setParent(this);
}

}  // namespace http_server_core_impl
