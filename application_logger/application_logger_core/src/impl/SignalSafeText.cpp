/*
 * Formats times and messages and writes bytes from a signal handler, using integer arithmetic,
 * constant tables and in-place edits instead of Qt's strings and date classes. utcTime splits a
 * second count into the fields that the two time writers print. A message may first go through
 * appendQuoted; undoStreamEscapes and removeMarkers then shorten the bytes where they lie and
 * return the new size, to which the caller must cut its buffer. No mutable state is shared between
 * calls.
 */
#include "SignalSafeText.h"

#include <QChar>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace application_logger_impl {

namespace {

// Sunday is index 0, matching utcTime: day 0 gives 11 % 7 = 4, "Thu".
const char* const WeekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Every occurrence of `before`, left to right and not overlapping, becomes `after`, which is
// no longer: the text is rewritten in place, as QString::replace does it into a copy.
std::size_t replaceAll(char* text, std::size_t size, const char* before, const char* after)
{
    const std::size_t beforeSize = std::strlen(before);
    const std::size_t afterSize = std::strlen(after);
    std::size_t read = 0;
    std::size_t written = 0;
    while (read < size) {
        if (size - read >= beforeSize && std::memcmp(text + read, before, beforeSize) == 0) {
            // As the replacement is never longer, written cannot overtake read, and unread bytes
            // stay intact.
            std::memmove(text + written, after, afterSize);
            written += afterSize;
            read += beforeSize;
        } else {
            text[written++] = text[read++];
        }
    }
    return written;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the text and its code point; 0 when the
// bytes there are no such sequence.
std::size_t decodeUtf8(const unsigned char* text, std::size_t size, char32_t* codePoint)
{
    // Read before size is checked, so the caller must pass at least one byte.
    const unsigned char lead = text[0];
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Leads 0xc0 and 0xc1 could only start overlong forms, so they fall through to the rejection.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1f;
        minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0f;
        minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (size < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(text[i]))
            return 0;
        value = (value << 6) | (text[i] & 0x3f);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80 gives
    // 0x110000, past the last code point, and surrogates are no characters of their own.
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    *codePoint = value;
    return length;
}

void appendUpperHex(SignalSafeBuffer* out, std::uint32_t value, int digits)
{
    // Room for 8 digits, the most a caller may ask for.
    char text[8];
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = "0123456789ABCDEF"[value & 0xf];
        value >>= 4;
    }
    out->append(text, std::size_t(digits));
}

}  // namespace

// Order matters: the escaped pair must go before its halves, or one line break would become two.
// The results hold no backslash followed by a letter, so later entries do not match them again.
const SignalSafeText::Replacement SignalSafeText::StreamEscapes[5] = {
    {"\\r\\n", "\r\n"}, {"\\r", "\r\n"}, {"\\n", "\r\n"}, {"\\t", "\t"}, {"\\\"", "\""}};
const SignalSafeText::Replacement SignalSafeText::Markers[2] = {{"[pre]", ""}, {"[/pre]", ""}};

SignalSafeText::UtcTime SignalSafeText::utcTime(std::int64_t secondsSinceEpoch)
{
    std::int64_t days = secondsSinceEpoch / 86400;
    std::int64_t secondOfDay = secondsSinceEpoch % 86400;
    // Division truncates toward zero, so a time before 1970 is moved to the previous day: second
    // -1 becomes day -1, second 86399.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    UtcTime time{};
    time.hour = int(secondOfDay / 3600);
    time.minute = int(secondOfDay / 60 % 60);
    time.second = int(secondOfDay % 60);
    // 1 January 1970 was a Thursday.
    time.weekday = int(((days % 7) + 11) % 7);

    // Civil date of a day number, in 400-year eras that begin on 1 March.
    const std::int64_t shifted = days + 719468;
    // Rounds down for negative day numbers too: -1 becomes -146097 / 146097 = -1, which keeps
    // dayOfEra within 0 to 146096.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Takes out the leap days before dividing by 365. For 1 January 1970, dayOfEra is 135080, and
    // (135080 - 92 + 3 - 0) / 365 gives year 369 of era 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Counting from March puts the leap day at the end of the year, so one linear formula fits all
    // months. Day 306 gives (1530 + 2) / 153 = 10, which is January, and the next line gives day
    // 306 - 306 + 1 = 1.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    time.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    time.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close the year that began the March before, hence the extra 1: 369 +
    // 1600 + 1 = 1970.
    time.year = yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0);
    return time;
}

// The day leads, so sorting such names as text does not sort them by time.
void SignalSafeText::appendFileNameTime(SignalSafeBuffer* out, const UtcTime& time)
{
    out->appendDecimal(time.day, 2);
    out->append('-');
    out->appendDecimal(time.month, 2);
    out->append('-');
    out->appendDecimal(time.year, 4);
    out->append('-');
    out->appendDecimal(time.hour, 2);
    out->append('-');
    out->appendDecimal(time.minute, 2);
    out->append('-');
    out->appendDecimal(time.second, 2);
}

void SignalSafeText::appendTextDate(SignalSafeBuffer* out, const UtcTime& time)
{
    // The name tables are indexed unchecked: weekday must be 0 to 6 and month 1 to 12, as utcTime
    // leaves them.
    out->append(WeekdayNames[time.weekday]);
    out->append(' ');
    out->append(MonthNames[time.month - 1]);
    out->append(' ');
    out->appendDecimal(time.day);
    out->append(' ');
    out->appendDecimal(time.hour, 2);
    out->append(':');
    out->appendDecimal(time.minute, 2);
    out->append(':');
    out->appendDecimal(time.second, 2);
    out->append(' ');
    out->appendDecimal(time.year, 4);
    // The suffix is fixed, so the fields must come from an unshifted UTC second count, not from
    // one moved to local time.
    out->append(" GMT");
}

void SignalSafeText::appendQuoted(SignalSafeBuffer* out, const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    out->append('"');
    std::size_t i = 0;
    while (i < size) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out->append("\\\""); break;
            case '\\': out->append("\\\\"); break;
            case '\b': out->append("\\b"); break;
            case '\f': out->append("\\f"); break;
            case '\n': out->append("\\n"); break;
            case '\r': out->append("\\r"); break;
            case '\t': out->append("\\t"); break;
            default:
                if (c >= 0x20 && c < 0x7f) {
                    out->append(char(c));
                } else {
                    out->append("\\u");
                    appendUpperHex(out, c, 4);
                }
            }
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(bytes + i, size - i, &codePoint);
        if (length == 0) {
            // Not UTF-8: passed on as it is.
            out->append(text + i, 1);
            // Stepping a single byte lets decoding pick up again at the next valid lead byte.
            ++i;
            continue;
        }
        // A pure look-up in Qt's constant Unicode tables.
        if (QChar::isPrint(codePoint)) {
            out->append(text + i, length);
        } else if (codePoint > 0xffff) {
            out->append("\\U");
            appendUpperHex(out, std::uint32_t(codePoint), 8);
        } else {
            out->append("\\u");
            appendUpperHex(out, std::uint32_t(codePoint), 4);
        }
        i += length;
    }
    out->append('"');
}

std::size_t SignalSafeText::undoStreamEscapes(char* text, std::size_t size)
{
    // Each pass works on the size the previous one left, since bytes beyond it are stale.
    for (const Replacement& r : StreamEscapes)
        size = replaceAll(text, size, r.before, r.after);
    return size;
}

std::size_t SignalSafeText::removeMarkers(char* text, std::size_t size)
{
    for (const Replacement& r : Markers)
        size = replaceAll(text, size, r.before, r.after);
    return size;
}

bool SignalSafeText::writeAll(int fileDescriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fileDescriptor, data, size);
        // A signal that interrupts the call before anything is written is no failure; the same
        // bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // Zero also counts as failure, otherwise a descriptor that takes nothing would keep the
        // loop running forever.
        if (written <= 0)
            return false;
        // A write may take only part of the data, so the loop goes on with the rest.
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

bool SignalSafeText::writeAll(int fileDescriptor, const char* text)
{
    return writeAll(fileDescriptor, text, std::strlen(text));
}

}  // namespace application_logger_impl
