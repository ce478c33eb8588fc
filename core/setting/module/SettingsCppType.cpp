/*
 * Keeps one process-wide callback and calls it when the QML engine asks for the singleton, so the
 * settings object is looked up at that moment.
 */
#include "core/setting/module/SettingsCppType.hpp"

#include <QQmlEngine>

namespace {
std::function<SettingsCore *()> &provider() {
    static std::function<SettingsCore *()> function;
    return function;
}
} // namespace

void SettingsCppType::setProvider(std::function<SettingsCore *()> function) {
    provider() = std::move(function);
}

SettingsCore *SettingsCppType::create(QQmlEngine *, QJSEngine *) {
    // Calling an empty std::function throws, so an unset provider becomes null here and takes the
    // warning path.
    SettingsCore *settings = provider() ? provider()() : nullptr;
    if (!settings) {
        qWarning() << "SettingsCpp is used before the settings exist";
        return nullptr;
    }
    // The settings belong to their owner; the engine never deletes them.
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}
