#pragma once

namespace pelm {

class CPelmDoc;

// The worker loops of the two ports. Each runs while its port is open and hands every line to
// the document's entry for its port; 0 after a normal end, 1 without a document.
int EchoReaderThread(CPelmDoc* doc);
int GpsReaderThread(CPelmDoc* doc);

}  // namespace pelm
