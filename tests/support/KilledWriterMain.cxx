// The kill test's writer in a process of its own, built with the code of the files it writes and Qt Core alone, so
// that each of its many starts is quick.
// Usage: tolvar_killed_writer <folder>
#include "support/KilledWriter.hpp"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    return KilledWriter::writeUntilKilled(QString::fromLocal8Bit(argv[1]));
}
