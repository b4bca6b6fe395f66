#pragma once

#include "AppendAttachmentChunkResponse.h"
#include "Attachment.h"
#include "AttachmentFileStorageImpl.h"
#include "CalyteServer.h"
#include "EngineTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace attachment_file_storage_test {

// A server over the engine fixture's storage with its attachments directory in the fixture's
// temporary directory; users 1 and 2 are members of room 10, which holds one text message of
// user 1. What the storage sends to the room's members and the attachments' state changes are
// recorded in one timeline, in order: "progress <attachmentId> <bytes> to <member ids>" and
// "state <attachmentId> <state number>".
class AttachmentFileStorageTest : public engine_test::EngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString attachmentsDir() const;
    // The SHA-1 digest of the bytes.
    static QByteArray sha1(const QByteArray& data);

    // A new attachment of the text message, in the given state, announcing fileSize bytes whose
    // checksum is the digest of expectedContent.
    Attachment createAttachment(qint64 fileSize, const QByteArray& expectedContent,
                                const AttachmentState& state = AttachmentState::UploadFromClientToServerInProgress,
                                qint64 textMessageId = 0);
    AttachmentState stateOf(qint64 attachmentId) const;
    // The chunk's answer, which must come before the call returns.
    client_server_protocol::AppendAttachmentChunkResponse append(qint64 attachmentId, qint64 offset,
                                                                 const QByteArray& data);
    // The bytes of the attachment file; a null array when there is none.
    QByteArray fileContent(qint64 attachmentId) const;
    // Whether this process holds a descriptor of the file.
    static bool isOpenInProcess(const QString& filePath);

    static constexpr qint64 kRoomId = 10;

    std::unique_ptr<CalyteServer> m_server;
    attachment_file_storage_impl::AttachmentFileStorageImpl* m_storage = nullptr;
    qint64 m_textMessageId = 0;
    int m_nextRequestId = 1;
    QList<client_server_protocol::AppendAttachmentChunkResponse> m_responses;
    QStringList m_timeline;
};

}  // namespace attachment_file_storage_test
