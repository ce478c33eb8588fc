/*
 * Forwards one step to the transfer's own request(), moving the completion along and fixing the
 * last argument at 0.
 */
#include "support/seams/SupervisorTransferTestHook.hpp"

#include "service/supervisor/ZarnithSupervisorTransfer.hpp"

void SupervisorTransferTestHook::request(ZarnithSupervisorTransfer &transfer, const QString &action,
                                         const QJsonObject &body, JsonCompletion done) {
    transfer.request(action, body, std::move(done), 0);
}
