#pragma once

#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "ResponseError.h"

#include <QByteArray>
#include <QString>

namespace network_message_processor_impl {

// The handlers of a picture kind (users' or rooms') share these. Kind names the kind's engine
// (Pictures, pictures()), its requests and responses, the requests' fields (ownerId(),
// clientUtcMillis(), imageData(), properties()) and how an owner is found (ownerExists(),
// msgOwnerNotFound()).

// The owner's picture when it differs from the client's copy: status 0 and no picture when none is
// stored (stored time -1), 1 and no picture when the client holds the stored time, else 2 with
// the picture; a later client time gets the picture too.
template <typename Kind>
class PictureRequestHandler : public RequestHandlerOf<typename Kind::PictureRequest>
{
public:
    using RequestHandlerOf<typename Kind::PictureRequest>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        using Answer = typename Kind::PictureResponse;
        using Picture = typename Kind::Pictures::Picture;
        const typename Kind::Pictures* pictures = Kind::pictures(this->server()->engine());
        const int requestId = this->m_request.requestId();
        const qint64 ownerId = Kind::ownerId(this->m_request);
        const qint64 storedUtcMillis = pictures->lastModifiedUtcMillisByOwnerId(ownerId);
        if (storedUtcMillis == -1)
            return new Answer(requestId, Answer::StatusNotFound, ownerId, Picture());
        if (storedUtcMillis == Kind::clientUtcMillis(this->m_request))
            return new Answer(requestId, Answer::StatusNotModified, ownerId, Picture());
        return new Answer(requestId, Answer::CreatedOrUpdated, ownerId, pictures->findByOwnerId(ownerId));
    }
};

// Stores the owner's picture as sent, or deletes it when the data is empty; an owner that does not
// exist is answered with the error.
template <typename Kind>
class SetPictureRequestHandler : public RequestHandlerOf<typename Kind::SetPictureRequest>
{
public:
    using RequestHandlerOf<typename Kind::SetPictureRequest>::RequestHandlerOf;

    client_server_protocol::Response* handle() override
    {
        using Answer = typename Kind::SetPictureResponse;
        using client_server_protocol::ResponseError;
        Engine* engine = this->server()->engine();
        const int requestId = this->m_request.requestId();
        const qint64 ownerId = Kind::ownerId(this->m_request);
        if (!Kind::ownerExists(engine, ownerId))
            return new Answer(requestId, ResponseError(Kind::msgOwnerNotFound(ownerId)));
        const QByteArray& imageData = Kind::imageData(this->m_request);
        if (imageData.isEmpty())
            Kind::pictures(engine)->deleteByOwnerId(ownerId);
        else
            Kind::pictures(engine)->createOrUpdate(ownerId, imageData, Kind::properties(this->m_request));
        return new Answer(requestId, ResponseError());
    }
};

}  // namespace network_message_processor_impl
