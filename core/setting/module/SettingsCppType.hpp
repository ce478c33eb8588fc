#pragma once

#include <QtQml/qqml.h>
#include <functional>

#include "core/setting/SettingsCore.hpp"

class QJSEngine;
class QQmlEngine;

// Module "SettingsCpp": the settings object of whoever owns it (the application, or a test backend), served as the
// singleton with C++ ownership. The owner names it with setProvider() before QML first uses it.
struct SettingsCppType {
    Q_GADGET
    QML_FOREIGN(SettingsCore)
    QML_NAMED_ELEMENT(SettingsCpp)
    QML_SINGLETON
public:
    static void setProvider(std::function<SettingsCore *()> provider);
    static SettingsCore *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
};
