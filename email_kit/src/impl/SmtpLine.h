#pragma once

#include <QString>

namespace email_kit_impl {

// One reply line of an SMTP server: "250-AUTH LOGIN PLAIN" is a continuation line of code 250
// with the keyword "AUTH" and the parameters "LOGIN PLAIN".
class SmtpLine
{
public:
    SmtpLine(bool isLastLine, int code);
    SmtpLine(bool isLastLine, int code, const QString& keyword, const QString& parameters);

    bool isValid() const { return m_isValid; }
    // False for the lines of a multi-line reply before its last.
    bool isLastLine() const { return m_isLastLine; }
    // 200..599.
    int code() const { return m_code; }
    // The first word after the code: an EHLO extension, a 334 challenge, or the text's first word.
    const QString& keyword() const { return m_keyword; }
    const QString& parameters() const { return m_parameters; }

private:
    bool m_isValid = true;
    bool m_isLastLine;
    int m_code;
    QString m_keyword;
    QString m_parameters;
};

}  // namespace email_kit_impl
