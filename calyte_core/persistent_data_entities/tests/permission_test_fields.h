/*
 * Gives tests readable failure output for permission values and a table of rights to loop over.
 * GoogleTest finds the PrintTo overloads by argument-dependent lookup, so they must stay in the
 * namespace of the types they print. The two list functions expand the field macros of the
 * permission records, so a right added to such a macro also enters its table.
 */
#pragma once

#include "GlobalPermissions.h"
#include "RoomPermissions.h"

#include <QList>
#include <functional>
#include <ostream>

inline void PrintTo(const PermissionState& state, std::ostream* os)
{
    *os << state.name().toStdString();
}

inline void PrintTo(const GlobalPermissions& permissions, std::ostream* os)
{
    *os << permissions.toString().toStdString();
}

inline void PrintTo(const RoomPermissions& permissions, std::ostream* os)
{
    *os << permissions.toString().toStdString();
}

// Every right of a permission record, by key, so that tests can walk them in turn.
template <typename Record>
struct PermissionField
{
    int key;
    const char* name;
    std::function<PermissionState(const Record&)> get;
    std::function<void(Record*, const PermissionState&)> set;
};

// The trailing comma lets the expansions stand side by side in a braced list. The setter name is
// pasted as set##Field, hence the separate capitalised argument.
#define PERMISSION_TEST_FIELD(Record, key, field, Field)                                      \
    PermissionField<Record>{key, #field, [](const Record& r) { return r.field(); },            \
                            [](Record* r, const PermissionState& s) { r->set##Field(s); }},

inline const QList<PermissionField<GlobalPermissions>>& globalPermissionFields()
{
#define GLOBAL_FIELD(key, field, Field) PERMISSION_TEST_FIELD(GlobalPermissions, key, field, Field)
    static const QList<PermissionField<GlobalPermissions>> fields{GLOBAL_PERMISSIONS_FIELDS(GLOBAL_FIELD)};
#undef GLOBAL_FIELD
    return fields;
}

inline const QList<PermissionField<RoomPermissions>>& roomPermissionFields()
{
#define ROOM_FIELD(key, field, Field) PERMISSION_TEST_FIELD(RoomPermissions, key, field, Field)
    static const QList<PermissionField<RoomPermissions>> fields{ROOM_PERMISSIONS_FIELDS(ROOM_FIELD)};
#undef ROOM_FIELD
    return fields;
}
