#pragma once

class QMainWindow;

namespace pelm {

class CPelmDoc;
class UserInterface;

// File > Report: asks for the day's log (the document's log, else the last one reported) and
// the PDF, then draws the report on a thread of its own, so the window and the readers go on;
// the status bar says when it is written, a message why it was not.
void StartDayReport(QMainWindow& frame, CPelmDoc& doc, UserInterface& ui);

}  // namespace pelm
