#pragma once

#include "InputValidationResult.h"

#include <QObject>

// Checks one kind of text that a person types. The base check applies the length bounds,
// counted in UTF-16 code units.
class AbstractInputValidator : public QObject
{
    Q_OBJECT

public:
    AbstractInputValidator(int minLength, int maxLength, QObject* parent);

    virtual InputValidationResult validate(const QString& text) const;
    // The rule as one sentence, for help texts.
    virtual QString requirements() const;

    int minLength() const { return m_minLength; }
    int maxLength() const { return m_maxLength; }

protected:
    static const QString& refusalColorName();

    int m_minLength;
    int m_maxLength;
};
