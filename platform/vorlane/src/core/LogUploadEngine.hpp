#pragma once

#include <QNetworkReply>
#include <QPointer>

namespace vorlane {

class CorePrivate;

// Sends the collected log files of the process to the core's upload address.
class LogUploadEngine {
public:
    explicit LogUploadEngine(CorePrivate &core);
    LogUploadEngine(const LogUploadEngine &) = delete;
    LogUploadEngine &operator=(const LogUploadEngine &) = delete;

    // The outcome reaches the core listeners.
    void upload();

private:
    CorePrivate &m_core;
    QPointer<QNetworkReply> m_upload;
};

} // namespace vorlane
