#pragma once

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace Faunel::Data {

// The "something in this record changed" pulse of the records that views and agents watch. It
// replays, so a new subscriber refreshes at once from the record as it is. Never saved.
class StateChangePublisher {
public:
    void NotifyStateChange() { stateSubject.OnNext(); }
    Rx::Observable<Rx::Unit> ObservableState() const { return stateSubject.AsObservable(); }

protected:
    StateChangePublisher() = default;
    ~StateChangePublisher() = default;

private:
    Rx::BehaviorSubject<Rx::Unit> stateSubject{Rx::Unit{}};
};

}  // namespace Faunel::Data
