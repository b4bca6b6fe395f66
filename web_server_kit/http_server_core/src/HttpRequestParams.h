#pragma once

#include "HttpRequestParam.h"

#include <QList>

// Query parameters in query-string order; names compare exactly, duplicates stay.
class HttpRequestParams
{
public:
    void append(const HttpRequestParam& param) { m_params.append(param); }
    bool contains(const QString& name) const { return !param(name).isNull(); }
    // The first parameter of the name, or a null one.
    HttpRequestParam param(const QString& name) const
    {
        for (const HttpRequestParam& p : m_params) {
            if (p.name() == name)
                return p;
        }
        return HttpRequestParam();
    }

    const QList<HttpRequestParam>& list() const { return m_params; }
    bool isEmpty() const { return m_params.isEmpty(); }
    qsizetype size() const { return m_params.size(); }

private:
    QList<HttpRequestParam> m_params;
};
