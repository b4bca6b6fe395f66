#pragma once

#include "ImportUsersRequest.h"
#include "PasswordHashingRequestHandler.h"
#include "RequestHandlerOf.h"

#include <QStringList>

class Engine;

namespace network_message_processor_impl {

// An administrator imports accounts with their memberships. Every password is hashed on the pool
// first; then one pass on the main thread writes the accounts with the engine's signals blocked,
// and the users that existed before get one DataSyncRequiredEvent on each connection instead of
// the events of every change. Bad elements are logged and skipped; the answer is success.
class ImportUsersRequestHandler
    : public RequestHandlerOf<client_server_protocol::ImportUsersRequest, PasswordHashingRequestHandler>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    // The normalised name of an element: lower case, without blanks at both ends.
    static QString userNameOf(const UserToImport& userToImport);
    // The password to store for an element: its own without blanks at both ends, else a random
    // one that nobody learns (32 lower-case hex digits).
    static QString passwordOf(const UserToImport& userToImport);
    // The write pass, one hash per element in the order sent.
    static void doImport(const QList<UserToImport>& usersToImport,
                         const QStringList& passwordHashes, Engine* engine);

protected:
    void proceed() override;
};

}  // namespace network_message_processor_impl
