#pragma once
#include "platform/engine/Log.h"

namespace rules {

// The attack tests log every threat they find. Those lines answer the game's own questions
// (a move's legality, a king in check); asking them again for notation or a replayed record
// must not repeat them, so the rules channel is silenced while one of these lives.
class QuietRulesLog {
public:
    QuietRulesLog()
        : saved_(Threshold()) {
        Threshold() = engine::log::Level::Off;
    }
    ~QuietRulesLog() { Threshold() = saved_; }
    QuietRulesLog(const QuietRulesLog&) = delete;
    QuietRulesLog& operator=(const QuietRulesLog&) = delete;

private:
    static engine::log::Level& Threshold() {
        return engine::log::g_threshold[static_cast<int>(engine::log::Channel::Rules)];
    }
    engine::log::Level saved_;
};

} // namespace rules
