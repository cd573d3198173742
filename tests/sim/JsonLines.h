/*
 * Reads the flat JSON lines that the simulator and the logger print into maps of name to text, so
 * tests can pick records out of mixed output. JsonLinesOf splits text into lines and keeps each
 * one Parse accepts. OfType then keeps the objects whose "type" text matches. Values stay as
 * written until Number converts them with strtod.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pelm::sim::test {

// One flat JSON object of a JSON-lines stream: each name with its value as written, strings
// without their quotes.
class JsonObject {
  public:
    static std::optional<JsonObject> Parse(const std::string& line) {
        JsonObject o;
        o.m_line = line;
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && line[i] == ' ') ++i;
        };
        // A string ends at the very next quote, and i moves just past that closing quote.
        auto quoted = [&](std::string& into) {
            if (i >= line.size() || line[i] != '"') return false;
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            into = line.substr(i + 1, close - i - 1);
            i = close + 1;
            return true;
        };
        skipBlanks();
        // Only spaces may come before the brace; a line with any other leading text is not an
        // object.
        if (i >= line.size() || line[i++] != '{') return std::nullopt;
        while (true) {
            skipBlanks();
            std::string name;
            std::string value;
            // Each member needs a quoted name, so an empty object "{}" is rejected.
            if (!quoted(name)) return std::nullopt;
            skipBlanks();
            if (i >= line.size() || line[i++] != ':') return std::nullopt;
            skipBlanks();
            if (i < line.size() && line[i] == '"') {
                if (!quoted(value)) return std::nullopt;
            } else {
                // An unquoted value such as 12.34 or true runs up to the next comma or brace and
                // keeps any spaces before it. i stays on that separator for the checks below.
                const std::size_t end = line.find_first_of(",}", i);
                if (end == std::string::npos) return std::nullopt;
                value = line.substr(i, end - i);
                i = end;
            }
            // A repeated name keeps its last value.
            o.m_values[name] = value;
            skipBlanks();
            if (i < line.size() && line[i] == ',') {
                ++i;
                continue;
            }
            // Text after the closing brace is ignored.
            if (i < line.size() && line[i] == '}') return o;
            return std::nullopt;
        }
    }

    bool Has(const std::string& name) const { return m_values.count(name) != 0; }
    std::string Text(const std::string& name) const {
        const auto found = m_values.find(name);
        return found == m_values.end() ? std::string() : found->second;
    }
    double Number(const std::string& name) const {
        // A missing name reads as empty text, and so as 0.0.
        return std::strtod(Text(name).c_str(), nullptr);
    }
    const std::string& Line() const { return m_line; }

  private:
    std::map<std::string, std::string> m_values;
    std::string m_line;
};

// The objects of every line that holds one; lines of other text are passed over.
inline std::vector<JsonObject> JsonLinesOf(const std::string& text) {
    std::vector<JsonObject> objects;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (auto o = JsonObject::Parse(line)) objects.push_back(*o);
    }
    return objects;
}

// The objects of one "type".
inline std::vector<JsonObject> OfType(const std::vector<JsonObject>& all, const std::string& type) {
    std::vector<JsonObject> some;
    for (const JsonObject& o : all) {
        if (o.Text("type") == type) some.push_back(o);
    }
    return some;
}

}  // namespace pelm::sim::test
