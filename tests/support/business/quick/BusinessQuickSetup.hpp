#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "support/quick/QmlTestSetup.hpp"

class QQmlEngine;
class ServiceBench;
class TolvarServiceConfig;

// The set-up of a Qt Quick runner whose business singleton talks to the in-process fake of the maker's servers:
// the fake starts with the first engine, once the application object exists, so that the singleton made later
// reads the fake's configuration.
class BusinessQuickSetup : public QObject {
    Q_OBJECT
public:
    // `prepare` gets the bench once, before the singleton reads its configuration; `tune` may change that
    // configuration.
    explicit BusinessQuickSetup(std::function<void(ServiceBench &bench)> prepare = {},
                                std::function<void(TolvarServiceConfig &config)> tune = {});
    ~BusinessQuickSetup() override;

public slots:
    void qmlEngineAvailable(QQmlEngine *engine);
    // The fake and the core go before the application object.
    void cleanupTestCase();

private:
    QmlTestSetup m_base;
    std::function<void(ServiceBench &bench)> m_prepare;
    std::function<void(TolvarServiceConfig &config)> m_tune;
    std::unique_ptr<ServiceBench> m_bench;
};
