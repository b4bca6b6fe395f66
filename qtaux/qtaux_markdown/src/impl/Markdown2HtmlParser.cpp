/*
 * Runs md4c over UTF-8 Markdown and joins the HTML pieces it emits into one string.
 */
#include "Markdown2HtmlParser.h"

#include <md4c-html.h>
#include <limits>

namespace markdown_kit_impl {

namespace {

// md4c calls this repeatedly with pieces that are not null-terminated, so size alone marks the
// end.
void appendOutput(const MD_CHAR* text, MD_SIZE size, void* userData)
{
    static_cast<QString*>(userData)->append(QString::fromUtf8(text, static_cast<qsizetype>(size)));
}

}  // namespace

QString Markdown2HtmlParser::parse(const QByteArray& utf8Markdown)
{
    if (utf8Markdown.isEmpty())
        return QString();
    // MD_SIZE can be narrower than qsizetype; without this check the cast below would silently cut
    // the length.
    if (static_cast<quint64>(utf8Markdown.size()) > std::numeric_limits<MD_SIZE>::max())
        return QString();
    QString html = QStringLiteral("");  // success with no output is empty, not null
    const int rc = md_html(utf8Markdown.constData(), static_cast<MD_SIZE>(utf8Markdown.size()),
                           &appendOutput, &html, MD_DIALECT_GITHUB, 0);
    // Pieces appended before the failure are dropped with html.
    if (rc != 0)
        return QString();
    return html;
}

}  // namespace markdown_kit_impl
