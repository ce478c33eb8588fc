#pragma once

#include <QObject>
#include <QString>

#include "framework/base/AbstractObject.hpp"

// Library-thread side of a downloaded codec: loads its library into the process and has the core
// rescan its media plug-ins.
class DownloadablePayloadTypeModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(DownloadablePayloadTypeModel)
public:
    // Never parented: the codec object owns it through a shared pointer.
    explicit DownloadablePayloadTypeModel(QObject *parent = nullptr);
    ~DownloadablePayloadTypeModel() override;

    // Emits loaded() exactly once. The library stays in the process once loaded.
    void loadLibrary(const QString &filePath);

signals:
    void loaded(bool success);
};
