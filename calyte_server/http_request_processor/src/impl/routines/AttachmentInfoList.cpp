/*
 * Walks the parts by index until the body has no more, and collects those that name a file.
 */
#include "AttachmentInfoList.h"

#include "HttpMultipartPartDevice.h"
#include "HttpRequestBody.h"
#include "JsonResponse.h"

namespace http_request_processor_impl {

AttachmentInfoList AttachmentInfoList::createFromMultipartBody(const HttpRequestBody* body, JsonResponse* error)
{
    AttachmentInfoList list;
    for (int index = 0;; ++index) {
        const std::shared_ptr<HttpMultipartPartDevice> device(body->multipartDevice(index));
        if (device == nullptr)
            break;
        if (!AttachmentInfo::containsAttachment(device.get()))
            continue;
        const AttachmentInfo info = AttachmentInfo::createFromMultipartPart(device, error);
        // The part has a file name, so null here means its file is missing; the parts gathered
        // before it are dropped too.
        if (info.isNull())
            return AttachmentInfoList();
        list.m_infos.append(info);
    }
    return list;
}

}  // namespace http_request_processor_impl
