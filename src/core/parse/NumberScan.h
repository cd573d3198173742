#pragma once

#include <cstddef>
#include <string_view>

namespace pelm {

// Number reading with the C library's formatted-input rules ("%lf" and "%d"), "." always the
// decimal point: leading white space is skipped, a sign is accepted, and reading stops at the
// first character that cannot continue the number. The end of the text acts as its terminator.
//
// Sounder lines arrive thousands of times a minute, so plain decimal numbers are converted here
// without the library; the rare forms the library also accepts (hexadecimal, "inf", "nan",
// numbers too long or too far out of range for an exact quick conversion) are handed to it, so
// every line reads exactly as the library would read it.
//
// On success the value is stored and pos moves past everything the conversion consumed; on
// failure both are left as they were, and a scan of several numbers ends there.
bool ScanReal(std::string_view text, std::size_t& pos, double& value);
bool ScanInt(std::string_view text, std::size_t& pos, int& value);

// Whether a plain decimal number goes on into an exponent ("1.5e3") or ends before the "e".
enum class DecimalForm { WithExponent, WithoutExponent };

// A plain decimal number exactly at text[pos], with no white space before it: an optional sign,
// digits with at most one ".", at least one digit, and in the exponent form the exponent part as
// "%lf" takes it. Hexadecimal, "inf" and "nan" are not read. The value is the one the library's
// conversion gives for those characters alone; success and failure as for ScanReal.
bool ScanDecimal(std::string_view text, std::size_t& pos, double& value, DecimalForm form);

}  // namespace pelm
