// A host for the wrapper tests: the host calls and the services kit, each recorded as one line
// ("showPopUp|3|1|2") in call order. Owns the list of recorded calls.
#pragma once

#include <string>
#include <vector>

namespace recording {

const std::vector<std::string>& calls();
void clearCalls();

} // namespace recording
