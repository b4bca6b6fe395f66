#include "CalyteServer.h"
#include "CreateUsersToRoomsChartResponseTask.h"
#include "RequestHandlerOf.h"
#include "UsersToRoomsChartBuilder.h"
#include "UsersToRoomsChartRequest.h"

#include <QThreadPool>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Builds the requester's chart on the main thread; its checksum and the answer are made on the
// global thread pool by CreateUsersToRoomsChartResponseTask, which hands the response back to
// finalize on the main thread.
class UsersToRoomsChartRequestHandler : public RequestHandlerOf<UsersToRoomsChartRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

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

CALYTE_REQUEST_HANDLER(UsersToRoomsChartRequestHandler)

}  // namespace network_message_processor_impl
