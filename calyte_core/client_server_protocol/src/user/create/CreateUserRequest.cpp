#include "CreateUserRequest.h"

namespace client_server_protocol {

CreateUserRequest CreateUserRequest::fromArgs(const ArgList& args)
{
    constexpr qint64 propertiesIndex = 3;
    QByteArray properties;
    if (args.size() <= propertiesIndex || args.getByteArray(propertiesIndex, &properties))
        return RequestOf::fromArgs(args);
    // Read as if the list ended before the mistyped item.
    ArgList withoutProperties = args;
    while (withoutProperties.size() > propertiesIndex)
        withoutProperties.removeLast();
    return RequestOf::fromArgs(withoutProperties);
}

}  // namespace client_server_protocol
