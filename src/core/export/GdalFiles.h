// What the exports written through GDAL share: GDAL started once and kept quiet, its reason
// for a failure, the file written at a scratch name and put in place when whole, coordinate
// systems and layers in GDAL's terms, and handles that close themselves.
#pragma once

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "export/SurveyWriter.h"

namespace pelm {

void StartGdal();

// GDAL's complaints are told to the surveyor in the export's message, not printed on the
// terminal: they are kept quiet while this lives (GDAL's handlers are per thread).
class QuietGdal {
  public:
    QuietGdal() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

// GDAL's last message, or that it gave none.
std::string GdalReason();

// A file GDAL writes at a scratch name beside the target (hidden, a name of its own), put in
// the target's place by a rename only when whole; dropped otherwise. The target is checked
// as every export's is (not the log, a regular file, writable) before anything is written.
class GisFile {
  public:
    GisFile() = default;
    ~GisFile() { Discard(); }
    GisFile(const GisFile&) = delete;
    GisFile& operator=(const GisFile&) = delete;

    bool Reserve(const std::string& path, const std::string& logPath, std::string& error);
    const std::string& Scratch() const { return m_scratch; }
    const std::string& Path() const { return m_path; }
    bool Commit(std::string& error);
    void Discard();

  private:
    std::string m_path;
    std::string m_target;
    std::string m_scratch;
};

// The coordinate system for GDAL, easting (longitude) first as the files hold it; none for
// grid coordinates of no named system.
OGRSpatialReferenceH MakeSrs(const CoordinateSystem& system);

struct SrsDeleter {
    void operator()(OGRSpatialReferenceH srs) const {
        if (srs != nullptr) OSRDestroySpatialReference(srs);
    }
};
using Srs = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SrsDeleter>;

// A layer of the given geometry and fields; none when GDAL refuses one of them.
OGRLayerH MakeLayer(GDALDatasetH dataset, const char* name, OGRwkbGeometryType type,
                    OGRSpatialReferenceH srs,
                    std::initializer_list<std::pair<const char*, OGRFieldType>> fields);

struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const {
        if (dataset != nullptr) GDALClose(dataset);
    }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

}  // namespace pelm
