#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Platform.h"

// The game's analytics vocabulary in front of the platform's analytics service. Names that go
// through the facade get the game's prefix; nothing is sent until the services have started.
class AnalyticManager {
public:
    static constexpr std::string_view gameIDPrefix = "Qel";

    // "Qel__" + name.
    static std::string Prefixed(std::string_view name);

    // Parameters whose names are prefixed as they are added.
    class ParameterList {
    public:
        explicit ParameterList(size_t capacity = 4) { parameters.reserve(capacity); }
        ParameterList& Add(std::string_view name, std::string_view value);
        ParameterList& Add(std::string_view name, const char* value) {
            return Add(name, std::string_view(value));
        }
        ParameterList& Add(std::string_view name, int64_t value);
        ParameterList& Add(std::string_view name, int value) {
            return Add(name, static_cast<int64_t>(value));
        }
        ParameterList& Add(std::string_view name, double value);

        auto begin() const { return parameters.begin(); }
        auto end() const { return parameters.end(); }
        size_t Count() const { return parameters.size(); }
        std::vector<AnalyticsParameter> ToArray() const { return parameters; }

    private:
        std::vector<AnalyticsParameter> parameters;
    };

    // True once the service starter has initialised the analytics service.
    static bool Ready();

    static void LogEvent(std::string_view eventName);
    static void LogEvent(std::string_view eventName, std::string_view paramName,
                         std::string_view value);
    static void LogEvent(std::string_view eventName, std::string_view paramName,
                         const char* value) {
        LogEvent(eventName, paramName, std::string_view(value));
    }
    static void LogEvent(std::string_view eventName, std::string_view paramName, int value) {
        LogEvent(eventName, paramName, static_cast<int64_t>(value));
    }
    static void LogEvent(std::string_view eventName, std::string_view paramName, int64_t value);
    static void LogEvent(std::string_view eventName, std::string_view paramName, double value);
    // Only the event name is prefixed: the caller names the parameters.
    static void LogEvent(std::string_view eventName,
                         std::span<const AnalyticsParameter> parameters);
    // The list already holds prefixed names.
    static void LogEvent2(std::string_view eventName, const ParameterList& parameters);
    // User properties are not prefixed.
    static void SetUserProperty(std::string_view name, std::string_view value);

private:
    static void Send(std::string_view eventName, const std::vector<AnalyticsParameter>& parameters);
};
