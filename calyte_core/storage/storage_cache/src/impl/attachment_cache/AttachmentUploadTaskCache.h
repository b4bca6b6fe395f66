#pragma once

#include "AttachmentUploadTaskDao.h"
#include "TransferTaskMap.h"

namespace storage_cache_impl {

// The upload task table in memory after its first use. The DAO is not owned.
class AttachmentUploadTaskCache final : public AttachmentUploadTaskDaoKind::DaoOver<TransferTaskMap<AttachmentUploadTaskDaoKind>>
{
public:
    using DaoOver::DaoOver;
};

}  // namespace storage_cache_impl
