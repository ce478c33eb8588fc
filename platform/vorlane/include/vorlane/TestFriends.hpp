#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorlane {

class Core;

// Stand-in control for tests and benchmarks: many generated contacts at once. The application never
// calls it.
class TestFriends {
public:
    // The fixed names the generated contacts combine: 20 given names and 25 family names, none a part of
    // another, so a "given family" text matches exactly the contacts of that name.
    [[nodiscard]] static const std::vector<std::string> &givenNames();
    [[nodiscard]] static const std::vector<std::string> &familyNames();

    // Adds `count` generated contacts to the core's friend list "app_friends" (created when missing) and
    // stores them in one transaction. Contact i is "<given[i % 20]> <family[(i / 20) % 25]>" with the single
    // address "sip:<given>.<family>.<i>@<domain>" (lower case): each of the 500 names recurs every 500
    // contacts. Returns the number of contacts added.
    static std::size_t fillAppFriends(const std::shared_ptr<Core> &core, std::size_t count,
                                      const std::string &domain = "contacts.test");
};

} // namespace vorlane
