// The program's entry. It takes no options and reads no environment variables of its own.

#include "app/startup.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main() {
    const int status = tovikin::main::start();
    // The process ends with the loop: tasks still running on the async runtime and the detached
    // capture threads are dropped, not waited for, and nothing is torn down under them.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}
