#pragma once

#include <string>

namespace pelm {

class CPelmDoc;

// The worker loops of the two ports. Each runs while its port is open and handles every line
// itself under the document lock; 0 after a normal end, 1 without a document.
int EchoReaderThread(CPelmDoc* doc);
int GpsReaderThread(CPelmDoc* doc);

// Multi-part position sentences: the line to parse for one received part, by the part's second
// character (7 first, 8 middle, 9 last); the parts gather in partBuffer.
std::string JoinPositionParts(std::string& partBuffer, const std::string& line);

}  // namespace pelm
