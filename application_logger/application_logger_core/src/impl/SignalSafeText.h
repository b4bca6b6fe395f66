#pragma once

#include "SignalSafeBuffer.h"

#include <cstddef>
#include <cstdint>

namespace application_logger_impl {

// The text transformations of the logger, done in place or into a SignalSafeBuffer without
// allocating, for the lines and reports written from a fatal-signal handler. Each gives the
// bytes its Qt counterpart gives for the same UTF-8 text.
class SignalSafeText
{
public:
    struct Replacement
    {
        const char* before;
        const char* after;  // never longer than before
    };
    // The escapes of the debug stream's quoted strings that the logger undoes in every message,
    // applied in this order.
    static const Replacement StreamEscapes[5];
    // The markers cut from every line, in this order.
    static const Replacement Markers[2];

    struct UtcTime
    {
        std::int64_t year;
        int month;    // 1..12
        int day;      // 1..31
        int weekday;  // 0 = Sunday
        int hour;
        int minute;
        int second;
    };

    static UtcTime utcTime(std::int64_t secondsSinceEpoch);
    // "dd-MM-yyyy-hh-mm-ss", as QDateTime formats it.
    static void appendFileNameTime(SignalSafeBuffer* out, const UtcTime& time);
    // Qt::TextDate of a UTC time: "Thu Dec 17 04:16:33 2026 GMT".
    static void appendTextDate(SignalSafeBuffer* out, const UtcTime& time);

    // The text as the debug stream writes a QString in its quoted form: in double quotes, with
    // quotes, backslashes and characters that do not print escaped.
    static void appendQuoted(SignalSafeBuffer* out, const char* text, std::size_t size);
    // Undoes the escapes a quoted string carries, as the logger does for every message;
    // returns the new size. Never longer than the text.
    static std::size_t undoStreamEscapes(char* text, std::size_t size);
    // Removes the "[pre]" and "[/pre]" markers of a line; returns the new size.
    static std::size_t removeMarkers(char* text, std::size_t size);

    // write(2) until every byte is written or it fails.
    static bool writeAll(int fileDescriptor, const char* data, std::size_t size);
    static bool writeAll(int fileDescriptor, const char* text);
};

}  // namespace application_logger_impl
