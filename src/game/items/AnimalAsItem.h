#pragma once

#include "game/items/Item.h"

// The carried look of an animal while a thief runs off with it.
class AnimalAsItem : public Item {
public:
    AnimalAsItem() { SetType(ItemType::AnimalAsItem); }
    AnimalAsItem(const AnimalAsItem&) = default;

    ::AnimalType AnimalType() const { return animalType; }
    void SetAnimalType(::AnimalType value) { animalType = value; }

    template <class A>
    void Describe(A& a) {
        Item::Describe(a);
        a("animalType", animalType);
    }

private:
    ::AnimalType animalType = ::AnimalType::Lion;
};
