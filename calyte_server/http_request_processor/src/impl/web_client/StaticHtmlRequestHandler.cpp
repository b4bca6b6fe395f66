#include "StaticHtmlRequestHandler.h"

#include "FileUtil.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "WebClientSources.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace http_request_processor_impl {

namespace {

StaticHtmlRequestHandler::FileReader fileReader = &FileUtil::readAll;

// The dots before the extensions are pattern dots: "/xhtml" is a file path too.
bool isStaticFilePath(const QString& path)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A(?:/|\\S+.html|\\S+.js|\\S+.css|\\S+.ico)\\z"));
    return pattern.match(path).hasMatch();
}

}  // namespace

bool StaticHtmlRequestHandler::handle(HttpRequestContext* context, const QString& webRootDir,
                                      WebClientSources* sources)
{
    QString path = context->request()->path();
    if (!isStaticFilePath(path))
        return false;
    if (path == QLatin1String("/"))
        path = QStringLiteral("/index.html");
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
    if (data.isEmpty()) {
        response->setStatusCode(404);
        response->send((QStringLiteral("Resource not found: ") + path).toUtf8());
        return;
    }
    response->send(data);
}

void StaticHtmlRequestHandler::handle(const QString& path, HttpRequestContext* context, const QString& webRootDir)
{
    HttpResponse* response = context->response();
    const QString root = QDir(webRootDir).absolutePath();
    const QString filePath = QDir::cleanPath(root + QLatin1Char('/') + path);
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const bool isInside = filePath == root || filePath.startsWith(prefix);
    if (!isInside || !QFileInfo(filePath).isFile()) {
        response->setStatusCode(404);
        response->send(wrapBodyHtml(QStringLiteral("Resource not found: ") + path.toHtmlEscaped()
                                    + QStringLiteral("<br/>") + filePath.toHtmlEscaped())
                           .toUtf8());
        return;
    }
    QByteArray data;
    if (!fileReader(filePath, &data)) {
        response->setStatusCode(500);
        response->send(wrapBodyHtml(QStringLiteral("Cannot read file: ") + filePath.toHtmlEscaped()).toUtf8());
        return;
    }
    response->send(data);
}

QString StaticHtmlRequestHandler::wrapBodyHtml(const QString& text)
{
    return QStringLiteral("<html>\r\n<body>\r\n") + text + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

void StaticHtmlRequestHandler::setFileReaderForTests(FileReader reader)
{
    fileReader = reader != nullptr ? reader : &FileUtil::readAll;
}

}  // namespace http_request_processor_impl
