#include "AttachmentEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

AttachmentEngineImpl::AttachmentEngineImpl(Storage* storage, Engine* engine)
    : AttachmentEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

Attachment AttachmentEngineImpl::createAttachment(qint64, const QString&, qint64)
{
    qCritical() << "Not built yet";
    return {};
}

void AttachmentEngineImpl::createAttachment(const Attachment&, bool)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::updateAttachment(const Attachment&)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::updateAttachmentState(qint64, const AttachmentState&)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::createOrUpdateAttachments(const AttachmentSet&)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::deleteAttachmentByAttachmentId(qint64)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64, const EntityIdRange&)
{
    qCritical() << "Not built yet";
}

void AttachmentEngineImpl::moveAttachmentToAnotherTextMessage(qint64, qint64)
{
    qCritical() << "Not built yet";
}

Attachment AttachmentEngineImpl::findAttachmentByAttachmentId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

AttachmentSet AttachmentEngineImpl::attachmentsByTextMessageId(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

AttachmentSet AttachmentEngineImpl::attachmentsByAttachmentIds(const FlatSet<qint64>&) const
{
    qCritical() << "Not built yet";
    return {};
}

EntityPageList AttachmentEngineImpl::paginateAttachmentsByRoomId(qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

QByteArray AttachmentEngineImpl::attachmentsSummaryChecksum(qint64, int) const
{
    qCritical() << "Not built yet";
    return {};
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64) const
{
    qCritical() << "Not built yet";
    return {};
}

EntityIdToLastModifiedMap AttachmentEngineImpl::attachmentIdToLastModifiedMap(qint64, const EntityIdRange&) const
{
    qCritical() << "Not built yet";
    return {};
}

qint64 AttachmentEngineImpl::attachmentCount() const
{
    qCritical() << "Not built yet";
    return 0;
}

}  // namespace engine_impl
