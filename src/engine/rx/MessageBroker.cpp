#include "engine/rx/MessageBroker.h"

namespace Rx {

MessageBroker::~MessageBroker() {
    disposed = true;
    auto doomed = std::move(channels);
    channels.clear();
}

MessageBroker& MessageBroker::operator=(MessageBroker&& other) noexcept {
    if (this != &other) {
        auto doomed = std::move(channels);
        channels = std::move(other.channels);
        disposed = other.disposed;
        other.channels.clear();
        other.disposed = false;
    }
    return *this;
}

void MessageBroker::Dispose() {
    if (disposed) return;
    disposed = true;
    // Completion handlers may publish or receive again; they see a disposed hub.
    auto doomed = std::move(channels);
    channels.clear();
    for (auto& [type, channel] : doomed) channel->Complete();
}

}  // namespace Rx
