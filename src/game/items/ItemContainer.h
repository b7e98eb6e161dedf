#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/json/JsonTraits.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Subject.h"
#include "game/items/ContainerState.h"
#include "game/items/Item.h"

enum class ContainerType : int32_t { Source = 0, Sink = 1, Both = 2 };

template <>
struct Json::EnumNames<ContainerType> {
    static constexpr Json::EnumEntry<ContainerType> Entries[] = {{ContainerType::Source, "Source"},
                                                                 {ContainerType::Sink, "Sink"},
                                                                 {ContainerType::Both, "Both"}};
};

// Anything that holds item objects: hands, stocks, troughs, piles, bins. The count changes the
// moment an item is added or removed (its flight is still under way); the state stream hears
// about it one frame later, once per frame however many changes were made.
class ItemContainer : public Component {
public:
    ::ItemType ItemType = ::ItemType::Any;
    ContainerType Type = ContainerType::Source;
    bool ContainerEnabled = false;

    ~ItemContainer() override = default;

    void Initialize(ContainerType containerType, ::ItemType itemType);
    void Initialize(ContainerType containerType, ::ItemType itemType, int capacity);
    void SetEnabled(bool enabled);
    float ItemExchangeThrottleDuration() const { return itemExchangeThrottleDuration; }
    void SetItemExchangeThrottleDuration(float seconds) { itemExchangeThrottleDuration = seconds; }

    virtual int Capacity() const = 0;
    virtual void SetCapacityValue(int value) = 0;
    virtual int Count() const = 0;
    virtual bool IsFull() const { return Count() >= Capacity(); }
    virtual bool IsEmpty() const { return Count() == 0; }
    virtual void SetCapacity(int capacity, bool notifyStateChanged);
    virtual bool CanAddItem(::ItemType itemType) const;
    virtual bool CanRemoveItem(::ItemType itemType) const { return ContainsItem(itemType); }
    virtual bool ContainsItem(::ItemType itemType) const;

    // Starts the item's flight to its place and returns at once.
    virtual bool AddItem(Item* item, const ItemMoveOption& itemMoveOption);
    bool AddItem(Item* item) { return AddItem(item, ItemMoveOption::Default()); }
    virtual bool RemoveItem(Item*& item);
    virtual bool RemoveItem(::ItemType itemType, Item*& item);
    virtual bool RemoveItem(Item*& item, int& index);
    virtual bool GetItemAt(int index, Item*& item) const;
    virtual bool RemoveItemAt(int index, Item*& item);
    virtual bool GetItem(Item*& item) const;
    virtual bool GetItem(Item*& item, int& index) const;
    virtual bool AcceptVisualItem() const { return true; }
    // Publishes the current state now instead of next frame.
    virtual void FlushState();
    virtual bool GetMaxIndicatorPosition(glm::vec3& position) const;

    ContainerState State() const { return CalculateState(); }
    Rx::Observable<ContainerState> ObservableState() const {
        return run->stateSubject.AsObservable();
    }
    Rx::Observable<bool> ObservableInitializedState() const {
        return run->initializedStateSubject.AsObservable();
    }
    bool IsInitialized() const { return run->initializedStateSubject.Value(); }

    void OnDestroy() override;

protected:
    ItemContainer() = default;

    virtual ContainerState CalculateState() const;
    void ScheduleStateNotify();

    template <class A>
    void DescribeBase(A& a) {
        a("itemExchangeThrottleDuration", itemExchangeThrottleDuration);
    }

private:
    Routine NotifyStateNextFrame();

    float itemExchangeThrottleDuration = 0.0f;
    // A copy starts with its own streams and nothing pending.
    struct Runtime {
        Rx::BehaviorSubject<ContainerState> stateSubject;
        Rx::BehaviorSubject<bool> initializedStateSubject;
        bool stateNotifyScheduled = false;
        RoutineHandle stateNotifyRoutine;
    };
    PerInstance<Runtime> run;
};
