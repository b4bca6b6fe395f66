#include "AttachmentFileStorageTest.h"

#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadProgressEvent.h"
#include "CalyteServerConfig.h"
#include "Engine.h"
#include "RoomMembersMessageSender.h"
#include "TextMessageProperties.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace attachment_file_storage_test {

using attachment_file_storage_impl::AttachmentFileStorageImpl;
using attachment_file_storage_impl::RoomMembersMessageSender;
using client_server_protocol::AppendAttachmentChunkRequest;
using client_server_protocol::AppendAttachmentChunkResponse;
using client_server_protocol::AttachmentUploadProgressEvent;

void AttachmentFileStorageTest::SetUp()
{
    EngineTest::SetUp();
    storeUsers({1, 2, 3});
    storeRooms({kRoomId});
    storeRelation(1, kRoomId);
    storeRelation(2, kRoomId);
    m_textMessageId = engine()->textMessageEngine()->createTextMessage(
        1, kRoomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("files"),
        TextMessageProperties());
    ASSERT_GT(m_textMessageId, 0);

    const CalyteServerConfig config(HostPort(), SslArgs(), false, attachmentsDir(), 0, 0);
    m_server = std::make_unique<CalyteServer>(config, engine(), nullptr);
    m_storage = qobject_cast<AttachmentFileStorageImpl*>(AttachmentFileStorage::instance(m_server.get()));
    ASSERT_NE(m_storage, nullptr);

    RoomMembersMessageSender::instance(m_server.get())
        ->setReceiver([this](qint64 roomId, const FlatSet<qint64>& memberIds,
                             const QSharedPointer<const client_server_protocol::NetworkMessage>& message) {
            EXPECT_EQ(roomId, kRoomId);
            QStringList members;
            for (qint64 id : memberIds)
                members.append(QString::number(id));
            const auto* progress = dynamic_cast<const AttachmentUploadProgressEvent*>(message.get());
            ASSERT_NE(progress, nullptr);
            m_timeline.append(QStringLiteral("progress %1 %2 to %3")
                                  .arg(progress->attachmentId())
                                  .arg(progress->numberOfBytesDone())
                                  .arg(members.join(QLatin1Char(','))));
        });
    QObject::connect(engine(), &Engine::engineEvent, m_server.get(), [this](const EngineEvent& event) {
        if (event.type() != EngineEventType::AttachmentUpdated)
            return;
        const Attachment& attachment = static_cast<const AttachmentUpdatedEngineEvent&>(event).attachment();
        m_timeline.append(
            QStringLiteral("state %1 %2").arg(attachment.attachmentId()).arg(attachment.attachmentState().value()));
    });
    QObject::connect(m_storage, &AttachmentFileStorage::appendAttachmentChunkDone, m_server.get(),
                     [this](const AppendAttachmentChunkResponse& response) { m_responses.append(response); });
}

void AttachmentFileStorageTest::TearDown()
{
    m_server.reset();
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

Attachment AttachmentFileStorageTest::createAttachment(qint64 fileSize, const QByteArray& expectedContent,
                                                       const AttachmentState& state, qint64 textMessageId)
{
    AttachmentEngine* attachmentEngine = engine()->attachmentEngine();
    const Attachment created = attachmentEngine->createAttachment(
        textMessageId == 0 ? m_textMessageId : textMessageId, QStringLiteral("file.bin"), fileSize);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Attachment attachment(created.attachmentId(), created.textMessageId(), created.roomId(), state,
                                created.fileName(), fileSize, sha1(expectedContent), created.properties(),
                                created.createdUtcMillis(), now);
    attachmentEngine->updateAttachment(attachment);
    m_timeline.clear();
    return attachment;
}

AttachmentState AttachmentFileStorageTest::stateOf(qint64 attachmentId) const
{
    return engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).attachmentState();
}

AppendAttachmentChunkResponse AttachmentFileStorageTest::append(qint64 attachmentId, qint64 offset,
                                                                const QByteArray& data)
{
    const int requestId = m_nextRequestId++;
    const qsizetype before = m_responses.size();
    m_storage->appendAttachmentChunk(AppendAttachmentChunkRequest(requestId, attachmentId, offset, data));
    EXPECT_EQ(m_responses.size(), before + 1);
    if (m_responses.size() != before + 1)
        return AppendAttachmentChunkResponse();
    EXPECT_EQ(m_responses.last().requestId(), requestId);
    return m_responses.last();
}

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

}  // namespace attachment_file_storage_test
