// The settings file loader on any bytes: it either reads a set-up or refuses the file, and a
// set-up it read is stored and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "document/Archive.h"
#include "document/SettingsFile.h"

namespace {

bool Load(std::string_view bytes, pelm::SurveySetup& setup) {
    try {
        pelm::CArchive ar(bytes);
        setup.Serialize(ar);
        return true;
    } catch (const pelm::ArchiveError&) {
        return false;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

std::string Store(pelm::SurveySetup& setup) {
    pelm::CArchive ar;
    setup.Serialize(ar);
    return ar.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pelm::SurveySetup setup;
    if (!Load({reinterpret_cast<const char*>(data), size}, setup)) return 0;
    const std::string stored = Store(setup);
    pelm::SurveySetup again;
    if (!Load(stored, again) || Store(again) != stored) std::abort();
    return 0;
}
