#include "document/PelmDoc.h"

namespace pelm {

// Position sentences are not decoded yet: every line counts as too short.
int CPelmDoc::ParsePosition(const std::string& line) {
    (void)line;
    return 1;
}

}  // namespace pelm
