/*
 * Checks when the autorelease pool lets objects go: at a drain, unless someone retained them, and
 * at the next drain for those added during one. Objects report through a counter of the living, so
 * deletion is seen without touching freed memory.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace {

using engine::AutoreleasePool;
using engine::Ref;

class Counted : public Ref {
public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

private:
    int* alive_;
};

// Hands a fresh object to the pool while the pool is draining this one.
class Spawner : public Ref {
public:
    Spawner(int* alive, Counted** spawned) : alive_(alive), spawned_(spawned) {}
    ~Spawner() override { *spawned_ = engine::makeAutoreleased<Counted>(alive_); }

private:
    int* alive_;
    Counted** spawned_;
};

TEST(AutoreleasePool, KeepsObjectsUntilItDrainsUnlessRetained) {
    int alive = 0;
    auto* dropped = engine::makeAutoreleased<Counted>(&alive);
    auto* kept = engine::makeAutoreleased<Counted>(&alive);
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(dropped));
    EXPECT_EQ(alive, 2);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(alive, 1);
    // The drain gave up the pool's reference, so the one from retain is left and its release
    // deletes the object.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(alive, 0);
}

TEST(AutoreleasePool, ObjectsAddedWhileDrainingWaitForTheNextDrain) {
    int alive = 0;
    Counted* spawned = nullptr;
    engine::makeAutoreleased<Spawner>(&alive, &spawned);
    // Deletes the Spawner, whose destructor puts a Counted into the pool being drained.
    AutoreleasePool::getInstance().drain();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(spawned));
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(alive, 0);
}

}  // namespace
