/*
 * Fixture for the storage tests: a real server on the loopback address, three users with one
 * connected client each, and one room with a text message to hang attachments on. SetUp() builds
 * these in order and then starts recording attachment states and chunk responses. The helpers
 * create attachments, append chunks, read the stored files and collect the progress events a
 * client received. TearDown() takes the clients and server down before the engine.
 */
#include "AttachmentFileStorageTest.h"

#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadProgressEvent.h"
#include "CalyteServerConfig.h"
#include "Engine.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpPingRequest.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserSessionUtil.h"
#include "TextMessageProperties.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace attachment_file_storage_test {

using attachment_file_storage_impl::AttachmentFileStorageImpl;
using client_server_protocol::AppendAttachmentChunkRequest;
using client_server_protocol::AppendAttachmentChunkResponse;
using client_server_protocol::AttachmentUploadProgressEvent;

void AttachmentFileStorageTest::SetUp()
{
    EngineTest::SetUp();
    storeUsers({1, 2, 3});
    storeRooms({kRoomId});
    // Users 1 and 2 are related to the room and user 3 is not, so a test can tell members from an
    // outsider.
    storeRelation(1, kRoomId);
    storeRelation(2, kRoomId);
    m_textMessageId = engine()->textMessageEngine()->createTextMessage(
        1, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("files"),
        TextMessageProperties());
    ASSERT_GT(m_textMessageId, 0);

    const SslArgs sslArgs = test_support::TestCertificates::writeLocalhostFiles(directory());
    ASSERT_FALSE(sslArgs.isNull());
    // Port 0 lets the system pick a free port; the clients ask the server for the real one.
    const CalyteServerConfig config(HostPort(QStringLiteral("127.0.0.1"), 0), sslArgs,
                                    false, attachmentsDir(), 0, 0);
    m_server = std::make_unique<CalyteServer>(config, engine(), nullptr);
    m_server->restartTcpUdpListeners();
    // The cast gives tests the implementation's own members, such as the file pool, beyond the
    // public interface.
    m_storage = qobject_cast<AttachmentFileStorageImpl*>(AttachmentFileStorage::instance(m_server.get()));
    ASSERT_NE(m_storage, nullptr);

    // Each user's session gets one bound client; the listener hands a socket on at its first bytes.
    QList<TcpConnection*> created;
    QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                     [&created](TcpConnection* connection) { created.append(connection); });
    for (qint64 userId : {1, 2, 3}) {
        auto client = std::make_unique<test_support::CalyteTestClient>();
        ASSERT_TRUE(client->connectToServer(m_server->currentlyListeningHostPort().port(),
                                            test_support::CalyteTestClient::frame(
                                                client_server_protocol::TcpPingRequest(1, 1000, 0))));
        // Waiting here for each connection before the next client starts is what pairs a
        // connection with its user.
        ASSERT_TRUE(test_support::waitFor([&] { return !created.isEmpty(); }));
        TcpConnection* connection = created.takeFirst();
        connection->setClientProtocolVersion(21);
        const UserSession* session = m_server->userSessionPool()->createUserSession(
            userId, UserSessionUtil::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(),
            false);
        // Binds the connection to the session, and so to the user, under whose id the client is
        // stored.
        connection->setUserSessionId(session->userSessionId());
        m_clients[userId] = std::move(client);
    }
    // The lambda refers to the local list, which is gone once SetUp() returns.
    QObject::disconnect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(), nullptr);
    // Connected only now, so the setup leaves no entries. The server is the context object, so the
    // recording ends with it.
    QObject::connect(engine(), &Engine::engineEvent, m_server.get(), [this](const EngineEvent& event) {
        if (event.type() != EngineEventType::AttachmentUpdated)
            return;
        const Attachment& attachment = static_cast<const AttachmentUpdatedEngineEvent&>(event).attachment();
        // An entry reads "state 7 2" for attachment 7 in the state whose value is 2.
        m_timeline.append(
            QStringLiteral("state %1 %2").arg(attachment.attachmentId()).arg(attachment.attachmentState().value()));
    });
    QObject::connect(m_storage, &AttachmentFileStorage::appendAttachmentChunkDone, m_server.get(),
                     [this](const AppendAttachmentChunkResponse& response) { m_responses.append(response); });
}

void AttachmentFileStorageTest::TearDownTestSuite()
{
    // The worker threads are shared by the tests of the suite, so they stop once, after the last
    // test.
    TcpConnectionPool::stopWorkerThreads();
}

void AttachmentFileStorageTest::TearDown()
{
    // The clients go first, while the server is still there, and the server goes before the base
    // class tears down the engine it uses.
    m_clients.clear();
    m_server.reset();
    // The workers' deletions run in their threads.
    test_support::processEventsFor(50);
    EngineTest::TearDown();
}

QString AttachmentFileStorageTest::attachmentsDir() const
{
    return QDir(directory()).absoluteFilePath(QStringLiteral("attachments"));
}

QByteArray AttachmentFileStorageTest::sha1(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

// Makes an attachment in the wanted state with the SHA-1 of the expected content. The size is
// given apart from the content, so a test can make the two disagree. A textMessageId of 0 means
// the fixture's own message.
Attachment AttachmentFileStorageTest::createAttachment(qint64 fileSize, const QByteArray& expectedContent,
                                                       const AttachmentState& state, qint64 textMessageId)
{
    AttachmentEngine* attachmentEngine = engine()->attachmentEngine();
    const Attachment created = attachmentEngine->createAttachment(
        textMessageId == 0 ? m_textMessageId : textMessageId, QStringLiteral("file.bin"), fileSize);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // createAttachment() takes neither state nor checksum, so the record is rebuilt with both and
    // stored again under the same id.
    const Attachment attachment(created.attachmentId(), created.textMessageId(), created.roomId(), state,
                                created.fileName(), fileSize, sha1(expectedContent), created.properties(),
                                created.createdUtcMillis(), now);
    attachmentEngine->updateAttachment(attachment);
    // Drops what the update above recorded, so that the timeline starts with the test's own
    // actions.
    m_timeline.clear();
    return attachment;
}

AttachmentState AttachmentFileStorageTest::stateOf(qint64 attachmentId) const
{
    return engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).attachmentState();
}

// Sends one chunk and returns its response. The response must arrive before
// appendAttachmentChunk() returns, as there is no wait for the event loop here.
AppendAttachmentChunkResponse AttachmentFileStorageTest::append(qint64 attachmentId, qint64 offset,
                                                                const QByteArray& data)
{
    const int requestId = m_nextRequestId++;
    const qsizetype before = m_responses.size();
    m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(requestId, attachmentId, offset, data));
    EXPECT_EQ(m_responses.size(), before + 1);
    // EXPECT_EQ does not end the function, so this keeps last() from running on an empty list or
    // returning an older response.
    if (m_responses.size() != before + 1)
        return AppendAttachmentChunkResponse();
    EXPECT_EQ(m_responses.last().requestId(), requestId);
    return m_responses.last();
}

// A null array means that the file could not be opened; an empty file gives an empty array that is
// not null, so isNull() tells the two apart.
QByteArray AttachmentFileStorageTest::fileContent(qint64 attachmentId) const
{
    QFile file(m_storage->attachmentFilePathName(attachmentId));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    if (content.isNull())
        content = QByteArray("");
    return content;
}

// Tells whether this process holds the file open, by following the descriptor links that Linux
// keeps under /proc/self/fd. The path is made absolute because the link targets are.
bool AttachmentFileStorageTest::isOpenInProcess(const QString& filePath)
{
    const QString target = QFileInfo(filePath).absoluteFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (fd.symLinkTarget() == target)
            return true;
    }
    return false;
}

// The progress events this user's client has received so far, in the order of its messages: "7
// 1024" stands for 1024 bytes of attachment 7.
QStringList AttachmentFileStorageTest::progressOf(qint64 userId) const
{
    QStringList progress;
    for (const auto& message : m_clients.at(userId)->messages()) {
        if (message->type() != client_server_protocol::NetworkMessageType::AttachmentUploadProgressEvent)
            continue;
        const auto event = message.staticCast<AttachmentUploadProgressEvent>();
        progress.append(QStringLiteral("%1 %2").arg(event->attachmentId()).arg(event->numberOfBytesDone()));
    }
    return progress;
}

bool AttachmentFileStorageTest::waitForProgress(qint64 userId, qsizetype count) const
{
    // More events than asked for also pass, so a test that needs an exact number must compare
    // progressOf() itself.
    return test_support::waitFor([&] { return progressOf(userId).size() >= count; });
}

}  // namespace attachment_file_storage_test
