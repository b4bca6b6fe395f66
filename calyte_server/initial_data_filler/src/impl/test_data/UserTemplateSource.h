#pragma once

#include "UserTemplateList.h"

namespace initial_data_filler_impl {

class TestDataFillerContext;

// The shuffled templates of the configured picture directories, handed out round and round.
class UserTemplateSource
{
public:
    explicit UserTemplateSource(const TestDataFillerContext* context);

    // The null template when there is none.
    UserTemplate next();

    const UserTemplateList& templates() const { return m_templates; }

private:
    UserTemplateList m_templates;
    qint32 m_cursor = 0;
};

}  // namespace initial_data_filler_impl
