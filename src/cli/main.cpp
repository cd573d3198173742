#include <iostream>

#include "Headless.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
    pelm::KeepStandardStreamsOpen();
    // A JSON reader that goes away ends the JSON output, not the logger.
    pelm::IgnoreBrokenPipes();
    return pelm::HeadlessMain({argv + 1, argv + argc}, std::cout, std::cerr);
}
