#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Platform.h"
#include "engine/rx/Subject.h"
#include "game/world/GameplayInterfaces.h"

// Stand-ins for the outside services a scene under test talks to.
namespace TestServices {

// Every analytics event the game sends, by name, in order.
class RecordingAnalytics final : public IAnalyticsService {
public:
    struct Event {
        std::string Name;
        std::vector<AnalyticsParameter> Parameters;
    };
    void CheckDependencies(std::function<void(int)> done) override { done(0); }
    void LogEvent(std::string_view name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        Events.push_back({std::string(name), parameters});
    }
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetSessionTimeoutSeconds(int) override {}
    int Count(std::string_view name) const {
        int n = 0;
        for (const Event& e : Events) n += e.Name == name ? 1 : 0;
        return n;
    }
    std::vector<Event> Events;
};

// Boosts that start and end when a test says so.
struct Buffs final : Component, IBuffManager {
    Rx::Subject<BuffStateChange> Changes;
    Rx::Observable<BuffStateChange> BuffStateObservable() const override {
        return Changes.AsObservable();
    }
    void Initialize() override {}
    void BeginWork() override {}
};

}  // namespace TestServices
