/*
 * Picks a text by the display language, which is one process-wide atomic, so a switch affects the
 * next text() call of every instance.
 */
#include "Tr.h"

std::atomic<Tr::LanguageId> Tr::m_displayLanguage{Tr::English};

Tr::Tr(const QMap<LanguageId, QString>& texts)
    : m_texts(texts)
{
}

const QString& Tr::text() const
{
    // Relaxed order is enough, as the id publishes no other data.
    const auto display = m_texts.constFind(m_displayLanguage.load(std::memory_order_relaxed));
    if (display != m_texts.constEnd() && !display->isEmpty())
        return *display;
    const auto english = m_texts.constFind(English);
    if (english != m_texts.constEnd() && !english->isEmpty())
        return *english;
    // Static because the returned reference must outlive the call.
    static const QString empty;
    return empty;
}

Tr::LanguageId Tr::displayLanguage()
{
    return m_displayLanguage.load(std::memory_order_relaxed);
}

void Tr::setDisplayLanguage(LanguageId language)
{
    m_displayLanguage.store(language, std::memory_order_relaxed);
}
