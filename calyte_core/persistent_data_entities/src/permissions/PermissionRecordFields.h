#pragma once

#include "ArgMap.h"
#include "PermissionState.h"
#include "ToStringHelper.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// One right of a permission record: its key in the stored form, its name and its member.
template <typename Record>
struct PermissionRecordField
{
    qint16 key;
    const char* name;
    PermissionState Record::*member;
};

// The stored form, the fill, the comparison and the text of a permission record, from its one
// list of fields, Record::fields(), in the order of its field list.
template <typename Record>
class PermissionRecordFields
{
public:
    PermissionRecordFields() = delete;

    // Every key, each as an Int8.
    static QByteArray toByteArray(const Record& record)
    {
        ArgMap map;
        for (const PermissionRecordField<Record>& f : Record::fields())
            map.insertInt8(f.key, static_cast<qint8>((record.*f.member).value()));
        return map.toByteArray();
    }

    // A key the map lacks is Inherited.
    static Record fromArgMap(const ArgMap& map)
    {
        Record result;
        for (const PermissionRecordField<Record>& f : Record::fields())
            result.*f.member = PermissionState::fromInt(map.getInt8(f.key, qint8(PermissionState::Inherited)));
        return result;
    }

    static Record filledWith(const PermissionState& state)
    {
        Record result;
        for (const PermissionRecordField<Record>& f : Record::fields())
            result.*f.member = state;
        return result;
    }

    // Each right replaced by what transform makes of it.
    template <typename Transform>
    static Record mapped(const Record& record, Transform transform)
    {
        Record result = record;
        for (const PermissionRecordField<Record>& f : Record::fields())
            result.*f.member = transform(record.*f.member);
        return result;
    }

    static bool equal(const Record& a, const Record& b)
    {
        for (const PermissionRecordField<Record>& f : Record::fields()) {
            if (a.*f.member != b.*f.member)
                return false;
        }
        return true;
    }

    // "m_<name>.name()" with the state's name, for every right.
    static void appendNames(ToStringHelper* helper, const Record& record)
    {
        for (const PermissionRecordField<Record>& f : Record::fields())
            helper->append(QStringLiteral("m_") + QLatin1String(f.name) + QStringLiteral(".name()"),
                           (record.*f.member).name());
    }

    // "m_<name>" with the state's number, for every right.
    static void appendNumbers(ToStringHelper* helper, const Record& record)
    {
        for (const PermissionRecordField<Record>& f : Record::fields())
            helper->append(QStringLiteral("m_") + QLatin1String(f.name), QString::number((record.*f.member).value()));
    }
};

// An entry of a record's field table, from its field list X(key, accessor, Accessor), with Self
// naming the record: the body of Record::fields() is
//
//   using Self = RoomPermissions;
//   static const QList<PermissionRecordField<Self>> fields{ROOM_PERMISSIONS_FIELDS(PERMISSION_RECORD_FIELD)};
#define PERMISSION_RECORD_FIELD(key, field, Field) PermissionRecordField<Self>{key, #field, &Self::m_##field},
