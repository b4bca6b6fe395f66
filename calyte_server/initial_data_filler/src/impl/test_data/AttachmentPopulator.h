#pragma once

#include "AttachmentSource.h"
#include "FlatSet.h"
#include "TestDataPopulator.h"

namespace initial_data_filler_impl {

// Attachments of random messages, made from the configured files in listing order, complete and
// ready for download, their bytes in the attachment file storage.
class AttachmentPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit AttachmentPopulator(TestDataFillerContext* context);

private:
    void prepare() override;
    bool createNextEntity() override;
    void createAttachment(qint64 textMessageId);
    // A message of a random room that has messages; -1 when no room has any.
    qint64 randomTextMessageId();

    AttachmentSource m_attachmentSource;
    FlatSet<qint64> m_candidateRoomIds;
};

}  // namespace initial_data_filler_impl
