#pragma once

#include <string_view>

namespace pelm {

// A file of the status page, built into the program from src/cli/web/ so that the installed
// logger needs no file beside it.
struct WebAsset {
    std::string_view bytes;
    const char* type;
};

const WebAsset& WebIndexHtml();
const WebAsset& WebAppJs();
const WebAsset& WebStyleCss();

}  // namespace pelm
