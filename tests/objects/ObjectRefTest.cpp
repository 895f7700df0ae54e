#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "objects/Object.h"
#include "objects/ObjectManager.h"
#include "objects/ObjectRef.h"

using Objects::Object;
using Objects::ObjectManager;
using Objects::ObjectRef;

namespace {

TEST(ObjectRefTest, AnswersOnlyWhileTheGivenManagerHoldsTheObject)
{
    ObjectManager scene;
    ObjectManager other;
    auto* object = new Object();
    const ObjectRef<Object> ref(object);
    EXPECT_EQ(ref.Get(&scene), nullptr); // not placed yet

    scene.Add(object, 24);
    EXPECT_EQ(ref.Get(&scene), object);
    EXPECT_EQ(ref.Get(&other), nullptr);
    EXPECT_EQ(ref.Get(nullptr), nullptr);

    scene.Remove(object, 24);
    EXPECT_EQ(ref.Get(&scene), nullptr);
    scene.Add(object, 3);
    EXPECT_EQ(ref.Get(&scene), object); // any layer counts

    scene.Clear(); // deletes it: the reference must not read it again
    EXPECT_EQ(ref.Get(&scene), nullptr);
    EXPECT_FALSE(ref.IsEmpty());
}

TEST(ObjectRefTest, ANewObjectAtTheFreedAddressIsNotTheOneReferred)
{
    ObjectManager scene;
    // One buffer, two objects in turn: the second lives at the first's
    // address, as a new allocation may.
    alignas(Object) unsigned char memory[sizeof(Object)];
    auto* first = new (memory) Object();
    const ObjectRef<Object> ref(first);
    const uint64_t firstSerial = first->GetSerial();
    first->~Object();
    auto* second = new (memory) Object();
    scene.Add(second, 5);
    EXPECT_NE(second->GetSerial(), firstSerial);
    EXPECT_EQ(ref.Get(&scene), nullptr);
    scene.Remove(second, 5);
    second->~Object();

    ObjectRef<Object> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Get(&scene), nullptr);
}

} // namespace
