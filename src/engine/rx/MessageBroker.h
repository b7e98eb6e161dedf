#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/rx/Subject.h"

namespace Rx {

// A hub of plain streams keyed by message type: Publish<T> reaches every Receive<T>() subscriber.
// Dispose completes every stream; afterwards Publish is ignored and Receive completes at once.
// Destroying the hub ends its streams without telling anyone.
class MessageBroker {
public:
    MessageBroker() = default;
    ~MessageBroker();
    MessageBroker(MessageBroker&&) noexcept = default;
    MessageBroker& operator=(MessageBroker&& other) noexcept;
    MessageBroker(const MessageBroker&) = delete;
    MessageBroker& operator=(const MessageBroker&) = delete;

    template <typename T>
    void Publish(const T& message) {
        if (disposed) return;
        // Nobody has asked for this type yet, so nobody can be listening.
        if (Channel<T>* channel = Find<T>()) channel->subject.OnNext(message);
    }

    template <typename T>
    Observable<T> Receive() {
        if (disposed) return Observable<T>::Empty();
        Channel<T>* channel = Find<T>();
        if (!channel) {
            auto created = std::make_unique<Channel<T>>();
            channel = created.get();
            channels.emplace_back(std::type_index(typeid(T)), std::move(created));
        }
        return channel->subject.AsObservable();
    }

    void Dispose();
    bool IsDisposed() const { return disposed; }

private:
    struct IChannel {
        virtual ~IChannel() = default;
        virtual void Complete() = 0;
    };
    template <typename T>
    struct Channel final : IChannel {
        Subject<T> subject;
        void Complete() override { subject.OnCompleted(); }
    };

    template <typename T>
    Channel<T>* Find() {
        const std::type_index key(typeid(T));
        for (auto& [type, channel] : channels) {
            if (type == key) return static_cast<Channel<T>*>(channel.get());
        }
        return nullptr;
    }

    // Few message types per hub; a list keeps completion order deterministic.
    std::vector<std::pair<std::type_index, std::unique_ptr<IChannel>>> channels;
    bool disposed = false;
};

}  // namespace Rx
