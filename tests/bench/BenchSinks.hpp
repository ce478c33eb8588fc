#pragma once

#include <QString>
#include <QStringList>

#include "support/PulseAudioServer.hpp"

// A mono 48 kHz null sink of the benches' sound server and a source that records it; false when either was refused.
inline bool addBenchSink(PulseAudioServer &pulse, const QString &sink, const QString &source) {
    return pulse.loadModule(QStringLiteral("module-null-sink"),
                            {QStringLiteral("sink_name=") + sink, QStringLiteral("rate=48000"),
                             QStringLiteral("channels=1")}) >= 0 &&
           pulse.loadModule(QStringLiteral("module-remap-source"),
                            {QStringLiteral("source_name=") + source, QStringLiteral("master=%1.monitor").arg(sink)}) >=
               0;
}
