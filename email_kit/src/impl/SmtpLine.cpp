/*
 * Stores the parts of one reply line unchecked; SmtpLineReader verifies the code range and
 * separator before it constructs one.
 */
#include "SmtpLine.h"

namespace email_kit_impl {

SmtpLine::SmtpLine(bool isLastLine, int code)
    : m_isLastLine(isLastLine)
    , m_code(code)
{
}

SmtpLine::SmtpLine(bool isLastLine, int code, const QString& keyword, const QString& parameters)
    : m_isLastLine(isLastLine)
    , m_code(code)
    , m_keyword(keyword)
    , m_parameters(parameters)
{
}

}  // namespace email_kit_impl
