#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

class QObject;

// Records, in emission order, every signal that objects of one class emit on the recording thread,
// also during their construction, before anyone could connect a QSignalSpy. One recorder at a time.
class SignalRecorder {
public:
    struct Emission {
        QByteArray name; // signal name without parameters
        QVariant first;  // first argument, invalid when the signal has none
    };

    explicit SignalRecorder(const char *className);
    ~SignalRecorder();
    SignalRecorder(const SignalRecorder &) = delete;
    SignalRecorder &operator=(const SignalRecorder &) = delete;

    [[nodiscard]] const QList<Emission> &emissions() const { return m_emissions; }
    [[nodiscard]] QList<QByteArray> names() const;
    void clear() { m_emissions.clear(); }

private:
    static void onSignal(QObject *caller, int signalIndex, void **argv);

    QByteArray m_className;
    QList<Emission> m_emissions;
};
