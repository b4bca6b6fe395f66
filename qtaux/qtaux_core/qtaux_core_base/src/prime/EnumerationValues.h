#pragma once

// An enumeration value class lists its values once, X(Name, number), and both its enumerators and
// its name table (EnumerationTable.h) expand from that list, so a value's name is its enumerator:
//
//   #define ROOM_TYPE_VALUES(X) X(Private, 1) X(Public, 2)
//
//   enum Value : qint8 { ROOM_TYPE_VALUES(ENUMERATION_VALUE) };                        the class
//
//   using Value = RoomType::Value;                                                     its source
//   constexpr auto kTable = makeEnumerationTable<Value>({ROOM_TYPE_VALUES(ENUMERATION_ENTRY)});
#define ENUMERATION_VALUE(name, number) name = number,
#define ENUMERATION_ENTRY(name, number) {Value::name, #name},
