#pragma once

#include "HttpCookie.h"

#include <QList>

// The cookies of one request, in the order of its "Cookie" header.
class HttpCookieList : public QList<HttpCookie>
{
public:
    // The first cookie of exactly this name (case-sensitive); a null cookie when none.
    HttpCookie findHttpCookieByName(const QString& name) const
    {
        for (const HttpCookie& cookie : *this) {
            if (cookie.name() == name)
                return cookie;
        }
        return HttpCookie();
    }
};
