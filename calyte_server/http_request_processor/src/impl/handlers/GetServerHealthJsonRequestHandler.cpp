#include "GetServerHealthJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetServerHealthJsonRequestHandler::createCalyteRequest(CalyteHttpRequestContext*, const RouteArgs&,
                                                                JsonResponse*) const
{
    return new ServerHealthRequest(Request::nextRequestId());
}

void GetServerHealthJsonRequestHandler::onCalyteResponse(CalyteHttpRequestContext* context,
                                                         const Response* response) const
{
    const auto* healthResponse = static_cast<const ServerHealthResponse*>(response);
    const CalyteServerHealth& health = healthResponse->calyteServerHealth();
    JsonResponse(QJsonObject{
                     {QStringLiteral("uptime"), health.serverUptimeInMillis()},
                     {QStringLiteral("timestamp"), health.samplingTimestampInMillis()},
                     {QStringLiteral("totalDiskSpace"), health.totalDiskSpaceInBytes()},
                     {QStringLiteral("diskSpaceUsedByDatabase"), health.diskSpaceUsedByDatabaseInBytes()},
                     {QStringLiteral("diskSpaceUsedByAttachments"), health.diskSpaceUsedByAttachmentsInBytes()},
                     {QStringLiteral("totalRam"), health.totalRamInBytes()},
                     {QStringLiteral("freeRam"), health.freeRamInBytes()},
                     {QStringLiteral("ramUsedByCurrentProcess"), health.ramUsedByCurrentProcessInBytes()},
                     {QStringLiteral("totalCpuUsage"), health.totalCpuUsageInPercents()},
                     {QStringLiteral("cpuUsageByCurrentProcess"), health.cpuUsageByCurrentProcessInPercents()},
                     {QStringLiteral("cpuUsageByMainThread"), health.cpuUsageByMainThreadInPercents()},
                     {QStringLiteral("serverVersion"), healthResponse->calyteServerVersion()},
                     {QStringLiteral("minProtocolVersion"), healthResponse->calyteServerMinProtocolVersion()},
                     {QStringLiteral("maxProtocolVersion"), healthResponse->calyteServerMaxProtocolVersion()},
                 })
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
