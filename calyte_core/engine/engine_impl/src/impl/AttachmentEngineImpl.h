#pragma once

#include "AttachmentEngine.h"
#include "EngineEvent.h"

class Engine;
class Storage;

namespace engine_impl {

// Attachment records of text messages. Deleting one takes its transfer task rows with it; the
// files themselves belong to the attachment file storage, which follows the events.
class AttachmentEngineImpl final : public AttachmentEngine
{
    Q_OBJECT

public:
    AttachmentEngineImpl(Storage* storage, Engine* engine);

    Attachment createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize) override;
    void createAttachment(const Attachment& attachment, bool isNewlyCreated) override;
    void updateAttachment(const Attachment& attachment) override;
    void updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState) override;
    void createOrUpdateAttachments(const AttachmentSet& attachments) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range) override;
    void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) override;
    Attachment findAttachmentByAttachmentId(qint64 attachmentId) const override;
    AttachmentSet attachmentsByTextMessageId(qint64 textMessageId) const override;
    AttachmentSet attachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) const override;
    QByteArray attachmentsSummaryChecksum(qint64 roomId, int perPage) const override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) const override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) const override;
    qint64 attachmentCount() const override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    // Whether the attachment's message exists and lies in the attachment's room; logs why not.
    bool fitsItsTextMessage(const Attachment& attachment) const;

    Storage* m_storage;
    [[maybe_unused]] Engine* m_engine;
};

}  // namespace engine_impl
