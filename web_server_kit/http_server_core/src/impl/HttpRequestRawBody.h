#pragma once

#include "HttpRequestBody.h"

#include <functional>

namespace http_server_core_impl {

// A body of declared length held in memory. Its buffer grows with the bytes received, so a
// declared length costs nothing before its bytes arrive.
class HttpRequestRawBody : public HttpRequestBody
{
    Q_OBJECT

public:
    explicit HttpRequestRawBody(qint64 expectedSize, QObject* parent = nullptr);
    ~HttpRequestRawBody() override;

    bool isReadyRead() const override { return m_data.size() == m_expectedSize; }
    QByteArray data() const override { return isReadyRead() ? m_data : QByteArray(); }
    HttpMultipartPartDevice* multipartDevice(int) const override { return nullptr; }

    qint64 expectedSize() const { return m_expectedSize; }
    qint64 size() const { return m_data.size(); }
    void append(const QByteArray& bytes) { m_data.append(bytes); }
    // A body made in another thread is given back to it to be freed, when large: freeing it
    // costs as much as taking its pages.
    void setRelease(std::function<void(QByteArray)> release) { m_release = std::move(release); }
    static constexpr qint64 MinSizeReleasedElsewhere = 1048576;

    // Enters the expected size in the process-wide account of bodies held in memory, when the
    // account stays within the budget; the body leaves it when destroyed.
    bool reserveInMemoryBudget(qint64 budget);
    static qint64 inMemoryBytesReserved();

private:
    qint64 m_expectedSize;
    qint64 m_reservedBytes = 0;
    QByteArray m_data;
    std::function<void(QByteArray)> m_release;
};

// Stands for the body of a request answered at its head: never read, never complete.
class HttpRequestRefusedBody : public HttpRequestBody
{
    Q_OBJECT

public:
    explicit HttpRequestRefusedBody(QObject* parent = nullptr)
        : HttpRequestBody(parent)
    {
    }

    bool isReadyRead() const override { return false; }
    QByteArray data() const override { return QByteArray(); }
    HttpMultipartPartDevice* multipartDevice(int) const override { return nullptr; }
};

}  // namespace http_server_core_impl
