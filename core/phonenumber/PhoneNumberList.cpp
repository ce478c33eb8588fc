/*
 * Fills itself once, in two hops: the constructor asks the library thread for the dial plans, and
 * the wrapped results return to the UI thread to replace the empty list. Until then the list has
 * no rows.
 */
#include "core/phonenumber/PhoneNumberList.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>

#include "core/phonenumber/PhoneNumber.hpp"
#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Factory.hpp>

QSharedPointer<PhoneNumberList> PhoneNumberList::create() {
    return createShared<PhoneNumberList>();
}

PhoneNumberList::PhoneNumberList(QObject *parent)
    : ListProxy(parent) {
    checkMainThread(QStringLiteral("PhoneNumberList"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    auto coreModel = CoreModel::getInstance();
    // No core model means no request: the list stays empty.
    if (!coreModel)
        return;
    // Cleared by Qt when the list is destroyed; the library thread only copies it, and the test is
    // made on the UI thread, where the destructor is expected to run.
    QPointer<PhoneNumberList> guard(this);
    QMetaObject::invokeMethod(coreModel.get(), [guard]() {
        QList<QSharedPointer<PhoneNumber>> numbers;
        for (const auto &dialPlan : vorlane::Factory::get()->getDialPlans())
            numbers << PhoneNumber::create(dialPlan);
        // The list may go with its proxy meanwhile: the application object carries the answer back.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, numbers]() {
            checkMainThread(QStringLiteral("PhoneNumberList::loaded"));
            if (guard)
                guard->resetData<PhoneNumber>(numbers);
        });
    });
}

PhoneNumberList::~PhoneNumberList() {
    checkMainThread(QStringLiteral("~PhoneNumberList"));
}
