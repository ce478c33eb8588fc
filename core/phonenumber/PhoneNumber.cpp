/*
 * Copies one dial plan into plain Qt values on the library thread, after which the object lives on
 * the application's thread and no longer needs the plan.
 */
#include "core/phonenumber/PhoneNumber.hpp"

#include <QCoreApplication>
#include <QQmlEngine>

#include "framework/base/SharedDeletion.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/DialPlan.hpp>

QSharedPointer<PhoneNumber> PhoneNumber::create(const std::shared_ptr<vorlane::DialPlan> &dialPlan) {
    // The destructor checks for the main thread, so the last reference goes through a deleter of
    // its own instead of a plain delete.
    QSharedPointer<PhoneNumber> number(new PhoneNumber(dialPlan), &deleteSharedLater);
    if (QCoreApplication *app = QCoreApplication::instance())
        number->moveToThread(app->thread());
    return number;
}

PhoneNumber::PhoneNumber(const std::shared_ptr<vorlane::DialPlan> &dialPlan) {
    checkLibraryThread(QStringLiteral("PhoneNumber"));
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // A null plan gives a usable object with empty strings and a length of 0.
    if (!dialPlan)
        return;
    m_flag = Utils::fromCoreString(dialPlan->getFlag());
    m_nationalNumberLength = dialPlan->getNationalNumberLength();
    m_countryCallingCode = Utils::fromCoreString(dialPlan->getCountryCallingCode());
    m_isoCountryCode = Utils::fromCoreString(dialPlan->getIsoCountryCode());
    m_internationalCallPrefix = Utils::fromCoreString(dialPlan->getInternationalCallPrefix());
    m_country = Utils::fromCoreString(dialPlan->getCountry());
}

PhoneNumber::~PhoneNumber() {
    checkMainThread(QStringLiteral("PhoneNumber"));
}
