#pragma once

#include <memory>
#include <string>

namespace pelm {

// WGS 84 longitude and latitude carried into a projected coordinate system by the PROJ
// library, which knows every EPSG code and its definition.
class Projection {
  public:
    // To the projected system EPSG:code; nothing, with the reason, when PROJ does not know the
    // code or it names anything but a projected system.
    static std::unique_ptr<Projection> ToEpsg(int code, std::string& error);
    ~Projection();
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    // Easting and northing of the point; false when it cannot be projected.
    bool Forward(double longitude, double latitude, double& easting, double& northing) const;
    // Longitude and latitude of a projected point; false when it cannot be carried back.
    bool Inverse(double easting, double northing, double& longitude, double& latitude) const;
    int Epsg() const { return m_epsg; }
    // The system's name, e.g. "WGS 84 / UTM zone 32N".
    const std::string& Name() const { return m_name; }
    // Its definition in well-known text (WKT 1, with its EPSG code), as .prj files hold it.
    const std::string& Wkt() const { return m_wkt; }

  private:
    struct Handles;
    Projection(std::unique_ptr<Handles> handles, int epsg, std::string name, std::string wkt);

    std::unique_ptr<Handles> m_handles;
    int m_epsg;
    std::string m_name;
    std::string m_wkt;
};

// The UTM zone (1 to 60) of a longitude: six-degree bands eastward from 180 W.
int UtmZoneOf(double longitude);
// The EPSG code of WGS 84 / UTM zone N, north or south.
int UtmEpsg(int zone, bool south);

}  // namespace pelm
