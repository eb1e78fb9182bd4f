#pragma once
// The analytics SDK as the game sees it: initialise, progression events (start, complete, fail
// with one name) and design events (an id, with or without a value). The SDK queues and sends
// on its own; the game never learns whether an event arrived.
//
// Sdk() is the SDK the game reports to: the device SDK (DeviceSdk.h) unless a test has put
// another in its place with ScopedSdk. Every call comes from the main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace analytics_sdk {

enum class ProgressionStatus : uint8_t { Start, Complete, Fail };

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    // Safe to call more than once: later calls find the SDK started and change nothing.
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
    virtual void AddDesignEvent(std::string_view id) = 0;
    virtual void AddDesignEvent(std::string_view id, float value) = 0;
};

AnalyticsSdk& Sdk();

// An SDK that reports nothing: for the tools that run the game without anyone playing (the
// chess commands of chess3d-cli), whose boards must not count as games played.
class SilentSdk : public AnalyticsSdk {
public:
    void Initialize() override { }
    void AddProgressionEvent(ProgressionStatus, std::string_view) override { }
    void AddDesignEvent(std::string_view) override { }
    void AddDesignEvent(std::string_view, float) override { }
};

// Puts `sdk` in the place of the current SDK for its lifetime (tests).
class ScopedSdk {
public:
    explicit ScopedSdk(AnalyticsSdk& sdk);
    ~ScopedSdk();
    ScopedSdk(const ScopedSdk&) = delete;
    ScopedSdk& operator=(const ScopedSdk&) = delete;

private:
    AnalyticsSdk* previous_;
};

// "start", "complete", "fail".
const char* StatusName(ProgressionStatus status);

// The decimal separator numbers are written with: the setting "decimal_separator" when it is
// set, else the one of the system's locale (on the web build, the browser's language).
std::string DecimalSeparator();

} // namespace analytics_sdk
