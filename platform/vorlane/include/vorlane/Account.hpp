#pragma once

#include <memory>

namespace vorlane {

class AccountParams;

// A SIP account of the core.
class Account : public std::enable_shared_from_this<Account> {
public:
    explicit Account(const std::shared_ptr<const AccountParams> &params);

    std::shared_ptr<const AccountParams> getParams() const;
    // 0 on success, -1 for null parameters.
    int setParams(const std::shared_ptr<const AccountParams> &params);

private:
    std::shared_ptr<const AccountParams> m_params;
};

} // namespace vorlane
