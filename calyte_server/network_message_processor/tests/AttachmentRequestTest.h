#pragma once

#include "Attachment.h"
#include "NetworkMessageClasses.h"
#include "ProcessorServerFixture.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <gtest/gtest.h>

// The processor's server over ProcessorTestData, its attachment files in the fixture's temporary
// folder: member 3 uploads on its text 100 in room 10, admin 1 and moderator 5 are the room's other
// members, outsider 4 belongs to no room.
class AttachmentRequestTest : public ProcessorServerFixture
{
protected:
    static constexpr qint64 UploaderId = 3;
    static constexpr qint64 MemberId = 1;
    static constexpr qint64 ModeratorId = 5;
    static constexpr qint64 OutsiderId = 4;
    static constexpr qint64 RoomId = 10;
    static constexpr qint64 UploaderTextId = 100;

    void SetUp() override;

    // The response of the request's type and id, which the client must receive in time.
    template <typename T>
    static QSharedPointer<T> ask(const Client& client, const client_server_protocol::Request& request)
    {
        client.client->send(request);
        const QSharedPointer<T> response = client.client->waitFor<T>();
        EXPECT_FALSE(response.isNull()) << request.toString().toStdString();
        if (!response.isNull()) {
            EXPECT_EQ(response->requestId(), request.requestId());
        }
        return response;
    }

    // The response paired with the request (its type number follows the request's).
    static QSharedPointer<client_server_protocol::Response> answer(const Client& client,
                                                                   const client_server_protocol::Request& request);

    // The response of a handler that the facade makes for the user, without a connection: for the
    // requests that the permission table refuses before the handler would see them.
    template <typename T>
    QSharedPointer<T> askFacade(const client_server_protocol::Request& request, qint64 userId)
    {
        return startFacadeHandler(request, userId).template staticCast<T>();
    }
    QSharedPointer<client_server_protocol::Response> startFacadeHandler(const client_server_protocol::Request& request,
                                                                         qint64 userId);

    // Every message of the type the client has received so far.
    template <typename T>
    static QList<QSharedPointer<T>> received(const Client& client)
    {
        QList<QSharedPointer<T>> found;
        for (const auto& message : client.client->messages()) {
            if (message->type() == T().type())
                found.append(message.template staticCast<T>());
        }
        return found;
    }

    static QByteArray sha1(const QByteArray& data);
    // Bytes of a fixed pattern.
    static QByteArray content(qsizetype size, int seed = 1);

    Attachment attachmentOf(qint64 attachmentId) const;
    QString filePathOf(qint64 attachmentId) const;

    // A new attachment on the uploader's text announcing the content's size, with its checksum
    // sent: ready for the upload (state 8).
    Attachment createUploadable(const Client& uploader, const QByteArray& content,
                                qint64 textMessageId = UploaderTextId);
    QSharedPointer<client_server_protocol::AppendAttachmentChunkResponse> append(const Client& uploader,
                                                                                 qint64 attachmentId, qint64 offset,
                                                                                 const QByteArray& data);

    int nextRequestId() { return m_nextRequestId++; }

    int m_nextRequestId = 1000;
};
