#pragma once

#include "TypedRouteHandler.h"

#include <QList>
#include <QString>

class HttpMultipartPartDevice;
class HttpRequest;

namespace http_request_processor_impl {

class JsonResponse;

// POST /api/v1/share-files?roomId=..&roomId=..: one text (the "content" of an application/json
// part) with every file part of the form into each room in turn. Served also while the Web API
// is switched off, for the browser client.
class ShareFilesJsonRequestHandler : public PathRouteHandler<>
{
public:
    void onRequest(CalyteHttpRequestContext* context, const Path& path) override;

    // Every 64-bit decimal "roomId" of the query in order, else every "rid"; others are dropped.
    static QList<qint64> roomIdsFrom(const HttpRequest* request);
    // A part without file name whose type begins with application/json.
    static bool containsTextMessage(const HttpMultipartPartDevice* device);
    // The part's "content"; empty for an empty part. Errors go into *error.
    static QString textFrom(HttpMultipartPartDevice* device, JsonResponse* error);
};

}  // namespace http_request_processor_impl
