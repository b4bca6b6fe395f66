/*
 * Copies the profile fields from the request into the stored properties of one account through
 * UserRewrite::rewrite(). Unlike the handlers that pass the returned text to the client, this one
 * only logs it, at a limited rate, and answers without an error in every case.
 */
#include "CalyteServer.h"
#include "LogRateLimiter.h"
#include "RequestHandlerOf.h"
#include "SetUserProfileFieldsRequest.h"
#include "UserRewrite.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces the profile fields of a user; the personal rights and the account flags stay. A missing
// user is logged and answered with success.
class SetUserProfileFieldsRequestHandler : public RequestHandlerOf<SetUserProfileFieldsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetUserProfileFieldsRequestHandler::handle()
{
    const UserProperties& sent = m_request.userProfileFields();
    // Capturing the reference is enough, because rewrite() calls the lambda before it returns and
    // does not keep it.
    const QString error = UserRewrite::rewrite(server()->engine(), m_request.userId(), [&sent](UserRewrite& user) {
        UserProperties& properties = user.properties;
        // Copied field by field on purpose of safety for the rest: assigning the sent properties
        // as a whole would also replace the personal permissions and the forced password change
        // with whatever the client sent. A new profile field needs its own line here, or it is
        // dropped without notice.
        properties.setTitle(sent.title());
        properties.setFirstName(sent.firstName());
        properties.setMiddleName(sent.middleName());
        properties.setLastName(sent.lastName());
        properties.setNickname(sent.nickname());
        properties.setDateOfBirth(sent.dateOfBirth());
        properties.setJobTitle(sent.jobTitle());
        properties.setJobDepartment(sent.jobDepartment());
        properties.setJobDescription(sent.jobDescription());
        properties.setPhoneNumbers(sent.phoneNumbers());
        properties.setSocialProfileUrls(sent.socialProfileUrls());
        properties.setPostalAddresses(sent.postalAddresses());
        // Only the first address is kept.
        properties.setEmailAddress(sent.emailAddress());
        return QString();
    });
    // Static, so that all requests share one limit. It is asked only when there is an error, so
    // successful requests do not count against it, and a denied line changes nothing in the
    // answer.
    static LogRateLimiter limiter(QStringLiteral("Profile fields refused"));
    if (!error.isEmpty() && limiter.allow())
        qCritical().noquote() << error;
    return new SetUserProfileFieldsResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SetUserProfileFieldsRequestHandler)

}  // namespace network_message_processor_impl
