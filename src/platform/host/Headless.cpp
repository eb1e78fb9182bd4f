#include "platform/host/Headless.h"

namespace host {

HeadlessHost::HeadlessHost(glm::vec2 screen) { engine_.SetScreenSize(screen); }

} // namespace host
