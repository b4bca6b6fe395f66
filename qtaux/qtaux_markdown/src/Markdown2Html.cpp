/*
 * Converts text to UTF-8 and returns the parser's result unchanged.
 */
#include "Markdown2Html.h"

#include "Markdown2HtmlParser.h"

QString Markdown2Html::convert(const QString& markdown)
{
    return markdown_kit_impl::Markdown2HtmlParser::parse(markdown.toUtf8());
}
