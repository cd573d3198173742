#include <iostream>

#include "Headless.h"

int main(int argc, char** argv) {
    return pelm::HeadlessMain({argv + 1, argv + argc}, std::cout, std::cerr);
}
