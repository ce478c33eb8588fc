// The main of the test executables that hold the test classes of one area (see TestRunner).
#include "support/TestRunner.hpp"

int main(int argc, char **argv) {
    return TestRunner::main(argc, argv);
}
