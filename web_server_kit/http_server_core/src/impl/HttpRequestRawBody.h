#pragma once

#include "HttpRequestBody.h"

namespace http_server_core_impl {

// A body of declared length held in memory. Its buffer grows with the bytes received, so a
// declared length costs nothing before its bytes arrive.
class HttpRequestRawBody : public HttpRequestBody
{
    Q_OBJECT

public:
    explicit HttpRequestRawBody(qint64 expectedSize, QObject* parent = nullptr);

    bool isReadyRead() const override { return m_data.size() == m_expectedSize; }
    QByteArray data() const override { return isReadyRead() ? m_data : QByteArray(); }
    HttpMultipartPartDevice* multipartDevice(int) const override { return nullptr; }

    qint64 expectedSize() const { return m_expectedSize; }
    qint64 size() const { return m_data.size(); }
    void append(const QByteArray& bytes) { m_data.append(bytes); }

private:
    qint64 m_expectedSize;
    QByteArray m_data;
};

}  // namespace http_server_core_impl
