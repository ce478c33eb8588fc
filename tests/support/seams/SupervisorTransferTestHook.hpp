#pragma once

#include <QJsonObject>
#include <QString>

#include "service/TolvarServiceFunctions.hpp"

class ZarnithSupervisorTransfer;

// What tests set off on an attachment transfer that only its upload steps would reach.
class SupervisorTransferTestHook {
public:
    // One upload step through the transfer's request function, with its retry and deletion rules.
    static void request(ZarnithSupervisorTransfer &transfer, const QString &action, const QJsonObject &body,
                        JsonCompletion done);
};
