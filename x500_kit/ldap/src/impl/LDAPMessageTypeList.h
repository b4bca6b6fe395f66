#pragma once

// The responses that the codec decodes: type and class, expanded by the decoder.
#define LDAP_RESPONSE_MESSAGE_LIST(X)                       \
    X(BindResponse, LDAPMessageBindResponse)                \
    X(SearchResultEntry, LDAPMessageSearchResultEntry)      \
    X(SearchResultDone, LDAPMessageSearchResultDone)        \
    X(ModifyResponse, LDAPMessageModifyResponse)            \
    X(AddResponse, LDAPMessageAddResponse)                  \
    X(DelResponse, LDAPMessageDeleteResponse)               \
    X(ModifyDNResponse, LDAPMessageModifyDNResponse)        \
    X(CompareResponse, LDAPMessageCompareResponse)
