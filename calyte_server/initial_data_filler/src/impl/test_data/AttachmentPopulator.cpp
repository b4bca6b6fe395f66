/*
 * Spreads a configured number of attachments over random existing text messages. Preparation takes
 * a snapshot of the room ids; each step then picks a message, takes the next file from the source,
 * and registers, completes and stores the attachment through the server's engine. Rooms and
 * messages must therefore exist before this populator starts.
 */
#include "AttachmentPopulator.h"

#include "Attachment.h"
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "FileUtil.h"
#include "TestDataFillerContext.h"
#include "Util.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>

namespace initial_data_filler_impl {

AttachmentPopulator::AttachmentPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context, "### Creating attachments...", 0, true)
    , m_attachmentSource(context)
{
}

void AttachmentPopulator::prepare()
{
    m_stats = Stats(QStringLiteral("attachments"), m_context->config().totalNumberOfAttachments());
    m_candidateRoomIds = m_context->server()->engine()->roomEngine()->allRooms().roomIds();
}

// The counter moves once per attempt, also when createAttachment returns early, so an unreadable
// file uses up one of the configured attachments and cannot keep the fill running.
bool AttachmentPopulator::createNextEntity()
{
    if (m_stats.createdCount() >= m_context->config().totalNumberOfAttachments())
        return false;
    createAttachment(randomTextMessageId());
    m_stats.onEntityCreated();
    return true;
}

// Picks a room first and a message second, so a message in a quiet room is likelier to be chosen
// than one in a busy room.
qint64 AttachmentPopulator::randomTextMessageId()
{
    TextMessageEngine* textMessageEngine = m_context->server()->engine()->textMessageEngine();
    while (!m_candidateRoomIds.isEmpty()) {
        const qint64 roomId = m_candidateRoomIds.at(Util::randomBounded(m_candidateRoomIds.size()));
        const FlatSet<qint64> textMessageIds = textMessageEngine->textMessageIdToLastModifiedMap(roomId).entityIds();
        if (textMessageIds.isEmpty()) {
            // The removal outlasts this call: a room found empty is not looked up again, and the
            // loop ends because each pass either returns or shrinks the set.
            m_candidateRoomIds.remove(roomId);
            continue;
        }
        return textMessageIds.at(Util::randomBounded(textMessageIds.size()));
    }
    qCritical() << "No rooms containing text messages";
    return -1;
}

void AttachmentPopulator::createAttachment(qint64 textMessageId)
{
    const QFileInfo entry = m_attachmentSource.next();
    QByteArray data;
    if (!FileUtil::readAll(entry.absoluteFilePath(), &data)) {
        qCritical() << "Cannot read file:" << entry.absoluteFilePath();
        return;
    }
    const QByteArray checksum = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    AttachmentEngine* attachmentEngine = m_context->server()->engine()->attachmentEngine();
    const Attachment created = attachmentEngine->createAttachment(textMessageId, entry.fileName(), entry.size());
    if (created.isNull())
        return;
    // The checksum and the ready state are set by replacing the whole record, so each field that
    // should survive is copied from the created one; only the modification time is new.
    attachmentEngine->updateAttachment(Attachment(created.attachmentId(), created.textMessageId(), created.roomId(),
                                                  AttachmentState::ReadyForDownloadFromServerToClient,
                                                  created.fileName(), created.fileSize(), checksum,
                                                  created.properties(), created.createdUtcMillis(),
                                                  QDateTime::currentMSecsSinceEpoch()));
    AttachmentFileStorage::instance(m_context->server())->setAttachment(created.attachmentId(), data);
}

}  // namespace initial_data_filler_impl
