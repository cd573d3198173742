#include "export/SurveyWriter.h"

#include <cmath>

#include "parse/NumberText.h"

namespace pelm {

std::string EventName(int eventNo) {
    return "EVENT # " + std::to_string(eventNo);
}

char* PutNumber(char* out, double value, int decimals, const char* missing) {
    if (!std::isfinite(value)) return PutText(out, missing);
    return PutFixed(out, value, 0, decimals);
}

int CoordinateDecimals(CoordinateSystem::Kind kind) {
    return kind == CoordinateSystem::Kind::Geographic ? 8 : 3;
}

}  // namespace pelm
