// The logger's texts as JSON strings for the page.
#include <gtest/gtest.h>

#include "JsonText.h"
#include "WebStatusJson.h"

namespace pelm::test {
namespace {

TEST(WebStatusJson, TextsBecomeJsonStringsWhateverTheirBytes) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"Depth  1.86 QA 91", "\"Depth  1.86 QA 91\""},
        {"a \"quoted\" C:\\log", "\"a \\\"quoted\\\" C:\\\\log\""},
        {"tab\there\nline\x7f", "\"tab\\u0009here\\u000aline\\u007f\""},
        // UTF-8 as it is: an em dash, a degree sign.
        {"3 refused \xe2\x80\x94 too long", "\"3 refused \xe2\x80\x94 too long\""},
        {"54.3\xc2\xb0", "\"54.3\xc2\xb0\""},
        // A Latin-1 byte alone (a degree sign, an e acute) becomes its UTF-8 sequence.
        {"54.3\xb0 caf\xe9", "\"54.3\xc2\xb0 caf\xc3\xa9\""},
        // A sequence cut short, or an overlong one, is taken byte by byte as Latin-1.
        {"\xe2\x80", "\"\xc3\xa2\xc2\x80\""},
        {"\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace pelm::test
