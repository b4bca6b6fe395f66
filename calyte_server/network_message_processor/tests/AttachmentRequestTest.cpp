/*
 * Helpers for attachment tests that send requests in two ways: over a connected client, or
 * straight to a handler created by the processor, which needs no connection. Both ways report a
 * missing response as a test failure and return a null pointer, so callers check for null before
 * reading it. The upload helpers build on the client path, while the lookups read the server's
 * engine and file storage directly to compare with what was answered.
 */
#include "AttachmentRequestTest.h"

#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "RequestHandler.h"
#include "TestUtil.h"

#include <QCryptographicHash>

using namespace client_server_protocol;
using network_message_processor_impl::RequestHandler;

void AttachmentRequestTest::SetUp()
{
    // The base class stores the test data first, so the server starts with it already in place.
    ProcessorServerFixture::SetUp();
    startServer();
}

QSharedPointer<Response> AttachmentRequestTest::answer(const Client& client, const Request& request)
{
    client.client->send(request);
    // A response type is the request type plus one: a request of type 40 waits for a message of
    // type 41.
    const auto message =
        client.client->waitForMessage(NetworkMessageType::fromInt(int(request.type().value()) + 1));
    EXPECT_FALSE(message.isNull()) << request.toString().toStdString();
    // EXPECT only records the failure and goes on, so this return keeps the cast below from
    // touching a missing or different message.
    if (message.isNull() || !message->isResponse())
        return QSharedPointer<Response>();
    const auto response = message.staticCast<Response>();
    EXPECT_EQ(response->requestId(), request.requestId());
    return response;
}

QSharedPointer<Response> AttachmentRequestTest::startFacadeHandler(const Request& request, qint64 userId)
{
    // The session id is a filler of 32 equal bytes; the user is given by userId alone.
    RequestHandler* handler = m_processor->tryCreateRequestHandler(request, userId, QByteArray(32, 's'));
    EXPECT_NE(handler, nullptr) << request.toString().toStdString();
    if (handler == nullptr)
        return QSharedPointer<Response>();
    QSharedPointer<Response> response;
    // Connected before the handler starts, since it may answer at once. The shared pointer takes
    // ownership of the created response.
    QObject::connect(handler, &RequestHandler::responseCreated,
                     [&response](Response* created) { response.reset(created); });
    handler->startAndDeleteLater();
    EXPECT_TRUE(test_support::waitFor([&] { return !response.isNull(); })) << request.toString().toStdString();
    return response;
}

QByteArray AttachmentRequestTest::sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray AttachmentRequestTest::content(qsizetype size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    // The i / 251 term keeps the pattern from repeating every 256 bytes, so a chunk written at a
    // wrong offset shows up. With seed 1, byte 0 is 7 and byte 256 is 8; without the term both
    // would be 7.
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed * 7 + i / 251) & 0xFF);
    return data;
}

Attachment AttachmentRequestTest::attachmentOf(qint64 attachmentId) const
{
    return engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
}

QString AttachmentRequestTest::filePathOf(qint64 attachmentId) const
{
    return AttachmentFileStorage::instance(m_server.get())->attachmentFilePathName(attachmentId);
}

// Goes through the same two requests a client sends before uploading: create the attachment with
// its size, then send the checksum of the content.
Attachment AttachmentRequestTest::createUploadable(const Client& uploader, const QByteArray& content,
                                                   qint64 textMessageId)
{
    const auto created = ask<CreateAttachmentResponse>(
        uploader, CreateAttachmentRequest(nextRequestId(), RoomId, textMessageId, QStringLiteral("upload.bin"),
                                          content.size()));
    if (created.isNull() || created->attachment().isNull()) {
        ADD_FAILURE() << "no attachment created";
        return Attachment();
    }
    const auto checksum = ask<SetAttachmentFileChecksumResponse>(
        uploader,
        SetAttachmentFileChecksumRequest(nextRequestId(), created->attachment().attachmentId(), sha1(content)));
    if (checksum.isNull() || !checksum->error().errorText().isEmpty())
        ADD_FAILURE() << "checksum not taken";
    // Read again from the engine, because the creation response shows the attachment as it was
    // before the checksum was sent.
    return attachmentOf(created->attachment().attachmentId());
}

QSharedPointer<AppendAttachmentChunkResponse> AttachmentRequestTest::append(const Client& uploader,
                                                                            qint64 attachmentId, qint64 offset,
                                                                            const QByteArray& data)
{
    return ask<AppendAttachmentChunkResponse>(
        uploader, AppendAttachmentChunkRequest(nextRequestId(), attachmentId, offset, data));
}
