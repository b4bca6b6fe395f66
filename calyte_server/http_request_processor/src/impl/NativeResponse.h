#pragma once

#include "JsonResponse.h"
#include "MessageBody.h"
#include "NetworkMessage.h"

#include <QString>
#include <type_traits>

namespace http_request_processor_impl {

// The response as the class its type names, or null when it is of another type. Response itself
// takes any.
template <class NativeResponse>
const NativeResponse* nativeResponseCast(const client_server_protocol::Response* response)
{
    if constexpr (std::is_same_v<NativeResponse, client_server_protocol::Response>) {
        return response;
    } else {
        if (response->type() != client_server_protocol::MessageTypeOf<NativeResponse>::type)
            return nullptr;
        return static_cast<const NativeResponse*>(response);
    }
}

// The answer to a response of a type its request does not have.
inline JsonResponse unexpectedNativeResponse(const client_server_protocol::Response& response)
{
    return JsonResponse::internalServerError(QStringLiteral("Unexpected response ") + response.type().name());
}

}  // namespace http_request_processor_impl
