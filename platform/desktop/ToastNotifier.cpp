/*
 * Hands each toast to the shared ToastCenter under the stored identity and returns its result.
 */
#include "desktop/ToastNotifier.hpp"

#include "desktop/ToastCenter.hpp"

namespace desktop {

ToastNotifier::ToastNotifier(QString aumid)
    : m_aumid(std::move(aumid)) {}

long ToastNotifier::show(const std::shared_ptr<Toast> &toast) const {
    return ToastCenter::instance()->show(m_aumid, toast);
}

} // namespace desktop
