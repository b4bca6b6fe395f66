// The messages of the control-server link: what decodes re-encodes to bytes that decode to the
// same message, and its text shows the administrator's password hash by its size only.
#include "FuzzSupport.h"
#include "calyte_server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "calyte_server_control_protocol/PingRequest.h"
#include "calyte_server_control_protocol/PingResponse.h"
#include "calyte_server_control_protocol/ServerErrorEvent.h"
#include "calyte_server_control_protocol/ServerInitialInfoRequest.h"
#include "calyte_server_control_protocol/ServerInitialInfoResponse.h"

#include <memory>

using namespace calyte_server_control_protocol;

QList<QByteArray> fuzzSeeds()
{
    return {
        ServerErrorEvent(QStringLiteral("explanation")).toByteArray(),
        PingRequest(1, 1700000000000, 4242).toByteArray(),
        PingResponse(1, 1700000000000).toByteArray(),
        ServerInitialInfoRequest(2).toByteArray(),
        ServerInitialInfoResponse(2, 4242, QStringLiteral("/srv"), QStringLiteral("localhost"), 4433).toByteArray(),
        CreateOrUpdateAdminAccountCommand(QStringLiteral("admin"), QStringLiteral("0123456789abcdef"), 5).toByteArray(),
    };
}

void fuzzOne(const QByteArray& data)
{
    // Null means that the input was refused, which is a valid outcome with nothing more to check.
    const std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(data);
    if (!message)
        return;
    fuzzCheck(!message->isNull(), "a decoded message is null");
    const QString text = message->toString();
    // The type has to be tested first, because the static_cast below does not check the class.
    if (message->type() == NetworkMessageType::CreateOrUpdateAdminAccountCommand) {
        const auto& command = static_cast<const CreateOrUpdateAdminAccountCommand&>(*message);
        // Same user name, time and hash length, but with each character of the hash replaced by x.
        // For the seed's 0123456789abcdef that is sixteen x, so a text that showed part of the
        // hash would differ between the two.
        const CreateOrUpdateAdminAccountCommand otherHash(
            command.userName(), QString(command.passwordHash().size(), QLatin1Char('x')), command.lastModifiedUtcMillis());
        fuzzCheck(otherHash.toString() == text, "the text depends on the password hash");
    }
    const QByteArray encoded = message->toByteArray();
    const std::unique_ptr<NetworkMessage> again = NetworkMessage::createFromByteArray(encoded);
    fuzzCheck(again != nullptr, "a re-encoded message does not decode");
    // Compared with encoded and not with data, so input that the decoder accepts but the encoder
    // would write differently still passes. What must hold is that one more round changes nothing.
    fuzzCheck(again->toByteArray() == encoded, "a re-encoded message decodes to another");
}
