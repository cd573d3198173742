#pragma once

namespace pelm {

// Export numbers written straight into a buffer, byte for byte as the C library's "%*.*f" and
// "%*d" write them in the "C" locale, at a fraction of the cost. Each returns the end of what
// it wrote; out must have room for the longest result (350 bytes covers any double).
char* PutFixed(char* out, double value, int width, int precision);
char* PutInt(char* out, long value, int width);

}  // namespace pelm
