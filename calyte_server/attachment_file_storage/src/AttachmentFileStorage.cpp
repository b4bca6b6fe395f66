/*
 * Finds or makes a server's one storage object and swaps the hook used by tests.
 */
#include "AttachmentFileStorage.h"

#include "AttachmentChecksumCalculator.h"
#include "AttachmentFileStorageImpl.h"
#include "CalyteServer.h"

#include <utility>

AttachmentFileStorage::AttachmentFileStorage(QObject* parent)
    : QObject(parent)
{
}

AttachmentFileStorage* AttachmentFileStorage::instance(CalyteServer* server)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    // The search goes by object name, so the storage must bear its class name to be found again.
    const QString name = QString::fromLatin1(AttachmentFileStorageImpl::staticMetaObject.className());
    if (auto* storage = server->findChild<AttachmentFileStorage*>(name, Qt::FindDirectChildrenOnly))
        return storage;
    return new AttachmentFileStorageImpl(server);
}

AttachmentFileStorage::HashPathHook AttachmentFileStorage::setHashPathHookForTests(HashPathHook hook)
{
    // Handing back the old hook lets a test restore it.
    return std::exchange(attachment_file_storage_impl::AttachmentChecksumCalculator::hashPathHook(), std::move(hook));
}
