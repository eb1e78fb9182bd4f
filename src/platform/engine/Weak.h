#pragma once
// Weak references that read as none once their target is gone.
//
// Anything that other code may keep a pointer to (scene objects, components, pieces) derives
// from Tracked. A Weak<T> shares a tiny control block with its target; the target's destructor
// clears the block, so a Weak never dangles. Reading one costs a pointer compare.
#include <memory>

namespace engine {

class Tracked {
public:
    Tracked()
        : block_(std::make_shared<Block>(Block { this })) { }
    Tracked(const Tracked&)
        : Tracked() { }
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked() { block_->target = nullptr; }

private:
    struct Block {
        Tracked* target;
    };
    std::shared_ptr<Block> block_;
    template <class T> friend class Weak;
};

template <class T> class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) { }
    Weak(T* target) {
        if (target) block_ = static_cast<const Tracked*>(target)->block_;
    }
    template <class U>
    Weak(const Weak<U>& other)
        : block_(other.block_) {
        static_assert(std::is_convertible_v<U*, T*>);
    }

    // The target, or nullptr once it has been destroyed.
    T* get() const { return block_ && block_->target ? static_cast<T*>(block_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { block_.reset(); }

private:
    std::shared_ptr<Tracked::Block> block_;
    template <class U> friend class Weak;
};

} // namespace engine
