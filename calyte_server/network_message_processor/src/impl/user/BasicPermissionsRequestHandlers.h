/*
 * Defines the handlers for reading and replacing the global, public room and private room
 * permissions. The logic sits in two templates that keep a copy of the request and call the server
 * property engine through member pointers; the concrete classes fill in the types and pointers.
 * Q_OBJECT appears only in the concrete classes, because Qt's meta-object compiler does not
 * support class templates.
 */
#pragma once

#include "BasicGlobalPermissionsRequest.h"
#include "BasicGlobalPermissionsResponse.h"
#include "BasicPrivateRoomPermissionsRequest.h"
#include "BasicPrivateRoomPermissionsResponse.h"
#include "BasicPublicRoomPermissionsRequest.h"
#include "BasicPublicRoomPermissionsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandler.h"
#include "ServerPropertyEngine.h"
#include "SetBasicGlobalPermissionsRequest.h"
#include "SetBasicPrivateRoomPermissionsRequest.h"
#include "SetBasicPublicRoomPermissionsRequest.h"

namespace network_message_processor_impl {

// The two shapes of the basic permission handlers: a read answers the layer the server property
// engine gives; a replacement hands the sent layer over unchanged (Inherited included), and the
// engine stores and announces it only when it differs.
template <typename Request, typename Response, auto read>
class BasicPermissionsReadHandlerOf : public RequestHandler
{
public:
    explicit BasicPermissionsReadHandlerOf(const Request& request)
        : m_request(request)
    {
    }

    // Each call builds a new response and keeps no pointer to it, so the caller has to take it
    // over.
    client_server_protocol::Response* handle() override
    {
        // The parentheses around the ->* expression are needed: a function call binds tighter than
        // ->*, so without them read() would be tried first and fail to compile.
        return new Response(m_request.requestId(), (server()->engine()->serverPropertyEngine()->*read)());
    }

private:
    // A const copy, so the handler does not depend on the lifetime of the object passed to the
    // constructor.
    const Request m_request;
};

// The argument order matters: first the request's getter, then the engine's setter. Swapped, they
// would be applied to the wrong objects and not compile.
template <typename Request, typename Response, auto sent, auto write>
class BasicPermissionsWriteHandlerOf : public RequestHandler
{
public:
    explicit BasicPermissionsWriteHandlerOf(const Request& request)
        : m_request(request)
    {
    }

    // The layer is handed to the engine before the response is built, so the answer is created
    // only once the setter has returned.
    client_server_protocol::Response* handle() override
    {
        (server()->engine()->serverPropertyEngine()->*write)((m_request.*sent)());
        // A default-constructed error stands for success; the handler has no failure branch of its
        // own.
        return new Response(m_request.requestId(), client_server_protocol::ResponseError());
    }

private:
    const Request m_request;
};

// Adds no behaviour to the template. A concrete class is still needed to give the handler a name
// and a place for Q_OBJECT.
class BasicGlobalPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<client_server_protocol::BasicGlobalPermissionsRequest,
                                           client_server_protocol::BasicGlobalPermissionsResponse,
                                           &ServerPropertyEngine::basicGlobalPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

class BasicPublicRoomPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<client_server_protocol::BasicPublicRoomPermissionsRequest,
                                           client_server_protocol::BasicPublicRoomPermissionsResponse,
                                           &ServerPropertyEngine::basicPublicRoomPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

// Differs from the two read handlers above only in its types and in the engine getter, so a change
// to how reads are answered belongs in the template.
class BasicPrivateRoomPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<client_server_protocol::BasicPrivateRoomPermissionsRequest,
                                           client_server_protocol::BasicPrivateRoomPermissionsResponse,
                                           &ServerPropertyEngine::basicPrivateRoomPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

// The getter is a member of the request and the setter a member of the engine, which is why each
// pointer is qualified with its own class.
class SetBasicGlobalPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<client_server_protocol::SetBasicGlobalPermissionsRequest,
                                            client_server_protocol::SetBasicGlobalPermissionsResponse,
                                            &client_server_protocol::SetBasicGlobalPermissionsRequest::basicGlobalPermissions,
                                            &ServerPropertyEngine::setBasicGlobalPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

class SetBasicPublicRoomPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<client_server_protocol::SetBasicPublicRoomPermissionsRequest,
                                            client_server_protocol::SetBasicPublicRoomPermissionsResponse,
                                            &client_server_protocol::SetBasicPublicRoomPermissionsRequest::basicPublicRoomPermissions,
                                            &ServerPropertyEngine::setBasicPublicRoomPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

// For this layer the template calls basicPrivateRoomPermissions() on the request and passes the
// result to setBasicPrivateRoomPermissions() on the engine; the public room layer is not touched
// by this call.
class SetBasicPrivateRoomPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<client_server_protocol::SetBasicPrivateRoomPermissionsRequest,
                                            client_server_protocol::SetBasicPrivateRoomPermissionsResponse,
                                            &client_server_protocol::SetBasicPrivateRoomPermissionsRequest::basicPrivateRoomPermissions,
                                            &ServerPropertyEngine::setBasicPrivateRoomPermissions>
{
    Q_OBJECT

public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

}  // namespace network_message_processor_impl
