/*
 * Works on its own copies of the request and the chart, taken at construction.
 */
#include "CreateUsersToRoomsChartResponseTask.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CreateUsersToRoomsChartResponseTask::CreateUsersToRoomsChartResponseTask(const UsersToRoomsChartRequest& request,
                                                                         const UsersToRoomsChart& chart)
    : m_request(request)
    , m_chart(chart)
{
}

void CreateUsersToRoomsChartResponseTask::runMonitored()
{
    const bool isUnchanged = m_chart.checksum() == m_request.slaveChartChecksum();
    // The request id goes back in both cases. Nothing here deletes the response, so whoever
    // receives done() must take it over.
    auto* response = new UsersToRoomsChartResponse(m_request.requestId(), isUnchanged ? UsersToRoomsChart() : m_chart);
    emit done(response);
}

}  // namespace network_message_processor_impl
