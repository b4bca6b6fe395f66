#pragma once

#include "HttpCookieList.h"
#include "HttpHeaders.h"
#include "HttpRequestBody.h"
#include "HttpRequestMethod.h"
#include "HttpRequestParams.h"

#include <QObject>

class QTcpSocket;

// One received request.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The connection's socket; none for a request parsed from a plain device.
    virtual QTcpSocket* tcpSocket() const = 0;
    virtual const HttpRequestMethod& method() const = 0;
    // The request target up to the query.
    virtual const QString& path() const = 0;
    // The request target exactly as received.
    virtual const QString& originalUrl() const = 0;
    virtual const HttpHeaders& headers() const = 0;
    virtual const HttpRequestParams& query() const = 0;
    virtual const HttpCookieList& cookies() const = 0;
    // Never null once the headers have been read.
    virtual HttpRequestBody* body() const = 0;

    HttpCookie cookie(const QString& name) const { return cookies().findHttpCookieByName(name); }
    // The piece at the 0-based index of the path cut at every "/" (empty pieces dropped), as a
    // base-10 integer; false, *value untouched, past the last piece or for a piece that is no number.
    bool requestPathSegmentAsInt64(int index, qint64* value) const;
};
