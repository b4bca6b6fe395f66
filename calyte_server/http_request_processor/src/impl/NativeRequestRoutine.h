#pragma once

#include "JsonResponse.h"
#include "NativeResponse.h"
#include "NetworkMessage.h"
#include "Requester.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CalyteServer;
class NetworkMessageProcessor;

namespace http_request_processor_impl {

class CalyteHttpRequestContext;

// The bridge of the Web API to the native requests: runs a protocol request of the exchange's
// requester through the dispatch native clients go through (NetworkMessageProcessor::dispatch)
// and gives its handler's response back, or the Web API's answer where there is none: the
// refusal, the response's error, or a handler that went without answering. It reports its
// outcome by exactly one of its signals and then deletes itself (deferred). It starts once the
// request is complete. A route's one request ends with its exchange; a routine that creates
// entities is the server's: what it creates is created whoever leaves, and only its answer goes
// with a client that has gone.
class NativeRequestRoutine : public QObject
{
    Q_OBJECT

public:
    enum class Lifetime { EndsWithExchange, OutlivesExchange };

    NativeRequestRoutine(CalyteHttpRequestContext* context, Lifetime lifetime);
    // A step of another routine, for the same requester and exchange.
    explicit NativeRequestRoutine(const NativeRequestRoutine* owner);

    virtual void startAndDeleteLater() = 0;

    // The exchange, while it lasts, is answered with the error, or 200 {} at the end.
    void answerExchangeWhenDone();
    // The exchange, while it lasts, is answered with the error; an answer without one is the
    // caller's.
    void answerExchangeOnError();

signals:
    void errorOccured(const http_request_processor_impl::JsonResponse& response);
    void finished();

protected:
    // Starts the request's native handler when the dispatch makes one; its response reaches
    // onCalyteResponse unless it carries an error, which is reported. False, with the refusal
    // reported, when the dispatch makes none.
    bool startCalyteRequest(const client_server_protocol::Request& request);
    virtual void onCalyteResponse(const client_server_protocol::Response&) {}

    void reportError(const JsonResponse& response);
    void reportFinished();
    // Null once the exchange has gone.
    CalyteHttpRequestContext* exchange() const;

    CalyteServer* const m_server;

private:
    void onResponseCreated(client_server_protocol::Response* response);
    void onHandlerDestroyed();

    NetworkMessageProcessor* const m_processor;
    const Requester m_requester;
    const QPointer<CalyteHttpRequestContext> m_exchange;
    QString m_requestTypeName;
    bool m_isAwaitingResponse = false;
    bool m_isReported = false;
};

// A routine whose native request is answered with a NativeResponse.
template <class NativeResponse>
class NativeRequestRoutineOf : public NativeRequestRoutine
{
public:
    using NativeRequestRoutine::NativeRequestRoutine;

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
