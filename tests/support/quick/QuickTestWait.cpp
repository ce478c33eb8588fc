/*
 * Hands the wait to TestWait, with zero or negative times raised to 1 ms.
 */
#include "support/quick/QuickTestWait.hpp"

#include "support/TestWait.hpp"

QuickTestWait::QuickTestWait(QObject *parent)
    : QObject(parent) {}

void QuickTestWait::next(int ms) {
    TestWait::next(qMax(1, ms));
}
