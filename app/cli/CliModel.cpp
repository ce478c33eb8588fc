#include "app/cli/CliModel.hpp"

#include <QDebug>
#include <QMutex>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"

namespace {
std::shared_ptr<CliModel> g_cli;
QMutex g_cliMutex;
} // namespace

CliModel::CliModel(QObject *parent) : QObject(parent) {}
CliModel::~CliModel() = default;

std::shared_ptr<CliModel> CliModel::getInstance() {
    QMutexLocker lock(&g_cliMutex);
    if (!g_cli) {
        g_cli = Utils::makeQObject_ptr<CliModel>();
        if (auto core = CoreModel::getInstance())
            g_cli->moveToThread(core->thread());
    }
    return g_cli;
}

void CliModel::executeCommand(const QString &command) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    m_received.append(command);
    const QString name = command.section(u' ', 0, 0).trimmed().toLower();
    if (name == QStringLiteral("show")) {
        emit showMainWindow();
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Command not handled yet: `%1`").arg(name));
        m_pending.append(command);
    }
    emit commandExecuted(command);
}

void CliModel::runNextProcess() { checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO))); }

void CliModel::clearQueue() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    m_pending.clear();
}

QStringList CliModel::getReceivedCommands() const { return m_received; }
