// The scenario reader of a build without the TOML library.
#include "apps/headless/scenario.h"

namespace apps {

bool scenarios_supported() {
    return false;
}

ScenarioReading read_scenario_text(std::string_view /*text*/, std::string_view /*folder*/) {
    return {std::nullopt, {0, std::string(kNoScenarioSupport)}};
}

}  // namespace apps
