/*
 * Fits the shared picture handlers to rooms. The two handler classes add no logic of their own:
 * their base templates do the work and get the room's types, engine calls and request fields from
 * one struct of static members.
 */
#include "EngineError.h"
#include "PictureRequestHandlers.h"
#include "RoomEngine.h"
#include "RoomPictureEngine.h"
#include "RoomPictureRequest.h"
#include "RoomPictureResponse.h"
#include "SetRoomPictureRequest.h"
#include "SetRoomPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Holds no state and is passed as a type, not as an object. The base templates reach rooms through
// these names, so a rename here has to be matched there.
struct RoomPictures
{
    using Pictures = RoomPictureEngine;
    using PictureRequest = RoomPictureRequest;
    using PictureResponse = RoomPictureResponse;
    using SetPictureRequest = SetRoomPictureRequest;
    using SetPictureResponse = SetRoomPictureResponse;

    static RoomPictureEngine* pictures(Engine* engine) { return engine->roomPictureEngine(); }
    // The owner of a picture is a room here, and a null room from the lookup means that the id
    // names none.
    static bool ownerExists(Engine* engine, qint64 roomId)
    {
        return !engine->roomEngine()->findRoomByRoomId(roomId).isNull();
    }
    static QString msgOwnerNotFound(qint64 roomId) { return EngineError::msgRoomNotFoundByRoomId(roomId); }

    // A template, so that one definition fits each request type that has a roomId().
    template <typename Request>
    static qint64 ownerId(const Request& request)
    {
        return request.roomId();
    }
    static qint64 clientUtcMillis(const RoomPictureRequest& request)
    {
        return request.roomPictureLastModifiedUtcMillis();
    }
    // Refers to data inside the request, so the result must not outlive it.
    static const QByteArray& imageData(const SetRoomPictureRequest& request) { return request.roomPictureData(); }
    static const RoomPictureProperties& properties(const SetRoomPictureRequest& request)
    {
        return request.roomPictureProperties();
    }
};

// The room's picture when it differs from the client's copy (by its last-modified time).
class RoomPictureRequestHandler final : public PictureRequestHandler<RoomPictures>
{
public:
    using PictureRequestHandler::PictureRequestHandler;
};

CALYTE_REQUEST_HANDLER(RoomPictureRequestHandler)

// Stores a room's picture; empty picture data removes it.
class SetRoomPictureRequestHandler final : public SetPictureRequestHandler<RoomPictures>
{
public:
    using SetPictureRequestHandler::SetPictureRequestHandler;
};

CALYTE_REQUEST_HANDLER(SetRoomPictureRequestHandler)

}  // namespace network_message_processor_impl
