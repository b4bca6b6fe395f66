#pragma once

#include <QByteArray>
#include <QString>

namespace markdown_kit_impl {

class Markdown2HtmlParser
{
public:
    // UTF-8 Markdown to HTML through md4c's renderer; raw HTML passes through.
    static QString parse(const QByteArray& utf8Markdown);
};

}  // namespace markdown_kit_impl
