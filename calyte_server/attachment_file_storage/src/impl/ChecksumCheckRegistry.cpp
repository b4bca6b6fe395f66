/*
 * Keeps the running checksum checks in a multi-hash by attachment id and stops those whose
 * attachment the engine reports deleted. Checks are entered with add() and taken out with
 * remove(); between the two, a deletion event can reach them. A single deletion is a direct
 * lookup, while a user, room or history deletion brings a set of ids that is matched against the
 * running checks.
 */
#include "ChecksumCheckRegistry.h"

#include "AttachmentChecksumCalculator.h"
#include "AttachmentDeletedEngineEvent.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "RoomDeletedEngineEvent.h"
#include "UserDeletedEngineEvent.h"

#include <QList>
#include <QPointer>

namespace attachment_file_storage_impl {

ChecksumCheckRegistry::ChecksumCheckRegistry(Engine* engine, QObject* parent)
    : QObject(parent)
{
    connect(engine, &Engine::engineEvent, this, &ChecksumCheckRegistry::onEngineEvent);
}

void ChecksumCheckRegistry::add(AttachmentChecksumCalculator* check)
{
    m_checksByAttachmentId.insert(check->attachmentId(), check);
}

void ChecksumCheckRegistry::remove(AttachmentChecksumCalculator* check)
{
    // Removes only this pair: another check of the same attachment stays registered. The check
    // must still give the attachment id it was added under.
    m_checksByAttachmentId.remove(check->attachmentId(), check);
}

void ChecksumCheckRegistry::onEngineEvent(const EngineEvent& event)
{
    if (m_checksByAttachmentId.isEmpty())
        return;
    // The attachment goes alone or with its user, room or cleared history.
    const FlatSet<qint64>* deletedIds = nullptr;
    switch (event.type().value()) {
    case EngineEventType::AttachmentDeleted: {
        const qint64 attachmentId = static_cast<const AttachmentDeletedEngineEvent&>(event).attachmentId();
        // values() returns a list of its own, so the loop stays valid even if stop() leads to
        // remove().
        const QList<AttachmentChecksumCalculator*> checks = m_checksByAttachmentId.values(attachmentId);
        for (AttachmentChecksumCalculator* check : checks)
            check->stop();
        return;
    }
    case EngineEventType::UserDeleted:
        // The pointer leads into the event, which outlives this call; nothing keeps it afterwards.
        deletedIds = &static_cast<const UserDeletedEngineEvent&>(event).deletedAttachmentIds();
        break;
    case EngineEventType::RoomDeleted:
        deletedIds = &static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds();
        break;
    case EngineEventType::ChatHistoryCleared:
        deletedIds = &static_cast<const ChatHistoryClearedEngineEvent&>(event).deletedAttachmentIds();
        break;
    default:
        return;
    }
    // The checks in flight are few, the attachments of a room many: the checks are walked.
    QList<AttachmentChecksumCalculator*> stopped;
    for (auto it = m_checksByAttachmentId.constBegin(); it != m_checksByAttachmentId.constEnd(); ++it) {
        if (deletedIds->contains(it.key()))
            stopped.append(it.value());
    }
    // Stopped only after the walk, since a remove() during it would invalidate the iterator.
    for (AttachmentChecksumCalculator* check : stopped)
        check->stop();
}

}  // namespace attachment_file_storage_impl
