#pragma once

#include "AttachmentDownloadTaskDao.h"
#include "TransferTaskMap.h"

namespace storage_cache_impl {

// The download task table in memory after its first use. The DAO is not owned.
class AttachmentDownloadTaskCache final : public AttachmentDownloadTaskDaoKind::DaoOver<TransferTaskMap<AttachmentDownloadTaskDaoKind>>
{
public:
    using DaoOver::DaoOver;
};

}  // namespace storage_cache_impl
