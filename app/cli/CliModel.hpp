#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "framework/base/AbstractObject.hpp"

// Command model: runs command texts and URIs on the library thread.
class CliModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CliModel)
public:
    explicit CliModel(QObject *parent = nullptr);
    ~CliModel() override;

    [[nodiscard]] static std::shared_ptr<CliModel> getInstance();

    void executeCommand(const QString &command);
    void runNextProcess();
    // Drops the commands that wait for the core.
    void clearQueue();

    // Commands handled so far, oldest first (kept for diagnostics).
    [[nodiscard]] QStringList getReceivedCommands() const;

signals:
    void showMainWindow();
    void commandExecuted(QString command);

private:
    QStringList m_received;
    QStringList m_pending;
};
