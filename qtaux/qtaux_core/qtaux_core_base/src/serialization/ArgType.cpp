/*
 * Converts between tag numbers, ArgType values and their names. Both conversions rest on the tags
 * running without gaps from 0 to kLastValue, so a new tag goes at the end, with its name added and
 * kLastValue moved to it.
 */
#include "ArgType.h"

namespace {

// Indexed by the tag number, so the order must follow ArgType::Value. The assertion below checks
// only the count, not the order.
const char* const kNames[] = {
    "Invalid",    "Bool",       "Int8",      "UInt8",         "Int16",     "UInt16",
    "Int32",      "UInt32",     "Int64",     "UInt64",        "Float",     "Double",
    "Int8List",   "UInt8List",  "Int16List", "UInt16List",    "Int32List", "UInt32List",
    "Int64List",  "UInt64List", "FloatList", "DoubleList",    "ArgList",   "BitArray",
    "ByteArray",  "ByteArrayList", "String", "StringList",    "Point",     "PointF",
    "Size",       "SizeF",      "Line",      "LineF",         "Rect",      "RectF",
};

constexpr int kLastValue = ArgType::RectF;
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kLastValue + 1, "one name per tag");

}  // namespace

ArgType ArgType::fromInt(int value)
{
    if (value < 1 || value > kLastValue)
        return ArgType(Invalid);
    return ArgType(static_cast<Value>(value));
}

// Includes Invalid, as the loop starts at 0.
FlatSet<ArgType> ArgType::all()
{
    FlatSet<ArgType> result;
    for (int v = 0; v <= kLastValue; ++v)
        result.insert(ArgType(static_cast<Value>(v)));
    return result;
}

QString ArgType::name() const
{
    const int v = m_value;
    // A Value can be cast from any byte, so a number behind the table is printed as digits: 40
    // gives "40".
    if (v > kLastValue)
        return QString::number(v);
    return QString::fromLatin1(kNames[v]);
}
