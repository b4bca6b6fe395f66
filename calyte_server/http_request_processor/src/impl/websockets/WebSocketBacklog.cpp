/*
 * Adds the size of a set of texts to the shared budget on construction and subtracts the same
 * amount on destruction.
 */
#include "WebSocketBacklog.h"

namespace http_request_processor_impl {

WebSocketTexts::WebSocketTexts(const QStringList& texts, const std::shared_ptr<WebSocketStreamBudget>& budget)
    : m_texts(texts)
    , m_budget(budget)
{
    for (const QString& text : m_texts)
        m_bytes += bytesOf(text);
    m_budget->add(m_bytes);
}

WebSocketTexts::~WebSocketTexts()
{
    m_budget->add(-m_bytes);
}

}  // namespace http_request_processor_impl
