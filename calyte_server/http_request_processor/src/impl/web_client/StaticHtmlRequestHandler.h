#pragma once

#include <QByteArray>
#include <QString>

class HttpRequestContext;

namespace http_request_processor_impl {

class WebClientSources;

// Serves the browser client's files: from the web root directory when one is given, else from the
// compiled-in archive, with a Content-Type by extension and "nosniff". A file of the web root is
// served only when its canonical path lies inside the canonical root.
class StaticHtmlRequestHandler
{
public:
    using FileReader = bool (*)(const QString& path, QByteArray* out);

    StaticHtmlRequestHandler() = delete;

    // True when the path is one of a browser-client file ("/" or a name ending in html, js, css
    // or ico), which has then been answered; false with nothing sent otherwise.
    static bool handle(HttpRequestContext* context, const QString& webRootDir, WebClientSources* sources);
    static void handle(const QString& path, HttpRequestContext* context, WebClientSources* sources);
    static void handle(const QString& path, HttpRequestContext* context, const QString& webRootDir);

    static QString wrapBodyHtml(const QString& text);

    // Tests only: reads the web root's files in place of FileUtil::readAll; null restores it.
    static void setFileReaderForTests(FileReader reader);
};

}  // namespace http_request_processor_impl
