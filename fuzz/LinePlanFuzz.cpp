// The line plan reader on any bytes. It gives a plan or an error, never both nor neither; an
// error names a line of the file (or says the file is empty); a plan holds lines with unique
// names, positions the plan's coordinates allow and two different ends. A plan saved and read
// back is the same plan, and saving that gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "lines/SurveyLines.h"

using pelm::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto plan = pelm::ParseLinePlan(bytes, error);
    if (!plan) {
        Check(error.starts_with("line ") || error.starts_with("the file is empty"),
              "an error names its line");
        return 0;
    }
    Check(!plan->lines.empty(), "a plan has lines");
    std::set<std::string> names;
    for (const pelm::SurveyLine& line : plan->lines) {
        Check(names.insert(line.name).second, "unique names");
        Check(pelm::IsLinePosition(line.start, plan->geographic) &&
                  pelm::IsLinePosition(line.end, plan->geographic),
              "positions the coordinates allow");
        Check(line.start.x != line.end.x || line.start.y != line.end.y, "two different ends");
    }
    const std::string saved = pelm::FormatLinePlan(*plan);
    std::string again;
    const auto back = pelm::ParseLinePlan(saved, again);
    Check(back.has_value(), "a saved plan reads back");
    Check(back->geographic == plan->geographic && back->epsg == plan->epsg &&
              back->lines.size() == plan->lines.size(),
          "the same coordinates and lines");
    for (std::size_t i = 0; i < back->lines.size(); ++i) {
        Check(back->lines[i].name == plan->lines[i].name, "the same names in order");
    }
    Check(pelm::FormatLinePlan(*back) == saved, "saving it again gives the same bytes");
    return 0;
}
