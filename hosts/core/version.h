#pragma once
// The version of Snapfit, as every program's --version and each replay's header give it.

namespace host {

const char* snapfit_version();

}  // namespace host
