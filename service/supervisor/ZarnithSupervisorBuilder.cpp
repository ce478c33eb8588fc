#include "service/supervisor/ZarnithSupervisorBuilder.hpp"

ZarnithSupervisorBuilder::ZarnithSupervisorBuilder(QObject *parent)
    : QObject(parent) {}

void ZarnithSupervisorBuilder::close() {}
