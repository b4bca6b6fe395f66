#pragma once

#include <QString>

// The verdict of an input validator on one text.
class InputValidationResult
{
public:
    InputValidationResult(bool isValid, const QString& text, const QString& message,
                          const QString& colorName)
        : m_isValid(isValid)
        , m_text(text)
        , m_message(message)
        , m_colorName(colorName)
    {
    }

    bool isValid() const { return m_isValid; }
    const QString& message() const { return m_message; }

    bool m_isValid;
    // The text as the validator read it (normalised by some validators).
    QString m_text;
    QString m_message;
    // "#rrggbb", the colour in which to show the message.
    QString m_colorName;
};
