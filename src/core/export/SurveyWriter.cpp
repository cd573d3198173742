/*
 * Gives SurveyWriter's default file handling, which hands Open, Good and Finish straight to the
 * ExportFile, and small text helpers the writers share.
 */
#include "export/SurveyWriter.h"

#include <cmath>

#include "parse/NumberText.h"

namespace pelm {

bool SurveyWriter::Open(ExportFile& out, const std::string& path, const std::string& logPath,
                        std::string& error) {
    return out.Open(path, logPath, error);
}

bool SurveyWriter::Good(const ExportFile& out) const {
    return out.Good();
}

ExportResult SurveyWriter::Finish(ExportFile& out, std::string& error) {
    return out.Commit(error) ? ExportResult::Done : ExportResult::Failed;
}

std::string EventName(int eventNo) {
    return "EVENT # " + std::to_string(eventNo);
}

char* PutNumber(char* out, double value, int decimals, const char* missing) {
    // NaN and infinities get the caller's missing text in place of a number.
    if (!std::isfinite(value)) return PutText(out, missing);
    return PutFixed(out, value, 0, decimals);
}

int CoordinateDecimals(CoordinateSystem::Kind kind) {
    return kind == CoordinateSystem::Kind::Geographic ? 8 : 3;
}

}  // namespace pelm
