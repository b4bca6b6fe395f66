/*
 * Answers requests for static paths, from a directory on disk or from the given WebClientSources.
 * The handle that returns bool filters the path, then passes it to one of two overloads, which
 * send either the file or a failure. The directory overload turns the path into a real file and
 * checks that it lies in the root before fileReader, shared by all requests, reads it.
 */
#include "StaticHtmlRequestHandler.h"

#include "FileUtil.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "WebClientSources.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace http_request_processor_impl {

namespace {

StaticHtmlRequestHandler::FileReader fileReader = &FileUtil::readAll;

// The dots before the extensions are pattern dots: "/xhtml" is a file path too.
bool isStaticFilePath(const QString& path)
{
    // \S shuts out white space and the match is case-sensitive, so "/a b.js" and "/A.JS" are no
    // static paths.
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:/|\\S+.html|\\S+.js|\\S+.css|\\S+.ico)\\z"));
    return pattern.match(path).hasMatch();
}

QString contentTypeOf(const QString& path)
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("html"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("htm"), QStringLiteral("text/html; charset=utf-8")},
        {QStringLiteral("js"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("mjs"), QStringLiteral("text/javascript; charset=utf-8")},
        {QStringLiteral("css"), QStringLiteral("text/css; charset=utf-8")},
        {QStringLiteral("ico"), QStringLiteral("image/x-icon")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain; charset=utf-8")},
        {QStringLiteral("woff2"), QStringLiteral("font/woff2")},
        {QStringLiteral("map"), QStringLiteral("application/json")},
    };
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Without a dot in the last segment there is no extension: "/a.b/xhtml" has its last dot at 2
    // and its last slash at 4, and "/xhtml" has its dot at -1.
    if (dot <= slash)
        return QStringLiteral("application/octet-stream");
    return types.value(path.mid(dot + 1), QStringLiteral("application/octet-stream"));
}

// Neither the request path nor a file system path goes into a body: the first would be an echo
// of the requester's text, the second a view of the server's disk.
void sendFailure(HttpResponse* response, int statusCode, const QString& text, bool asHtml)
{
    response->setStatusCode(statusCode);
    if (asHtml) {
        response->setContentType(QStringLiteral("text/html; charset=utf-8"));
        response->send(StaticHtmlRequestHandler::wrapBodyHtml(text).toUtf8());
    } else {
        response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
        response->send(text.toUtf8());
    }
}

void sendFile(HttpResponse* response, const QString& path, const QByteArray& data)
{
    response->setContentType(contentTypeOf(path));
    response->send(data);
}

bool isInside(const QString& path, const QString& root)
{
    // The slash keeps siblings out: with root "/srv/web", "/srv/web2/a.js" does not start with
    // "/srv/web/". The root "/" already ends in one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path == root || path.startsWith(prefix);
}

}  // namespace

bool StaticHtmlRequestHandler::handle(HttpRequestContext* context, const QString& webRootDir,
                                      WebClientSources* sources)
{
    QString path = context->request()->path();
    // False leaves the response untouched, for the caller to answer; true means an answer was
    // sent, a failure included.
    if (!isStaticFilePath(path))
        return false;
    if (path == QLatin1String("/"))
        path = QStringLiteral("/index.html");
    context->response()->headers().append(QStringLiteral("X-Content-Type-Options"), QStringLiteral("nosniff"));
    if (!webRootDir.isEmpty())
        handle(path, context, webRootDir);
    else
        handle(path, context, sources);
    return true;
}

void StaticHtmlRequestHandler::handle(const QString& path, HttpRequestContext* context, WebClientSources* sources)
{
    HttpResponse* response = context->response();
    const QByteArray data = sources->fileData(path);
    // Missing and empty are not told apart: a resource of no bytes is a 404 as well.
    if (data.isEmpty()) {
        sendFailure(response, 404, QStringLiteral("Resource not found"), false);
        return;
    }
    sendFile(response, path, data);
}

void StaticHtmlRequestHandler::handle(const QString& path, HttpRequestContext* context, const QString& webRootDir)
{
    HttpResponse* response = context->response();
    const QString root = QDir(webRootDir).absolutePath();
    // Resolves ".." in the text alone: root "/srv/web" and "/../x.js" give "/srv/x.js", which
    // isInside refuses.
    const QString filePath = QDir::cleanPath(root + QLatin1Char('/') + path);
    // The canonical forms resolve symbolic links: one leading out of the root is refused.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonicalFilePath = QFileInfo(filePath).canonicalFilePath();
    // A canonical path is empty when the file does not exist. An empty root must be refused before
    // isInside, which would make it "/" and accept every absolute path. isFile turns away
    // directories with a name such as "a.js".
    if (!isInside(filePath, root) || canonicalRoot.isEmpty() || canonicalFilePath.isEmpty()
        || !isInside(canonicalFilePath, canonicalRoot) || !QFileInfo(canonicalFilePath).isFile()) {
        sendFailure(response, 404, QStringLiteral("Resource not found"), true);
        return;
    }
    QByteArray data;
    if (!fileReader(canonicalFilePath, &data)) {
        sendFailure(response, 500, QStringLiteral("Cannot read file"), true);
        return;
    }
    // The type follows the requested name, not the target of a link.
    sendFile(response, path, data);
}

// The text goes in unescaped, so it must be valid HTML already; sendFailure is given fixed
// phrases.
QString StaticHtmlRequestHandler::wrapBodyHtml(const QString& text)
{
    return QStringLiteral("<html>\r\n<body>\r\n") + text + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

void StaticHtmlRequestHandler::setFileReaderForTests(FileReader reader)
{
    // Null brings back the default reader.
    fileReader = reader != nullptr ? reader : &FileUtil::readAll;
}

}  // namespace http_request_processor_impl
