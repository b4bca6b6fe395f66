/*
 * Holds the destructors of the filter classes.
 */
#include "LdapSearchFilter.h"

#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

// Pure virtual, yet it needs this body, because the destructors of the derived classes call it.
LdapSearchFilter::~LdapSearchFilter() = default;

LdapSearchEqualityMatchFilter::~LdapSearchEqualityMatchFilter() = default;

LdapSearchPresentFilter::~LdapSearchPresentFilter() = default;
