#pragma once

// The keys of an enumeration stand once, in a list macro VORLANE_<NAME>_KEYS(X) that calls X(key, value) for each;
// the enum is declared from it with VORLANE_ENUM_KEY, and so can be any declaration that must keep the same keys and
// values.
#define VORLANE_ENUM_KEY(key, value) key = value,
