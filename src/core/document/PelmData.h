#pragma once

namespace pelm {

// The current sounding record the document fills and appends to the log.
class CPelmData {
public:
    CPelmData() = default;
};

}  // namespace pelm
