// Intrusive reference counting: Ref, the per-frame release pool, a retaining handle and a
// reference-counted vector. create() functions hand back objects the pool owns until kept.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Hands one reference to the release pool, which drops it at the end of the frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount; }

protected:
    // Made through create(), which hands the node to reference counting.
    Ref() = default;

private:
    unsigned referenceCount = 1;
};

// Objects given up with autorelease(); drained once per frame, after drawing.
class ReleasePool {
public:
    static ReleasePool& getInstance();
    void add(Ref* object) { objects.push_back(object); }
    // Objects added while draining wait for the next drain.
    void drain();
    std::size_t size() const { return objects.size(); }

private:
    std::vector<Ref*> objects;
};

template <class T, class... Args> T* createInitialised(Args&&... args);
template <class T, class Init> T* createWith(Init&& init);

// Reference-counted types keep their constructors protected, so that neither an object on the
// stack nor a bare `new` compiles: the only way to one is a create function, which hands it to
// reference counting. A class made through the helpers below befriends this (`friend
// RefAccess;`), and only the helpers reach its constructor through it.
class RefAccess {
    template <class T, class... Args> friend T* createInitialised(Args&&... args);
    template <class T, class Init> friend T* createWith(Init&& init);

    template <class T> static T* make() { return new (std::nothrow) T(); }
};

// The common creation pattern: allocate without throwing, construct, initialise, autorelease.
template <class T, class... Args> T* createInitialised(Args&&... args) {
    T* object = RefAccess::make<T>();
    if (object != nullptr && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same pattern for an initialisation with arguments: `init` runs on the new object, which is
// autoreleased when it returns true and deleted otherwise.
template <class T, class Init> T* createWith(Init&& init) {
    T* object = RefAccess::make<T>();
    if (object != nullptr && init(*object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Hands a newly made object (or null) to the release pool.
template <class T> T* autoreleased(T* object) {
    if (object != nullptr) object->autorelease();
    return object;
}

// Keeps one reference for as long as it lives.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : pointer(object) {
        if (pointer != nullptr) pointer->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.pointer) {}
    RefPtr(RefPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(pointer, other.pointer);
        return *this;
    }
    void reset() {
        if (pointer != nullptr) std::exchange(pointer, nullptr)->release();
    }
    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }
    bool operator==(const RefPtr& other) const { return pointer == other.pointer; }

private:
    T* pointer = nullptr;
};

// A vector that keeps its elements alive: it retains on insertion and releases on removal.
template <class T> class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : items(other.items) {
        for (T* item : items)
            item->retain();
    }
    RefVector& operator=(const RefVector& other) {
        RefVector copy(other);
        std::swap(items, copy.items);
        return *this;
    }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        assert(item != nullptr && "null in a reference-counted vector");
        item->retain();
        items.push_back(item);
    }
    void insert(std::size_t index, T* item) {
        assert(item != nullptr && "null in a reference-counted vector");
        item->retain();
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), item);
    }
    void erase(std::size_t index) {
        T* item = items[index];
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
        item->release();
    }
    // Removes the first occurrence; false when absent.
    bool eraseObject(T* item) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) {
                erase(i);
                return true;
            }
        }
        return false;
    }
    void clear() {
        std::vector<T*> old;
        std::swap(old, items);
        for (T* item : old)
            item->release();
    }
    bool contains(const T* item) const {
        for (const T* each : items)
            if (each == item) return true;
        return false;
    }

    T* at(std::size_t index) const { return items.at(index); }
    T* operator[](std::size_t index) const { return items[index]; }
    T* front() const { return items.front(); }
    T* back() const { return items.back(); }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    const std::vector<T*>& raw() const { return items; }
    // Reorders without touching the counts.
    template <class Compare> void stableSort(Compare compare) { std::stable_sort(items.begin(), items.end(), compare); }

private:
    std::vector<T*> items;
};

} // namespace engine
