#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Text assembled in memory the caller provides, for code that runs inside a fatal-signal
// handler: nothing here allocates, locks or calls the C library beyond memcpy and strlen. What
// does not fit is cut off, and the buffer remembers that it was.
class SignalSafeBuffer
{
public:
    SignalSafeBuffer(char* data, std::size_t capacity) : m_data(data), m_capacity(capacity) {}

    const char* data() const { return m_data; }
    char* data() { return m_data; }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool isCut() const { return m_cut; }

    void append(const char* text, std::size_t size)
    {
        std::size_t fits = m_capacity - m_size;
        if (size > fits)
            m_cut = true;
        else
            fits = size;
        if (fits > 0)
            std::memcpy(m_data + m_size, text, fits);
        m_size += fits;
    }
    void append(const char* text)
    {
        if (text != nullptr)
            append(text, std::strlen(text));
    }
    void append(char c) { append(&c, 1); }

    // Decimal, at least `digits` of them (zero-filled), a minus sign before negative values.
    void appendDecimal(std::int64_t value, int digits = 1)
    {
        char text[24];
        std::size_t at = sizeof text;
        const bool negative = value < 0;
        // Built from the negative side, which holds every int64 value.
        std::int64_t rest = negative ? value : -value;
        do {
            text[--at] = char('0' - rest % 10);
            rest /= 10;
            --digits;
        } while (rest != 0 || (digits > 0 && at > 1));
        if (negative)
            text[--at] = '-';
        append(text + at, sizeof text - at);
    }

    // Lower-case hexadecimal, at least `digits` of them (zero-filled).
    void appendHex(std::uint64_t value, int digits = 1)
    {
        char text[16];
        std::size_t at = sizeof text;
        do {
            text[--at] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
            --digits;
        } while ((value != 0 || digits > 0) && at > 0);
        append(text + at, sizeof text - at);
    }

    // The caller owns that much more memory after the present capacity: room held back for
    // a text that must come last.
    void addCapacity(std::size_t extra) { m_capacity += extra; }

    // Drops everything after the first `size` bytes.
    void truncate(std::size_t size)
    {
        if (size < m_size)
            m_size = size;
    }

private:
    char* m_data;
    std::size_t m_capacity;
    std::size_t m_size = 0;
    bool m_cut = false;
};
