#pragma once

#include "SmartRunnable.h"
#include "UsersToRoomsChart.h"
#include "UsersToRoomsChartRequest.h"
#include "UsersToRoomsChartResponse.h"

#include <QObject>

namespace network_message_processor_impl {

// Compares a chart's checksum with the one the client holds and makes the answer: the null chart
// when they match, else the chart. Runs on the global thread pool under the crash guard, which
// deletes it after its run; done() is emitted from the pool thread and hands the response over.
class CreateUsersToRoomsChartResponseTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    CreateUsersToRoomsChartResponseTask(const client_server_protocol::UsersToRoomsChartRequest& request,
                                        const UsersToRoomsChart& chart);

signals:
    void done(client_server_protocol::UsersToRoomsChartResponse* response);

protected:
    void runMonitored() override;

private:
    const client_server_protocol::UsersToRoomsChartRequest m_request;
    const UsersToRoomsChart m_chart;
};

}  // namespace network_message_processor_impl
