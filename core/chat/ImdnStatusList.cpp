/*
 * Creates the receipt list for the main thread and swaps its rows as a whole.
 */
#include "core/chat/ImdnStatusList.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"

QSharedPointer<ImdnStatusList> ImdnStatusList::create() {
    // The list is released through deleteSharedLater instead of a plain delete.
    QSharedPointer<ImdnStatusList> list(new ImdnStatusList(), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        list->moveToThread(app->thread());
    return list;
}

ImdnStatusList::ImdnStatusList() {
    checkMainThread(nameOfClass());
    // Rows read as text, as views and item-model checks expect of the display role.
    static const bool textual = QMetaType::registerConverter<ImdnStatus, QString>(&ImdnStatus::toString);
    // A static initialiser runs once per process, however many lists are made; Qt refuses a second
    // registration of the same conversion.
    Q_UNUSED(textual)
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ImdnStatusList::~ImdnStatusList() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

void ImdnStatusList::setImdnStatusList(const QList<ImdnStatus> &list) {
    resetData(list);
}
