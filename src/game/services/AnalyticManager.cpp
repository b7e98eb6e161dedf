/*
 * Turns the game's event calls into prefixed names and typed parameters for the platform's
 * analytics service. The LogEvent overloads and LogEvent2 all end in Send, which checks Ready,
 * prefixes the event name, logs it and passes it on. SetUserProperty bypasses Send but applies the
 * same check. Calls made before GameServices is initialised are dropped, not queued.
 */
#include "game/services/AnalyticManager.h"

#include "game/foundation/TbDebug.h"
#include "game/services/GameServices.h"

std::string AnalyticManager::Prefixed(std::string_view name) {
    std::string out;
    // Room for prefix, two underscores and name: "level" becomes "Qel__level", 3 + 2 + 5 = 10
    // characters.
    out.reserve(gameIDPrefix.size() + 2 + name.size());
    out.append(gameIDPrefix).append("__").append(name);
    return out;
}

AnalyticManager::ParameterList& AnalyticManager::ParameterList::Add(std::string_view name,
                                                                    std::string_view value) {
    AnalyticsParameter p;
    p.name = Prefixed(name);
    // The kind tells a reader which value field is filled, so it must match the field set with it.
    p.kind = AnalyticsParameter::Kind::Text;
    p.text = std::string(value);
    parameters.push_back(std::move(p));
    // Returning the list lets calls be chained, as the single-parameter LogEvent overloads do.
    return *this;
}

AnalyticManager::ParameterList& AnalyticManager::ParameterList::Add(std::string_view name,
                                                                    int64_t value) {
    AnalyticsParameter p;
    p.name = Prefixed(name);
    p.kind = AnalyticsParameter::Kind::Integer;
    p.integer = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnalyticManager::ParameterList& AnalyticManager::ParameterList::Add(std::string_view name,
                                                                    double value) {
    AnalyticsParameter p;
    p.name = Prefixed(name);
    p.kind = AnalyticsParameter::Kind::Real;
    p.real = value;
    parameters.push_back(std::move(p));
    return *this;
}

bool AnalyticManager::Ready() {
    const GameServices* services = GameServices::DirectInstance();
    // The instance may not exist yet, so null counts as not ready.
    return services && services->IsInitialized();
}

void AnalyticManager::Send(std::string_view eventName,
                           const std::vector<AnalyticsParameter>& parameters) {
    if (!Ready()) return;
    const std::string name = Prefixed(eventName);
    TbDebug::Log(name);
    Platform::Analytics().LogEvent(name, parameters);
}

void AnalyticManager::LogEvent(std::string_view eventName) { Send(eventName, {}); }

void AnalyticManager::LogEvent(std::string_view eventName, std::string_view paramName,
                               std::string_view value) {
    // Add prefixes the parameter name here and Send prefixes the event name, so callers pass both
    // bare.
    Send(eventName, ParameterList(1).Add(paramName, value).ToArray());
}

void AnalyticManager::LogEvent(std::string_view eventName, std::string_view paramName,
                               int64_t value) {
    Send(eventName, ParameterList(1).Add(paramName, value).ToArray());
}

void AnalyticManager::LogEvent(std::string_view eventName, std::string_view paramName,
                               double value) {
    Send(eventName, ParameterList(1).Add(paramName, value).ToArray());
}

void AnalyticManager::LogEvent(std::string_view eventName,
                               std::span<const AnalyticsParameter> parameters) {
    // Copies the span because Send takes a vector; the parameter names go through unchanged.
    Send(eventName, std::vector<AnalyticsParameter>(parameters.begin(), parameters.end()));
}

void AnalyticManager::LogEvent2(std::string_view eventName, const ParameterList& parameters) {
    Send(eventName, parameters.ToArray());
}

void AnalyticManager::SetUserProperty(std::string_view name, std::string_view value) {
    if (!Ready()) return;
    Platform::Analytics().SetUserProperty(name, value);
}
