#include "export/Projection.h"

namespace pelm {

// A build without PROJ: every export still works in the log's own coordinates; asking for a
// projected system is refused with the reason.
struct Projection::Handles {};

Projection::Projection(std::unique_ptr<Handles> handles, int epsg, std::string name,
                       std::string wkt)
    : m_handles(std::move(handles)), m_epsg(epsg), m_name(std::move(name)), m_wkt(std::move(wkt)) {}

Projection::~Projection() = default;

std::unique_ptr<Projection> Projection::ToEpsg(int code, std::string& error) {
    error = "EPSG:" + std::to_string(code) +
            " cannot be used: this build of Pelmlog has no projection library.";
    return nullptr;
}

bool Projection::Forward(double, double, double&, double&) const {
    return false;
}

bool Projection::Inverse(double, double, double&, double&) const {
    return false;
}

}  // namespace pelm
