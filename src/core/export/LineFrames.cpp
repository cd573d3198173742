/*
 * Lays geographic lines out in a UTM plane. UtmFrameAt checks the origin, picks the zone and
 * hemisphere from its longitude and latitude, and wraps the resulting projection in a PlaneFrame
 * whose ToPlane and FromPlane run it forward and back.
 */
#include "export/LineFrames.h"

namespace pelm {

namespace {

class ProjectedFrame : public PlaneFrame {
  public:
    explicit ProjectedFrame(std::unique_ptr<Projection> projection)
        : m_projection(std::move(projection)) {}
    bool ToPlane(LinePoint p, PlanePoint& out) const override {
        return m_projection->Forward(p.x, p.y, out.east, out.north);
    }
    bool FromPlane(PlanePoint p, LinePoint& out) const override {
        return m_projection->Inverse(p.east, p.north, out.x, out.y);
    }

  private:
    std::unique_ptr<Projection> m_projection;
};

}  // namespace

std::unique_ptr<PlaneFrame> UtmFrameAt(LinePoint origin, std::string& error) {
    if (!IsLinePosition(origin, true)) {
        error = "The lines' first position is no longitude and latitude.";
        return nullptr;
    }
    // A latitude of exactly 0 counts as northern.
    auto projection = Projection::ToEpsg(UtmEpsg(UtmZoneOf(origin.x), origin.y < 0.0), error);
    if (!projection) return nullptr;
    return std::make_unique<ProjectedFrame>(std::move(projection));
}

}  // namespace pelm
