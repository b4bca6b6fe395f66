#pragma once

#include "AttachmentInfo.h"

#include <QList>

class HttpRequestBody;

namespace http_request_processor_impl {

// The file parts of a multipart body, in part order.
class AttachmentInfoList
{
public:
    // Parts without file name are skipped; a body that is not a complete multipart form gives an
    // empty list. The first refused file part gives an empty list and its error in *error.
    static AttachmentInfoList createFromMultipartBody(const HttpRequestBody* body, JsonResponse* error);

    bool isEmpty() const { return m_infos.isEmpty(); }
    int size() const { return m_infos.size(); }
    const AttachmentInfo& at(int index) const { return m_infos.at(index); }

private:
    QList<AttachmentInfo> m_infos;
};

}  // namespace http_request_processor_impl
