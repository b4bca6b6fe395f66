#pragma once

#include "JsonResponse.h"
#include "NativeResponse.h"
#include "NetworkMessage.h"
#include "Utils.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CalyteServer;

namespace http_request_processor_impl {

class CalyteHttpRequestContext;
class HttpRequestHandler;

// A routine that creates entities through the native request handlers, as a native client
// would. It reports its outcome by exactly one of its signals and then deletes itself (deferred).
// It starts once the request is complete and is the server's, not the exchange's: what it
// creates is created whoever leaves, and only its answer goes with a client that has gone.
class CreateEntityRoutine : public QObject
{
    Q_OBJECT

public:
    CreateEntityRoutine(HttpRequestHandler* handler, CalyteHttpRequestContext* context);
    // A step of another routine, for the same requester and exchange.
    explicit CreateEntityRoutine(const CreateEntityRoutine* owner);

    virtual void startAndDeleteLater() = 0;

    // The exchange, while it lasts, is answered with the error, or 200 {} at the end.
    void answerExchangeWhenDone();

signals:
    void errorOccured(const http_request_processor_impl::JsonResponse& response);
    void finished();

protected:
    // Starts the request's native handler under the requester's permission check; its response
    // reaches onCalyteResponse unless it carries an error, which is reported. False, with the
    // error reported, when no handler is created.
    bool startCalyteRequest(const client_server_protocol::Request& request);
    virtual void onCalyteResponse(const client_server_protocol::Response&) {}

    void reportError(const JsonResponse& response);
    void reportFinished();
    bool isReported() const { return m_isReported; }

    HttpRequestHandler* const m_handler;
    CalyteServer* const m_server;

private:
    void onResponseCreated(client_server_protocol::Response* response);
    void onHandlerDestroyed();

    const CalyteRequester m_requester;
    const QPointer<CalyteHttpRequestContext> m_exchange;
    QString m_requestTypeName;
    bool m_isAwaitingResponse = false;
    bool m_isReported = false;
};

// A routine whose native request is answered with a NativeResponse.
template <class NativeResponse>
class CreateEntityRoutineOf : public CreateEntityRoutine
{
public:
    using CreateEntityRoutine::CreateEntityRoutine;

protected:
    virtual void onNativeResponse(const NativeResponse& response) = 0;

private:
    void onCalyteResponse(const client_server_protocol::Response& response) final
    {
        if (const NativeResponse* typed = nativeResponseCast<NativeResponse>(&response))
            onNativeResponse(*typed);
        else
            reportError(unexpectedNativeResponse(response));
    }
};

}  // namespace http_request_processor_impl
