#include "LibraryThreadCalls.hpp"

#include "model/core/CoreModel.hpp"

void LibraryThreadCalls::run(const std::function<void()> &function) {
    auto model = CoreModel::getInstance();
    if (!model)
        return;
    QMetaObject::invokeMethod(model.get(), function, Qt::BlockingQueuedConnection);
}

void LibraryThreadCalls::withCore(const std::function<void(const std::shared_ptr<vorlane::Core> &)> &function) {
    run([&function] {
        if (auto core = CoreModel::getInstance()->getCore())
            function(core);
    });
}
