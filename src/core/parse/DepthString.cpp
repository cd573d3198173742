#include "document/PelmDoc.h"

namespace pelm {

// Depth sentences are not decoded yet: every line is ignored.
void CPelmDoc::OnDepthString(const std::string& line) { (void)line; }

}  // namespace pelm
