#pragma once

#include <QObject>

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class HttpRequestHandler;

// The work of one request: a child of its context, so it never outlives the exchange.
class HttpRequestRoutine : public QObject
{
    Q_OBJECT

public:
    HttpRequestRoutine(HttpRequestHandler* handler, CalyteHttpRequestContext* context);

    virtual void startAndDeleteLater() = 0;

protected:
    HttpRequestHandler* const m_handler;
    CalyteHttpRequestContext* const m_context;
};

}  // namespace http_request_processor_impl
