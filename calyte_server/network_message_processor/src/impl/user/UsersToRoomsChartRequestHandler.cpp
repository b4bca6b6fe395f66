#include "UsersToRoomsChartRequestHandler.h"

#include "CalyteServer.h"
#include "CreateUsersToRoomsChartResponseTask.h"
#include "UsersToRoomsChartBuilder.h"

#include <QThreadPool>

using namespace client_server_protocol;

namespace network_message_processor_impl {

UsersToRoomsChartRequestHandler::UsersToRoomsChartRequestHandler(const UsersToRoomsChartRequest& request)
    : m_request(request)
{
}

void UsersToRoomsChartRequestHandler::startAndDeleteLater()
{
    // The engine is read here, on the main thread only; the task works on its own copy.
    const UsersToRoomsChart chart = UsersToRoomsChartBuilder(userId(), server()->engine()).buildMasterChart();
    auto* task = new CreateUsersToRoomsChartResponseTask(m_request, chart);
    // Emitted on the pool thread: finalize runs queued on the main thread.
    connect(task, &CreateUsersToRoomsChartResponseTask::done, this,
            [this](UsersToRoomsChartResponse* response) { finalize(response); });
    task->setAutoDelete(true);
    QThreadPool::globalInstance()->start(task, 0);
}

}  // namespace network_message_processor_impl
