#pragma once

#include <QDialog>

#include "export/SurveyExport.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QPushButton;
class QSpinBox;

namespace pelm {

// How an export of soundings with positions places them: the coordinates (as logged, with the
// grid's system named if known; UTM by the first fix or a given zone; or an EPSG code) and how
// far apart two fixes may be for the soundings between them to be placed. GPX holds latitude
// and longitude only. A depth surface also asks for its cell, its contours' interval and how
// far from the soundings it reaches; its coordinates are projected (a geographic log's "as
// logged" is UTM of its first fix).
class CSurveyExportDlg : public QDialog {
    Q_OBJECT
  public:
    CSurveyExportDlg(SurveyFormat format, const SurveyExportOptions& options,
                     QWidget* parent = nullptr);
    SurveyExportOptions Options() const;

  private:
    void ShowChoice();
    void AddSurfaceRows(QFormLayout& form, const SurfaceOptions& surface);

    QComboBox* m_coordinates = nullptr;
    QSpinBox* m_zone = nullptr;
    QComboBox* m_hemisphere = nullptr;
    QSpinBox* m_epsg = nullptr;
    QSpinBox* m_gridEpsg = nullptr;
    bool m_gpx = false;
    QDoubleSpinBox* m_maxGap = nullptr;
    // A surface's; null for the other formats.
    QDoubleSpinBox* m_cell = nullptr;
    QDoubleSpinBox* m_contours = nullptr;
    QDoubleSpinBox* m_reach = nullptr;
    QPushButton* m_ok = nullptr;
    int m_firstFixZone = 0;
};

}  // namespace pelm
