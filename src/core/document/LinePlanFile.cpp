/*
 * Loads a line plan by reading the file in blocks and parsing the text, refusing any file over 4
 * MiB, and puts the path before any read or parse message. Saving formats a plan or a run list and
 * passes the text to ReplaceFile.
 */
#include "document/LinePlanFile.h"

#include "document/PlainFile.h"

namespace pelm {

namespace {

// 4u << 20 is 4 194 304 bytes. The check is made on the text gathered so far, so a file of exactly
// this size still passes.
constexpr std::size_t kMaxPlanBytes = 4u << 20;

}  // namespace

std::optional<LinePlan> LoadLinePlan(const std::string& path, std::string& error) {
    std::string text;
    bool tooLong = false;
    const bool read = ReadRegularFile(
        path,
        [&](std::string_view block) {
            text.append(block);
            // The callback returns false once the text has passed the cap, and tooLong records why
            // reading stopped.
            tooLong = text.size() > kMaxPlanBytes;
            return !tooLong;
        },
        error);
    if (!read) return std::nullopt;
    if (tooLong) {
        error = path + ":\nit is over 4 MB, too long for a line plan.";
        return std::nullopt;
    }
    std::string why;
    auto plan = ParseLinePlan(text, why);
    if (!plan) error = path + ":\n" + why;
    return plan;
}

bool SaveLinePlan(const std::string& path, const LinePlan& plan, std::string& error) {
    return ReplaceFile(path, FormatLinePlan(plan), error);
}

bool SaveRunList(const std::string& path, const std::vector<LineRun>& runs, std::string& error) {
    return ReplaceFile(path, FormatRunList(runs), error);
}

}  // namespace pelm
