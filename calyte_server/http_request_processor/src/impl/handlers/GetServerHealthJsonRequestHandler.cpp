/*
 * Reports the server's load, disk and memory figures together with its versions. createRequest
 * asks the native side for a health sample without any parameters, and onResponse copies the
 * fields into one flat JSON object without converting or rounding them.
 */
#include "GetServerHealthJsonRequestHandler.h"

#include "CalyteHttpRequestContext.h"
#include "JsonResponse.h"
#include "NetworkMessageClasses.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request* GetServerHealthJsonRequestHandler::createRequest(CalyteHttpRequestContext*, const Path&, JsonResponse*) const
{
    return new ServerHealthRequest(Request::nextRequestId());
}

void GetServerHealthJsonRequestHandler::onResponse(CalyteHttpRequestContext* context,
                                                   const ServerHealthResponse& response) const
{
    const CalyteServerHealth& health = response.calyteServerHealth();
    // The JSON keys drop the units that the getters name: uptime and timestamp are in
    // milliseconds, disk and RAM figures in bytes, CPU figures in percent. An uptime of 90000 thus
    // means 90 seconds. Clients depend on these units, so a change of unit in the sample would
    // reach them unnoticed under the same key. The three version fields come from the response
    // itself, not from the sample.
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
                     {QStringLiteral("serverVersion"), response.calyteServerVersion()},
                     {QStringLiteral("minProtocolVersion"), response.calyteServerMinProtocolVersion()},
                     {QStringLiteral("maxProtocolVersion"), response.calyteServerMaxProtocolVersion()},
                 })
        .setTo(context->response());
}

}  // namespace http_request_processor_impl
