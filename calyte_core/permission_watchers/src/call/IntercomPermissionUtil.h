#pragma once

#include "UserIntercomSummary.h"

class Engine;

class IntercomPermissionUtil
{
public:
    // The summary with only the rooms where its user still holds the right of each direction
    // (listen, talk, watch video, stream video); rooms are removed, never added. A null summary
    // stays null.
    static UserIntercomSummary removeNonGrantedIntercomSummary(Engine* engine, const UserIntercomSummary& summary);
};
