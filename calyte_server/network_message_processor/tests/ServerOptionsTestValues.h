/*
 * Builds option records by writing their flags to an ArgList and parsing the bytes back. The order
 * of the appends has to match what fromByteArray reads, as two swapped flags have the same type.
 */
#pragma once

#include "ArgList.h"
#include "UserSelfRegistrationOptions.h"
#include "WebClientOptions.h"

// The option records whose constructors are private, from their stored form.
namespace settings_test {

inline UserSelfRegistrationOptions registrationOptions(bool isEnabled, bool isVerificationRequired)
{
    ArgList args;
    args.appendBool(isEnabled);
    args.appendBool(isVerificationRequired);
    return UserSelfRegistrationOptions::fromByteArray(args.data());
}

inline WebClientOptions webClientOptions(bool isWebApiEnabled, bool isWebClientEnabled)
{
    ArgList args;
    args.appendBool(isWebApiEnabled);
    args.appendBool(isWebClientEnabled);
    return WebClientOptions::fromByteArray(args.data());
}

}  // namespace settings_test
