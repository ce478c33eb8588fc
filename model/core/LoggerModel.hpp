#pragma once

#include <QObject>

#include "framework/AbstractObject.hpp"

// Bridge between Qt's messages and the library's logging service.
class LoggerModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LoggerModel)
public:
    explicit LoggerModel(QObject *parent = nullptr);
    ~LoggerModel() override;

    void init();
};
