#pragma once

#include <QString>

// Markdown (GitHub dialect) to HTML. An empty text or a failure gives a null string.
class Markdown2Html
{
public:
    static QString convert(const QString& markdown);
};
