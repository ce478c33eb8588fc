#include "service/supervisor/ZarnithSupervisorVoice.hpp"

ZarnithSupervisorVoice::ZarnithSupervisorVoice(QObject *parent)
    : QObject(parent) {}

void ZarnithSupervisorVoice::stop() {
    if (m_phase == QLatin1String("idle"))
        return;
    m_phase = QStringLiteral("idle");
    emit changed();
}
