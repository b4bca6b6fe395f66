/*
 * Builds the table that says, for each message type, whether it needs a login, which rule permits
 * it and what serves it. The row list is expanded several times: to declare the handler makers, to
 * check the rows and to fill an array indexed by type number. All of this happens at compile time,
 * so a missing or doubled row stops the build. At run time requestRowOf only reads the array.
 */
#include "RequestRows.h"

#include "AdminActionPermissionWatcher.h"
#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"
#include "CameraSnapshotBroadcastHandler.h"
#include "NetworkMessageClasses.h"
#include "NotifyScreenSharingFinishedCommandHandler.h"
#include "PermissionChecker.h"
#include "RemoteUserInputEventHandler.h"
#include "RequestHandlerOf.h"
#include "SvcVideoFrameEventConfirmationCommandHandler.h"
#include "TypingStateBroadcastHandler.h"

#include <array>
#include <type_traits>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The handler column of a row that nobody serves.
class Unserved
{
};

namespace {

// Unscoped, so that the rows can write the bare names.
enum LoginNeed { NoLogin, Login };

// The named rules of the rows.
struct GrantedRule
{
};
// Like its neighbours an empty type: permissionOf picks the branch by the type, not by a value.
struct AdminOnlyRule
{
};
struct UnexpectedRule
{
};
constexpr GrantedRule Granted;
constexpr AdminOnlyRule AdminOnly;
constexpr UnexpectedRule Unexpected;

// Accepts a finished Permission, one of the named rules, or any object with a permission() method,
// such as a watcher.
template <typename Rule>
Permission permissionOf(const PermissionChecker& checker, const NetworkMessage& message, Rule&& rule)
{
    using Kind = std::decay_t<Rule>;
    // The decay matters: Granted arrives as a const GrantedRule&, which would equal none of the
    // plain types and end in the last branch, where it has no permission() to call.
    if constexpr (std::is_same_v<Kind, Permission>)
        return rule;
    else if constexpr (std::is_same_v<Kind, GrantedRule>)
        return Permission::granted();
    else if constexpr (std::is_same_v<Kind, AdminOnlyRule>)
        return AdminActionPermissionWatcher(checker.userId(), checker.engine()).permission();
    else if constexpr (std::is_same_v<Kind, UnexpectedRule>)
        return checker.unexpectedMessagePermission(message);
    else
        return rule.permission();
}

template <typename Message, typename Handler>
constexpr RequestRow::CreateHandler handlerMakerOf()
{
    // Together with relayOf this gives a row a maker or a relay but never both, and an unserved
    // row neither.
    if constexpr (std::is_same_v<Handler, Unserved> || !std::is_base_of_v<Request, Message>) {
        return nullptr;
    } else {
        // Captures nothing, so it converts to the plain function pointer the constexpr table
        // stores.
        return [](const Request& request) -> RequestHandler* {
            return createRequestHandler<Handler, Message>(static_cast<const Message&>(request));
        };
    }
}

template <typename Message, typename Handler>
constexpr RequestRow::Relay relayOf()
{
    if constexpr (std::is_same_v<Handler, Unserved> || std::is_base_of_v<Request, Message>) {
        return nullptr;
    } else {
        // Calls into the class itself, which is why the relay headers are included above, while
        // request handlers need only the declarations below.
        return [](const NetworkMessage& message, CalyteServer* server, UserSession* session, TcpConnection* connection) {
            Handler::handle(static_cast<const Message&>(message), server, session, connection);
        };
    }
}

}  // namespace

// The makers of the handlers, each defined in its handler's source file.
#define CALYTE_DECLARE_HANDLER_MAKER(Message, login, rule, Handler) \
    class Handler;                                                  \
    template <>                                                     \
    RequestHandler* createRequestHandler<Handler, Message>(const Message& request);
// Stands outside the unnamed namespace, where the class declarations would name different classes.
// Rows without a maker leave their declaration unused, so it needs no definition.
CALYTE_REQUEST_ROWS(CALYTE_DECLARE_HANDLER_MAKER)
#undef CALYTE_DECLARE_HANDLER_MAKER

namespace {

// One past the highest number of a message class.
constexpr int TypeLimit = [] {
    // The maximum is kept whatever the order of the list: after 7 and then 3 the limit is still 8.
    int limit = 0;
#define CALYTE_TYPE_LIMIT(value, Name) limit = value + 1 > limit ? value + 1 : limit;
#define CALYTE_TYPE_LIMIT_ENTRY(value, Name, classState, errorForm, request) \
    CALYTE_NMT_IF_MESSAGE(CALYTE_TYPE_LIMIT, value, Name, classState)
    CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_TYPE_LIMIT_ENTRY)
#undef CALYTE_TYPE_LIMIT_ENTRY
#undef CALYTE_TYPE_LIMIT
    return limit;
}();

constexpr int rowCountOf(int type)
{
    int count = 0;
#define CALYTE_COUNT_ROW(Message, login, rule, Handler) count += NetworkMessageType::Message == type ? 1 : 0;
    CALYTE_REQUEST_ROWS(CALYTE_COUNT_ROW)
#undef CALYTE_COUNT_ROW
    return count;
}

// Every request of the type list has its row, and no type has two.
#define CALYTE_CHECK_ROWS(value, Name)                                                               \
    static_assert(rowCountOf(value) <= 1, #Name " has more than one row");                           \
    static_assert(!std::is_base_of_v<Request, Name> || rowCountOf(value) == 1, #Name " has no row");
#define CALYTE_CHECK_ROWS_ENTRY(value, Name, classState, errorForm, request) \
    CALYTE_NMT_IF_MESSAGE(CALYTE_CHECK_ROWS, value, Name, classState)
// A second row for a type would silently overwrite the first in makeRows. A message that is no
// request may go without a row.
CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_CHECK_ROWS_ENTRY)
#undef CALYTE_CHECK_ROWS_ENTRY
#undef CALYTE_CHECK_ROWS

#define CALYTE_CHECK_ROW_KIND(Message, login, rule, Handler)                                                 \
    static_assert(login == Login || (std::is_base_of_v<Request, Message> && !std::is_same_v<Handler, Unserved>), \
                  #Message " is served before a login but is no request with a handler");
CALYTE_REQUEST_ROWS(CALYTE_CHECK_ROW_KIND)
#undef CALYTE_CHECK_ROW_KIND

constexpr std::array<RequestRow, TypeLimit> makeRows()
{
    // Numbers without a row keep this empty element, whose null rule makes checkPermission refuse
    // them.
    std::array<RequestRow, TypeLimit> rows{};
// The rule is pasted in as an expression and evaluated at each check, not when the table is built.
// It may use the names declared here, and many rules need only some of them, hence the
// maybe_unused.
#define CALYTE_ROW(Message, login, rule, Handler)                                                          \
    rows[NetworkMessageType::Message] = RequestRow{                                                        \
        login == Login,                                                                                    \
        [](const PermissionChecker& c, const NetworkMessage& message) -> Permission {                      \
            [[maybe_unused]] const auto& r = static_cast<const Message&>(message);                         \
            [[maybe_unused]] const qint64 u = c.userId();                                                  \
            [[maybe_unused]] Engine* const e = c.engine();                                                 \
            return permissionOf(c, message, rule);                                                         \
        },                                                                                                 \
        handlerMakerOf<Message, Handler>(), relayOf<Message, Handler>()};
    CALYTE_REQUEST_ROWS(CALYTE_ROW)
#undef CALYTE_ROW
    return rows;
}

constexpr std::array<RequestRow, TypeLimit> Rows = makeRows();

// Returned by reference, so it has to live as long as the program.
const RequestRow NoRow;

}  // namespace

const RequestRow& requestRowOf(NetworkMessageType type)
{
    const int value = type.value();
    // Both bounds are needed, as the number may lie outside the table: TypeLimit - 1 is the last
    // valid index, while -1 and TypeLimit give NoRow.
    return value >= 0 && value < TypeLimit ? Rows[value] : NoRow;
}

}  // namespace network_message_processor_impl
