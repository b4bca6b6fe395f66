#pragma once

#include "ServerProperty.h"
#include "ServerPropertyType.h"

// Server-wide settings, one stored property per type.
class ServerPropertyDao
{
public:
    virtual ~ServerPropertyDao() {}

    virtual void insertOrReplaceServerProperty(ServerProperty const& property) = 0;
    virtual ServerProperty findServerPropertyByServerPropertyType(ServerPropertyType const& type) = 0;
};
