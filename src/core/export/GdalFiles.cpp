/*
 * Helpers the GDAL exports share: driver registration done once, GDAL's last message as a reason,
 * GisFile's scratch-file handling, and spatial references and layers. GisFile::Reserve comes first
 * and fixes the target and scratch names. GDAL then writes to Scratch(), and Commit renames that
 * file over the target, or Discard removes it with its side files.
 */
#include "export/GdalFiles.h"

#include <cpl_error.h>

#include <filesystem>
#include <mutex>
#include <random>

#include "export/ExportFile.h"
#include "system/ReplacementFile.h"
#include "system/UserInterface.h"

namespace pelm {

void StartGdal() {
    static std::once_flag once;
    // call_once registers the drivers once, even when exports start on several threads.
    std::call_once(once, [] { GDALAllRegister(); });
}

std::string GdalReason() {
    const char* message = CPLGetLastErrorMsg();
    return message != nullptr && *message != '\0' ? message : "GDAL gave no reason";
}

bool GisFile::Reserve(const std::string& path, const std::string& logPath, std::string& error) {
    error = ExportTargetProblem(path, logPath);
    if (!error.empty()) return false;
    // The checks of every whole-file write, and the folder's consent to a new file in it;
    // the link the path may be is followed, as there.
    ReplacementFile probe;
    // The probe checks that a file can be created there and resolves the real target; it is
    // discarded before GDAL writes anything.
    if (std::string reason; !probe.Open(path, reason)) {
        error = LimitedMessage("Cannot create " + path + ": " + reason);
        return false;
    }
    m_target = probe.Target();
    probe.Discard();
    namespace fs = std::filesystem;
    const fs::path target(m_target);
    std::random_device random;
    // Example: target /d/day.gpkg gives /d/.day.gpkg.<random>.gpkg, in the target's own folder, so
    // the rename stays on one file system.
    const std::string name = target.filename().string().substr(0, 180);
    m_scratch = (target.parent_path() /
                 ("." + name + "." + std::to_string(random()) + target.extension().string()))
                    .string();
    m_path = path;
    return true;
}

bool GisFile::Commit(std::string& error) {
    std::error_code failed;
    std::filesystem::rename(m_scratch, m_target, failed);
    // Clearing m_scratch on success keeps the destructor's Discard from deleting the file now in
    // place.
    if (failed) {
        error = LimitedMessage("Cannot write " + m_path + ": " + failed.message());
        Discard();
        return false;
    }
    m_scratch.clear();
    return true;
}

void GisFile::Discard() {
    if (m_scratch.empty()) return;
    std::error_code ignored;
    // SQLite's journals beside a GeoPackage, should a failure leave them.
    for (const char* suffix : {"", "-journal", "-wal", "-shm", ".aux.xml"}) {
        std::filesystem::remove(m_scratch + suffix, ignored);
    }
    m_scratch.clear();
}

OGRSpatialReferenceH MakeSrs(const CoordinateSystem& system) {
    int epsg = 0;
    if (system.kind == CoordinateSystem::Kind::Geographic) epsg = 4326;
    if (system.kind == CoordinateSystem::Kind::Projected) epsg = system.epsg;
    // Zero means no named system, so grid coordinates get no reference; the caller destroys any
    // reference returned.
    if (epsg == 0) return nullptr;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromEPSG(srs, epsg) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        return nullptr;
    }
    // This makes x easting or longitude, whatever axis order the system declares.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

OGRLayerH MakeLayer(GDALDatasetH dataset, const char* name, OGRwkbGeometryType type,
                    OGRSpatialReferenceH srs,
                    std::initializer_list<std::pair<const char*, OGRFieldType>> fields) {
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, name, srs, type, nullptr);
    if (layer == nullptr) return nullptr;
    for (const auto& [fieldName, fieldType] : fields) {
        OGRFieldDefnH field = OGR_Fld_Create(fieldName, fieldType);
        const OGRErr made = OGR_L_CreateField(layer, field, TRUE);
        // The definition is destroyed whether or not the field was made; on a refusal the layer
        // stays in the dataset.
        OGR_Fld_Destroy(field);
        if (made != OGRERR_NONE) return nullptr;
    }
    return layer;
}

}  // namespace pelm
