/*
 * Projects WGS 84 (EPSG:4326) longitude and latitude into a projected EPSG system with PROJ,
 * keeping the context and the transform together in Handles so they are destroyed as one. ToEpsg
 * checks that the code names a projected system, records its name and one-line WKT 1 text, then
 * builds the transform. Forward and Inverse run single points through it either way. Each failure
 * returns nothing with the reason in error.
 */
#include "export/Projection.h"

#include <proj.h>

#include <cmath>

namespace pelm {

// The transform is destroyed before the context it was created in.
struct Projection::Handles {
    PJ_CONTEXT* context = nullptr;
    PJ* transform = nullptr;
    ~Handles() {
        if (transform != nullptr) proj_destroy(transform);
        if (context != nullptr) proj_context_destroy(context);
    }
};

Projection::Projection(std::unique_ptr<Handles> handles, int epsg, std::string name,
                       std::string wkt)
    : m_handles(std::move(handles)), m_epsg(epsg), m_name(std::move(name)), m_wkt(std::move(wkt)) {}

Projection::~Projection() = default;

std::unique_ptr<Projection> Projection::ToEpsg(int code, std::string& error) {
    auto handles = std::make_unique<Handles>();
    handles->context = proj_context_create();
    if (handles->context == nullptr) {
        error = "The projection library could not start.";
        return nullptr;
    }
    // Reasons are told to the surveyor here, not written to the terminal by the library.
    proj_log_level(handles->context, PJ_LOG_NONE);
    const std::string target = "EPSG:" + std::to_string(code);
    PJ* crs = proj_create(handles->context, target.c_str());
    if (crs == nullptr) {
        error = target + " is not a coordinate system the projection library knows.";
        return nullptr;
    }
    // The type is read while crs still lives, but the check waits until the name is taken so the
    // message can quote it.
    const bool projected = proj_get_type(crs) == PJ_TYPE_PROJECTED_CRS;
    const char* crsName = proj_get_name(crs);
    std::string name = crsName != nullptr ? crsName : target;
    // One line, as .prj files hold it.
    const char* const options[] = {"MULTILINE=NO", nullptr};
    const char* wktText = proj_as_wkt(handles->context, crs, PJ_WKT1_GDAL, options);
    std::string wkt = wktText != nullptr ? wktText : "";
    proj_destroy(crs);
    if (!projected) {
        error = target + " (" + name + ") is not a projected coordinate system.";
        return nullptr;
    }
    // The CRS object served only for the checks; the transform is built anew from both codes, with
    // no area of use given.
    PJ* raw = proj_create_crs_to_crs(handles->context, "EPSG:4326", target.c_str(), nullptr);
    // Longitude first and easting first, whatever axis order the definitions give.
    PJ* ordered =
        raw != nullptr ? proj_normalize_for_visualization(handles->context, raw) : nullptr;
    if (raw != nullptr) proj_destroy(raw);
    if (ordered == nullptr) {
        error = "No way from WGS 84 to " + target + " (" + name + "): " +
                proj_context_errno_string(handles->context, proj_context_errno(handles->context));
        return nullptr;
    }
    handles->transform = ordered;
    return std::unique_ptr<Projection>(
        new Projection(std::move(handles), code, std::move(name), std::move(wkt)));
}

namespace {

// One point through the transform either way; false, the error cleared, when PROJ cannot take
// it. Both directions share the union's first two members.
bool Carry(PJ* transform, PJ_DIRECTION direction, double a, double b, double& outA, double& outB) {
    const PJ_COORD out = proj_trans(transform, direction, proj_coord(a, b, 0.0, 0.0));
    // Points PROJ cannot carry come back as non-finite numbers; resetting the error keeps one
    // failed point from marking the transform for the points after it.
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL) {
        proj_errno_reset(transform);
        return false;
    }
    outA = out.xy.x;
    outB = out.xy.y;
    return true;
}

}  // namespace

bool Projection::Forward(double longitude, double latitude, double& easting,
                         double& northing) const {
    return Carry(m_handles->transform, PJ_FWD, longitude, latitude, easting, northing);
}

bool Projection::Inverse(double easting, double northing, double& longitude,
                         double& latitude) const {
    return Carry(m_handles->transform, PJ_INV, easting, northing, longitude, latitude);
}

}  // namespace pelm
