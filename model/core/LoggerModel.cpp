#include "model/core/LoggerModel.hpp"

LoggerModel::LoggerModel(QObject *parent) : QObject(parent) {}
LoggerModel::~LoggerModel() = default;

void LoggerModel::init() {}
