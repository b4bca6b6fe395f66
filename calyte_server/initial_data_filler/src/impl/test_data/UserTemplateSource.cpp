/*
 * Loads and shuffles the templates once, at construction, then hands them out in that fixed order.
 */
#include "UserTemplateSource.h"

#include "TestDataFillerContext.h"

namespace initial_data_filler_impl {

UserTemplateSource::UserTemplateSource(const TestDataFillerContext* context)
{
    m_templates.load(context->config().charactersDirs());
    if (context->config().randomSeed())
        m_templates.shuffle(*context->config().randomSeed());
    else
        m_templates.shuffle();
}

UserTemplate UserTemplateSource::next()
{
    if (m_templates.isEmpty())
        return UserTemplate();
    // With 3 templates, the fourth call finds the cursor at 3 and starts again at the first.
    if (m_cursor < 0 || m_cursor >= m_templates.size())
        m_cursor = 0;
    return m_templates.at(m_cursor++);
}

}  // namespace initial_data_filler_impl
