/*
 * Reads and replaces the basic permissions of three layers: global, public room and private room.
 * Two class templates hold all the logic, and each concrete handler only chooses the request, the
 * response and the member functions to call. The handlers keep no permissions themselves; reads
 * and writes both go to the server property engine.
 */
#include "BasicGlobalPermissionsRequest.h"
#include "BasicGlobalPermissionsResponse.h"
#include "BasicPrivateRoomPermissionsRequest.h"
#include "BasicPrivateRoomPermissionsResponse.h"
#include "BasicPublicRoomPermissionsRequest.h"
#include "BasicPublicRoomPermissionsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ServerPropertyEngine.h"
#include "SetBasicGlobalPermissionsRequest.h"
#include "SetBasicPrivateRoomPermissionsRequest.h"
#include "SetBasicPublicRoomPermissionsRequest.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The two shapes of the basic permission handlers: a read answers the layer the server property
// engine gives; a replacement hands the sent layer over unchanged (Inherited included), and the
// engine stores and announces it only when it differs.
template <typename Request, typename Response, auto read>
class BasicPermissionsReadHandlerOf : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

    // The return type is written in full because the template parameter Response hides the
    // protocol's base class of the same name.
    client_server_protocol::Response* handle() override
    {
        // The base class depends on Request, so its members are found only through this->; a bare
        // m_request or server() would not compile.
        return new Response(this->m_request.requestId(), (this->server()->engine()->serverPropertyEngine()->*read)());
    }
};

// The getter sent takes the layer out of the request and the engine setter write receives it. Both
// are fixed at compile time, and the result of the first must fit the parameter of the second.
template <typename Request, typename Response, auto sent, auto write>
class BasicPermissionsWriteHandlerOf : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        (this->server()->engine()->serverPropertyEngine()->*write)((this->m_request.*sent)());
        // The error is empty whether or not the engine found a difference, so sending the current
        // layer again is answered like a real change.
        return new Response(this->m_request.requestId(), ResponseError());
    }
};

// The using line inherits the constructor through the template's own name, which inside the class
// stands for this exact base, so the arguments need no repeating.
class BasicGlobalPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<BasicGlobalPermissionsRequest, BasicGlobalPermissionsResponse,
                                           &ServerPropertyEngine::basicGlobalPermissions>
{
public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

class BasicPublicRoomPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<BasicPublicRoomPermissionsRequest, BasicPublicRoomPermissionsResponse,
                                           &ServerPropertyEngine::basicPublicRoomPermissions>
{
public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

class BasicPrivateRoomPermissionsRequestHandler
    : public BasicPermissionsReadHandlerOf<BasicPrivateRoomPermissionsRequest, BasicPrivateRoomPermissionsResponse,
                                           &ServerPropertyEngine::basicPrivateRoomPermissions>
{
public:
    using BasicPermissionsReadHandlerOf::BasicPermissionsReadHandlerOf;
};

// With these arguments handle() comes down to
// serverPropertyEngine()->setBasicGlobalPermissions(m_request.basicGlobalPermissions()), followed
// by the response.
class SetBasicGlobalPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<SetBasicGlobalPermissionsRequest, SetBasicGlobalPermissionsResponse,
                                            &SetBasicGlobalPermissionsRequest::basicGlobalPermissions,
                                            &ServerPropertyEngine::setBasicGlobalPermissions>
{
public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

// The getter and the setter must name the same layer. If two layers share a type, the compiler
// will not notice a mixed pair.
class SetBasicPublicRoomPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<SetBasicPublicRoomPermissionsRequest, SetBasicPublicRoomPermissionsResponse,
                                            &SetBasicPublicRoomPermissionsRequest::basicPublicRoomPermissions,
                                            &ServerPropertyEngine::setBasicPublicRoomPermissions>
{
public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

class SetBasicPrivateRoomPermissionsRequestHandler
    : public BasicPermissionsWriteHandlerOf<SetBasicPrivateRoomPermissionsRequest,
                                            SetBasicPrivateRoomPermissionsResponse,
                                            &SetBasicPrivateRoomPermissionsRequest::basicPrivateRoomPermissions,
                                            &ServerPropertyEngine::setBasicPrivateRoomPermissions>
{
public:
    using BasicPermissionsWriteHandlerOf::BasicPermissionsWriteHandlerOf;
};

CALYTE_REQUEST_HANDLER(BasicGlobalPermissionsRequestHandler)
CALYTE_REQUEST_HANDLER(BasicPublicRoomPermissionsRequestHandler)
CALYTE_REQUEST_HANDLER(BasicPrivateRoomPermissionsRequestHandler)
CALYTE_REQUEST_HANDLER(SetBasicGlobalPermissionsRequestHandler)
CALYTE_REQUEST_HANDLER(SetBasicPublicRoomPermissionsRequestHandler)
CALYTE_REQUEST_HANDLER(SetBasicPrivateRoomPermissionsRequestHandler)

}  // namespace network_message_processor_impl
