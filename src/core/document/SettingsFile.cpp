#include "document/PelmDoc.h"

namespace pelm {

// The settings document is not kept in a file yet: Open and Save stay disabled until it is.
bool CPelmDoc::CanKeepSettingsFiles() const {
    return false;
}

bool CPelmDoc::OnOpenDocument(const std::string& path) {
    (void)path;
    return false;
}

bool CPelmDoc::OnSaveDocument(const std::string& path) {
    (void)path;
    return false;
}

}  // namespace pelm
