#include "TextMarkupType.h"

#include <QDebug>

namespace {

struct Entry
{
    TextMarkupType::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {TextMarkupType::TextPlain, "TextPlain"},
    {TextMarkupType::TextHtml, "TextHtml"},
    {TextMarkupType::TextMarkdown, "TextMarkdown"},
    {TextMarkupType::TextCode, "TextCode"},
    {TextMarkupType::TextLatex, "TextLatex"},
};

}  // namespace

TextMarkupType TextMarkupType::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected value:" << value;
    return TextPlain;
}

const FlatSet<TextMarkupType>& TextMarkupType::all()
{
    static const FlatSet<TextMarkupType> values = [] {
        FlatSet<TextMarkupType> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString TextMarkupType::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return QString::number(static_cast<int>(m_value));
}
