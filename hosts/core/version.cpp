#include "hosts/core/version.h"

namespace host {

// From project() in the top CMakeLists.txt.
const char* snapfit_version() {
    return SNAPFIT_VERSION;
}

}  // namespace host
