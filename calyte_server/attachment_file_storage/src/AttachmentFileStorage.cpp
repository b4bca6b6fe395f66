#include "AttachmentFileStorage.h"

#include "AttachmentFileStorageImpl.h"
#include "CalyteServer.h"

AttachmentFileStorage::AttachmentFileStorage(QObject* parent)
    : QObject(parent)
{
}

AttachmentFileStorage* AttachmentFileStorage::instance(CalyteServer* server)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    const QString name = QString::fromLatin1(AttachmentFileStorageImpl::staticMetaObject.className());
    if (auto* storage = server->findChild<AttachmentFileStorage*>(name, Qt::FindDirectChildrenOnly))
        return storage;
    return new AttachmentFileStorageImpl(server);
}
