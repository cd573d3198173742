#include "document/PelmDoc.h"

namespace pelm {

// Log records are not read back yet: a replay tick has nothing to show.
void CPelmDoc::ReplayStep() {}

}  // namespace pelm
