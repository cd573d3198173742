#pragma once

namespace pelm::sim {

// The synthetic survey area, in metres east and north of the start of the first survey line.
// The seabed slopes down to the north-east, rolls gently, and is cut by a dredged channel
// crossing the survey lines at an angle, so a run over it shows slopes and a clear trough.

// Depth of the seabed below chart datum, in metres; never shallower than 1 m.
double SeabedDepth(double east, double north);

// Height of the water above chart datum after `seconds` of the run: a slow semi-diurnal tide.
// The echo sounder sees it in every depth and the GPS in every antenna height.
double TideHeight(double seconds);

}  // namespace pelm::sim
