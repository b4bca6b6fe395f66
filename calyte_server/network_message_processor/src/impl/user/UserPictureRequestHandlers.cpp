/*
 * Binds the generic picture handlers to users. The struct of types and static functions tells the
 * templates which engine, requests and responses to use and how to read a request, and the two
 * handler classes add only their names and the inherited constructors. Behaviour common to both
 * therefore belongs in the templates, and what is special to users belongs in the struct.
 */
#include "EngineError.h"
#include "PictureRequestHandlers.h"
#include "SetUserPictureRequest.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserPictureRequest.h"
#include "UserPictureResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Has no state and is used as a template argument only. The names of its members are what the
// templates refer to, so renaming one here means renaming it there.
struct UserPictures
{
    using Pictures = UserPictureEngine;
    using PictureRequest = UserPictureRequest;
    using PictureResponse = UserPictureResponse;
    using SetPictureRequest = SetUserPictureRequest;
    using SetPictureResponse = SetUserPictureResponse;

    static UserPictureEngine* pictures(Engine* engine) { return engine->userPictureEngine(); }
    // The owner of a picture is a user here; a null user from the lookup means that there is none
    // with this id.
    static bool ownerExists(Engine* engine, qint64 userId)
    {
        return !engine->userEngine()->findUserByUserId(userId).isNull();
    }
    static QString msgOwnerNotFound(qint64 userId) { return EngineError::msgUserNotFoundByUserId(userId); }

    // A template because the reading and the setting request are different types that both offer
    // userId().
    template <typename Request>
    static qint64 ownerId(const Request& request)
    {
        return request.userId();
    }
    static qint64 clientUtcMillis(const UserPictureRequest& request)
    {
        return request.userPictureLastModifiedUtcMillis();
    }
    // Returns a reference to avoid copying the image, so the request must outlive its use.
    static const QByteArray& imageData(const SetUserPictureRequest& request) { return request.userPictureData(); }
    static const UserPictureProperties& properties(const SetUserPictureRequest& request)
    {
        return request.userPictureProperties();
    }
};

// The user's picture when it differs from the client's copy (by its last-modified time).
class UserPictureRequestHandler final : public PictureRequestHandler<UserPictures>
{
public:
    using PictureRequestHandler::PictureRequestHandler;
};

CALYTE_REQUEST_HANDLER(UserPictureRequestHandler)

// Stores a user's picture as sent, or deletes it when the data is empty.
class SetUserPictureRequestHandler final : public SetPictureRequestHandler<UserPictures>
{
public:
    using SetPictureRequestHandler::SetPictureRequestHandler;
};

CALYTE_REQUEST_HANDLER(SetUserPictureRequestHandler)

}  // namespace network_message_processor_impl
