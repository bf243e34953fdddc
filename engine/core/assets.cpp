// The asset directory setting.
#include "engine/core/assets.h"

namespace engine {

namespace {
std::string& directory() {
    static std::string value;
    return value;
}
} // namespace

void setAssetDirectory(const std::string& value) { directory() = value; }

const std::string& getAssetDirectory() { return directory(); }

std::string assetPath(const std::string& name) {
    if (name.empty() || name.front() == '/' || directory().empty()) return name;
    const std::string& base = directory();
    return base.back() == '/' ? base + name : base + "/" + name;
}

} // namespace engine
