#pragma once

#include "MessageBody.h"

#include <QByteArray>

#include <utility>

namespace client_server_protocol {

// The body of the messages that carry an attachment's thumbnail: the attachment id and the image
// file's bytes, printed by length only. Base is the message's own base.
template <typename Base>
class AttachmentThumbnailOf : public Base
{
public:
    qint64 attachmentId() const { return m_attachmentId; }
    const QByteArray& thumbnailImageData() const { return m_thumbnailImageData; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentId), CALYTE_ITEM(m_thumbnailImageData).shownBySize(".length()"));
    }

protected:
    using Self = AttachmentThumbnailOf;

    AttachmentThumbnailOf() = default;
    template <typename... BaseArguments>
    AttachmentThumbnailOf(qint64 attachmentId, const QByteArray& thumbnailImageData, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_attachmentId(attachmentId)
        , m_thumbnailImageData(thumbnailImageData)
    {
    }

private:
    qint64 m_attachmentId = 0;
    QByteArray m_thumbnailImageData;
};

}  // namespace client_server_protocol
