#include "support/quick/ObjectCensus.hpp"

#include <QCoreApplication>
#include <QQuickItem>
#include <QThread>
#include <mutex>
#include <private/qhooks_p.h>
#include <unordered_set>

namespace {
// Objects made on the UI thread, the only one where Qt Quick items live; counted from that thread, where none of
// them is being destroyed meanwhile. Never freed: objects are still destroyed after the process's statics.
struct Census {
    std::mutex mutex;
    std::unordered_set<QObject *> objects;
    QHooks::AddQObjectCallback previousAdd = nullptr;
    QHooks::RemoveQObjectCallback previousRemove = nullptr;
};
Census &census() {
    static auto *instance = new Census;
    return *instance;
}

void added(QObject *object) {
    Census &c = census();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        const std::lock_guard lock(c.mutex);
        c.objects.insert(object);
    }
    if (c.previousAdd)
        c.previousAdd(object);
}

void removed(QObject *object) {
    Census &c = census();
    {
        const std::lock_guard lock(c.mutex);
        c.objects.erase(object);
    }
    if (c.previousRemove)
        c.previousRemove(object);
}

// Installed once for the process, before any census reads.
void install() {
    static const bool installed = [] {
        Census &c = census();
        c.previousAdd = reinterpret_cast<QHooks::AddQObjectCallback>(qtHookData[QHooks::AddQObject]);
        c.previousRemove = reinterpret_cast<QHooks::RemoveQObjectCallback>(qtHookData[QHooks::RemoveQObject]);
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
        return true;
    }();
    static_cast<void>(installed);
}
} // namespace

ObjectCensus::ObjectCensus(QObject *parent)
    : QObject(parent) {
    install();
}

ObjectCensus::~ObjectCensus() = default;

int ObjectCensus::objects() const {
    Census &c = census();
    const std::lock_guard lock(c.mutex);
    return static_cast<int>(c.objects.size());
}

int ObjectCensus::quickItems(bool outsideWindows) const {
    Census &c = census();
    const std::lock_guard lock(c.mutex);
    int count = 0;
    for (QObject *object : c.objects) {
        if (const auto *item = qobject_cast<QQuickItem *>(object); item && (!outsideWindows || !item->window()))
            ++count;
    }
    return count;
}
