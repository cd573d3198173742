#include "export/SurveyWriter.h"

#include <cmath>
#include <cstring>

#include "document/RecordFormat.h"

namespace pelm {

std::string EventName(int eventNo) {
    return "EVENT # " + std::to_string(eventNo);
}

char* PutNumber(char* out, double value, int decimals, const char* missing) {
    if (!std::isfinite(value)) {
        const std::size_t size = std::strlen(missing);
        std::memcpy(out, missing, size);
        return out + size;
    }
    return PutFixed(out, value, 0, decimals);
}

int CoordinateDecimals(CoordinateSystem::Kind kind) {
    return kind == CoordinateSystem::Kind::Geographic ? 8 : 3;
}

}  // namespace pelm
