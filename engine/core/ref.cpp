// Reference counting and the release pool.
#include "engine/core/ref.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount > 0 && "retain of a released object");
    ++referenceCount;
}

void Ref::release() {
    assert(referenceCount > 0 && "release of a released object");
    if (--referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance().add(this);
    return this;
}

ReleasePool& ReleasePool::getInstance() {
    // Never destroyed, like the director: what is still pending at exit stays reachable instead of
    // being released while other statics are already gone.
    static ReleasePool* pool = new ReleasePool();
    return *pool;
}

void ReleasePool::drain() {
    std::vector<Ref*> current;
    std::swap(current, objects);
    for (Ref* object : current)
        object->release();
}

} // namespace engine
